// engine::LegacyClipPlayer: the legacy single-clip animation component as state plus a record.
// wrapMode 1 plays once, 2 loops. Fields from templates: "clip", "wrapMode".
#pragma once

#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/serialized_fields.h"

namespace engine {

class LegacyClipPlayer : public Component, public SerializedFields {
public:
    std::string clip;
    int wrapMode = 1;

    // Starts the clip from its beginning; false (nothing played) without a clip.
    bool play();
    bool isPlaying() const { return playing_; }
    void stop() { playing_ = false; }
    // "play <clip> <wrapMode>" per play.
    const std::vector<std::string>& calls() const { return calls_; }
    void fields(FieldIO& io) override { io("clip", clip)("wrapMode", wrapMode); }

private:
    bool playing_ = false;
    std::vector<std::string> calls_;
};

}  // namespace engine
