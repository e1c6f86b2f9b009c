// GameSceneView::BindPointComponent: finds the named attachment points of a model (child nodes
// found depth-first, in child order, by exact name) and remembers the ones it found. A cached node
// destroyed since is looked up again. Holds the fixed bind-point names of the battle view.
#pragma once

#include <map>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"

namespace engine {
class Transform;
}

namespace GameSceneView {

class BindPointComponent : public engine::Component {
public:
    static inline const std::string root = "fx_root";
    static inline const std::string hurt = "fx_hurt";
    static inline const std::string toptip = "fx_toptip";
    static inline const std::string attack = "fx_attack";
    static inline const std::string origin = "Origin";
    static inline const std::string center = "Center";
    static inline const std::string cam = "Camera";
    static inline const std::string upBorder = "UpBorder";
    static inline const std::string downBorder = "DownBorder";
    static inline const std::string leftBorder = "LeftBorder";
    static inline const std::string rightBorder = "RightBorder";

    // Successful lookups only; a miss is searched again next time.
    std::map<std::string, engine::Ref<engine::Transform>, std::less<>> bindPoints;

    // In this object's subtree (never the object itself), or null (logged).
    engine::Transform* GetBindPoint(const std::string& bindPointName);
    // The same under any node, without a cache.
    static engine::Transform* GetBindPoint(engine::Transform* parent, const std::string& bindPointName);
    // Depth-first in child order, inactive children included; parent itself never matches.
    static engine::Transform* FindChild(engine::Transform* parent, const std::string& childName);
};

}  // namespace GameSceneView
