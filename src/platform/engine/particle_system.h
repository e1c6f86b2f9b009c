// engine::ParticleSystem: an effect's emitter as state plus a record. While playing, its time
// advances with the scaled frame time; one that does not loop stops at its duration. play, stop
// and clear act on the particle systems below it as well unless withChildren is false. Fields from
// templates: "looping", "duration", "playOnAwake" (then it starts over at each enable).
#pragma once

#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/serialized_fields.h"

namespace engine {

class ParticleSystem : public Component, public SerializedFields {
public:
    bool looping = true;
    float duration = 5;
    bool playOnAwake = false;

    void play(bool withChildren = true);
    void stop(bool withChildren = true);
    void clear(bool withChildren = true);
    bool isPlaying() const { return playing_; }
    float time() const { return time_; }
    void setTime(float t) { time_ = t; }
    // "play", "stop", "clear" per call on this system (children record their own).
    const std::vector<std::string>& calls() const { return calls_; }
    void fields(FieldIO& io) override;

protected:
    void onEnable() override;
    void update() override;

private:
    template <class F>
    void each(bool withChildren, F&& f);

    bool playing_ = false;
    float time_ = 0;
    std::vector<std::string> calls_;
};

}  // namespace engine
