// Sprite recorders: a panel template's image or sprite-swap control keeps its sprites as records
// (sprite name + atlas name) and asks UIResource for them when its object is created. An image
// is hidden while its sprite is asked for and shown again when it arrives (also when none
// does); a record with an empty name is refused before that, so the image stays shown. The
// static record operations serve the tools that prepare templates. UIFilter is a bare marker.
// Template fields: "sprite" / "sprites" as {"name", "atlas", "compressed", "state" (0-3)}.
#pragma once

#include <memory>
#include <vector>

#include "platform/assets/object_tree.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/ui/image.h"
#include "platform/ui/selectable.h"
#include "resources/recorder_sprite.h"
#include "resources/ui_resource.h"

class SpriteRecorderBase : public engine::Component {
public:
    virtual void restore() = 0;
    void getSprite(const std::shared_ptr<RecorderSprite>& record, UIResource::SpriteCallback callBack);

protected:
    void awake() override { restore(); }
};

class ImageRecorder : public SpriteRecorderBase, public engine::assets::SerializedFields {
public:
    std::shared_ptr<RecorderSprite> sprite;

    static void record(engine::ui::Image* image, const std::string& atlas, bool compressed);
    void restore() override;
    void fields(engine::FieldIO& io) override;
};

class SpriteStateRecorder : public SpriteRecorderBase, public engine::assets::SerializedFields {
public:
    std::vector<std::shared_ptr<RecorderSprite>> sprites;
    engine::Ref<engine::ui::Selectable> selectable;

    static void record(engine::ui::Selectable* selectable, SelectionState state, const std::string& atlas,
                       bool compressed);
    void restore() override;
    void fields(engine::FieldIO& io) override;
};

class UIFilter : public engine::Component {};
