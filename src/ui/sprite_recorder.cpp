/*
 * Reads and writes sprite records as template fields and, on awake, asks the shared loader for the
 * sprites and puts them into the image or control. awake calls restore, so the records must be
 * filled in by then. Requests go through getSprite, and a sprite may arrive after its target is
 * gone, so the callbacks hold a reference and check it. The static record functions go the other
 * way: they store the names of sprites already set on a control in a recorder component beside it.
 */
#include "ui/sprite_recorder.h"

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"

using engine::Log;

namespace {

// A missing or mistyped field keeps the record's default, so one bad value does not lose the rest.
// Anything but an object gives null.
std::shared_ptr<RecorderSprite> readRecord(const nlohmann::json& j) {
    if (!j.is_object()) return nullptr;
    auto r = std::make_shared<RecorderSprite>();
    if (auto it = j.find("name"); it != j.end() && it->is_string()) r->name = it->get<std::string>();
    if (auto it = j.find("atlas"); it != j.end() && it->is_string()) r->atlas = it->get<std::string>();
    if (auto it = j.find("compressed"); it != j.end() && it->is_boolean()) r->compressed = it->get<bool>();
    if (auto it = j.find("state"); it != j.end() && it->is_number_integer()) {
        // The range is checked on the 64-bit value before the cast, so 4 or -1 leaves the default
        // state.
        auto s = it->get<int64_t>();
        if (s >= 0 && s <= 3) r->state = static_cast<SelectionState>(s);
    }
    return r;
}

nlohmann::json writeRecord(const std::shared_ptr<RecorderSprite>& r) {
    // An empty record becomes JSON null, which readRecord turns back into an empty pointer.
    if (!r) return nullptr;
    return {
        {"name", r->name}, {"atlas", r->atlas}, {"compressed", r->compressed}, {"state", static_cast<int>(r->state)}};
}

}  // namespace

// Each refusal here logs an error and returns without running the callback.
void SpriteRecorderBase::getSprite(const std::shared_ptr<RecorderSprite>& record, UIResource::SpriteCallback callBack) {
    if (!record) {
        Log::error("sprite is null");
        return;
    }
    if (!callBack) {
        Log::error("callback is null");
        return;
    }
    UIResource* loader = UIResource::instance.get();
    if (!loader) {
        Log::error("UIResource is null");
        return;
    }
    // The loader holds the record only for the call; its routine copies it.
    loader->loadSprite(record.get(), std::move(callBack));
}

void ImageRecorder::record(engine::ui::Image* image, const std::string& atlas, bool compressed) {
    if (!image || !image->alive()) {
        Log::error("image is null");
        return;
    }
    if (atlas.empty()) {
        Log::error("atlas is null");
        return;
    }
    if (!image->sprite()) {
        Log::error("sprite is null");
        return;
    }
    // An existing recorder is reused and its record replaced, so recording twice leaves only the
    // latest.
    auto* recorder = image->getComponent<ImageRecorder>();
    if (!recorder) recorder = image->gameObject()->addComponent<ImageRecorder>();
    recorder->sprite = std::make_shared<RecorderSprite>(
        RecorderSprite{image->sprite()->name(), atlas, compressed, SelectionState::None});
}

void ImageRecorder::restore() {
    engine::ui::Image* image = getComponent<engine::ui::Image>();
    if (!image) {
        Log::error("image is null");
        return;
    }
    // The loader refuses an empty name without calling back: the image would stay hidden.
    if (!sprite || sprite->name.empty()) {
        Log::error("sprite is null");
        return;
    }
    // Hidden before the request, not after: if the loader answers within the call, a later hide
    // would undo the show.
    image->setEnabled(false);
    engine::Ref<engine::ui::Image> target(image);
    getSprite(sprite, [target](std::shared_ptr<UIResource::Sprite> s, std::shared_ptr<UIResource::Material>) {
        if (engine::ui::Image* i = target.get()) {
            i->setSprite(std::move(s));
            i->setEnabled(true);
        }
    });
}

void ImageRecorder::fields(engine::FieldIO& io) {
    io.custom(
        "sprite", [this](const nlohmann::json& v) { sprite = readRecord(v); }, [this] { return writeRecord(sprite); });
}

// Handles one state per call. A state outside the three swap states, or one with no sprite set, is
// passed over without a log line.
void SpriteStateRecorder::record(engine::ui::Selectable* control, SelectionState state, const std::string& atlas,
                                 bool compressed) {
    if (!control || !control->alive()) {
        Log::error("selectable is null");
        return;
    }
    if (control->transition() != engine::ui::Transition::SpriteSwap) {
        Log::error("transition != SpriteSwap");
        return;
    }
    if (atlas.empty()) {
        Log::error("atlas is null");
        return;
    }
    engine::ui::SpriteState set = control->spriteState();
    std::shared_ptr<engine::ui::Sprite> s;
    switch (state) {
        case SelectionState::Highlighted: s = set.highlightedSprite; break;
        case SelectionState::Pressed: s = set.pressedSprite; break;
        case SelectionState::Disabled: s = set.disabledSprite; break;
        default: return;
    }
    if (!s) return;
    auto* recorder = control->getComponent<SpriteStateRecorder>();
    if (!recorder) recorder = control->gameObject()->addComponent<SpriteStateRecorder>();
    // Records are appended, not replaced: recording the same state twice leaves two, and on
    // restore the sprite that arrives last stays.
    recorder->sprites.push_back(std::make_shared<RecorderSprite>(RecorderSprite{s->name(), atlas, compressed, state}));
}

void SpriteStateRecorder::restore() {
    engine::ui::Selectable* control = getComponent<engine::ui::Selectable>();
    selectable = engine::Ref<engine::ui::Selectable>(control);
    if (!control) {
        Log::error("selectable is null");
        return;
    }
    if (control->transition() != engine::ui::Transition::SpriteSwap) {
        Log::error("Transition != SpriteSwap : " + engine::ui::transitionName(control->transition()));
        return;
    }
    if (sprites.empty()) {
        Log::error("sprites is null");
        return;
    }
    // Walks a copy, so the loop holds even if a callback running within getSprite changes the
    // list. An empty record is logged by getSprite and the loop goes on to the next.
    for (const auto& record : std::vector<std::shared_ptr<RecorderSprite>>(sprites)) {
        SelectionState state = record ? record->state : SelectionState::None;
        getSprite(record, [target = selectable, state](std::shared_ptr<UIResource::Sprite> s,
                                                       std::shared_ptr<UIResource::Material>) {
            engine::ui::Selectable* c = target.get();
            if (!c) return;
            // Read afresh on each arrival, because the sprites come one by one: with a copy taken
            // before the loop, the pressed sprite's arrival would wipe out a highlighted one set
            // just before.
            engine::ui::SpriteState set = c->spriteState();
            switch (state) {
                case SelectionState::Highlighted: set.highlightedSprite = std::move(s); break;
                case SelectionState::Pressed: set.pressedSprite = std::move(s); break;
                case SelectionState::Disabled: set.disabledSprite = std::move(s); break;
                default: return;
            }
            c->setSpriteState(std::move(set));
        });
    }
}

void SpriteStateRecorder::fields(engine::FieldIO& io) {
    io.custom(
        "sprites",
        [this](const nlohmann::json& v) {
            if (!v.is_array()) throw engine::FormatError("field sprites must be an array");
            // Cleared only after the type check, so a refused value leaves the old list. Entries
            // that are not objects are skipped: [{}, 5] gives one record.
            sprites.clear();
            for (const auto& j : v)
                if (auto r = readRecord(j)) sprites.push_back(std::move(r));
        },
        [this] {
            nlohmann::json a = nlohmann::json::array();
            for (auto& r : sprites) a.push_back(writeRecord(r));
            return a;
        });
}
