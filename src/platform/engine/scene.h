// engine::Scene: one loaded scene of the world and its root objects. The world owns scenes;
// an unloaded scene is destroyed (hold a Ref<Scene> across loads).
#pragma once

#include <string>
#include <vector>

#include "platform/engine/engine_object.h"

namespace engine {

class GameObject;
class World;

enum class LoadSceneMode { Single, Additive };

class Scene : public EngineObject {
public:
    const std::string& name() const { return name_; }
    const std::string& path() const { return path_; }
    int buildIndex() const { return buildIndex_; }
    int handle() const { return handle_; }
    bool isLoaded() const { return alive(); }
    // Live root objects in order (objects waiting for their end-of-frame destroy included).
    std::vector<GameObject*> rootObjects() const;
    size_t rootCount() const { return roots_.size(); }

private:
    friend class World;
    friend struct WorldOps;
    friend class GameObject;
    friend class Transform;
    Scene(std::string name, std::string path, int buildIndex, int handle)
        : name_(std::move(name)), path_(std::move(path)), buildIndex_(buildIndex), handle_(handle) {}

    std::string name_;
    std::string path_;
    int buildIndex_;
    int handle_;
    std::vector<GameObject*> roots_;
};

}  // namespace engine
