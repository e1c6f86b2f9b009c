/*
 * Turns typed sound references, such as events, states, switches and banks, into calls on the
 * current sound engine. A reference carries an id and a name, and the calls first check the one
 * they depend on. When that check fails they do nothing, without a log entry, and posts return 0;
 * Validate is the one that warns. Overloads without a game object either use the AudioManager's
 * global sound object or leave the object out of the engine call.
 */
#include "audio/audio_base_type.h"

#include "audio/audio_manager.h"
#include "foundation/tdebug.h"

namespace Sorvane {

namespace sound = engine::sound;

namespace {
// Looked up on every call and not kept, so a change of the current engine takes effect at once.
sound::SoundEngine& eng() { return sound::SoundEngine::current(); }
}  // namespace

// Id 0 stands for a reference that has not been resolved.
bool AudioBaseType::IsValid() const { return reference_ && reference_->id != 0; }

bool AudioBaseType::IsNameValid() const { return reference_ && !reference_->name.empty(); }

// The component's own ID field is the fallback when the reference has no usable id; Name falls
// back in the same way.
std::uint32_t AudioBaseType::GetID() const { return IsValid() ? reference_->id : static_cast<std::uint32_t>(ID); }

std::string AudioBaseType::Name() const { return IsNameValid() ? reference_->name : name; }

engine::GameObject* AudioBaseType::GlobalSoundObj() const { return AudioManager::Instance()->GlobalSoundObject(); }

bool AudioBaseType::Validate() const {
    if (IsValid()) return true;
    TDebug::logWarning(std::string("The sound engine id of this ") + className() +
                       " reference is not resolved; pick the reference again.");
    return false;
}

void AudioBaseType::ObjectReference(std::shared_ptr<sound::Reference> value) {
    reference_ = std::dynamic_pointer_cast<sound::EventReference>(value);
}

// A state or switch value means nothing without its group, so both ids must be non-zero.
bool AudioBaseGroupType::IsValid() const { return AudioBaseType::IsValid() && groupID != 0; }

std::uint32_t AudioEvent::Post() const { return Post(GlobalSoundObj()); }

std::uint32_t AudioEvent::Post(engine::GameObject* gameObject) const {
    if (!IsValid()) return 0;
    return eng().postEvent(GetID(), gameObject);
}

// Unwraps the flags and forwards to the overload below, which makes the validity check.
std::uint32_t AudioEvent::Post(engine::GameObject* gameObject, AudioCallbackFlags flags, sound::EventCallback callback,
                               engine::Value cookie) const {
    return Post(gameObject, flags.value, std::move(callback), std::move(cookie));
}

std::uint32_t AudioEvent::Post(engine::GameObject* gameObject, std::uint32_t flags, sound::EventCallback callback,
                               engine::Value cookie) const {
    if (!IsValid()) return 0;
    return eng().postEvent(GetID(), gameObject, flags, std::move(callback), std::move(cookie));
}

std::uint32_t AudioEvent::PostByName() const {
    if (!IsNameValid()) return 0;
    return eng().postEvent(GetID(), GlobalSoundObj());
}

// Needs only a name, so it can post an event whose id is unresolved.
std::uint32_t AudioEvent::PostByName(engine::GameObject* gameObject) const {
    if (!IsNameValid()) return 0;
    return eng().postEvent(Name(), gameObject);
}

void AudioEvent::Stop(int transitionDuration, sound::Curve curveInterpolation) const {
    ExecuteAction(GlobalSoundObj(), sound::ActionOnEvent::Stop, transitionDuration, curveInterpolation);
}

void AudioEvent::Stop(engine::GameObject* gameObject, int transitionDuration, sound::Curve curveInterpolation) const {
    ExecuteAction(gameObject, sound::ActionOnEvent::Stop, transitionDuration, curveInterpolation);
}

// Both Stop overloads end here, so this one check covers them.
void AudioEvent::ExecuteAction(engine::GameObject* gameObject, sound::ActionOnEvent actionOnEventType,
                               int transitionDuration, sound::Curve curveInterpolation) const {
    if (!IsValid()) return;
    eng().executeActionOnEvent(GetID(), actionOnEventType, gameObject, transitionDuration, curveInterpolation);
}

// A state is set for the whole engine, whereas a switch below is set on one game object.
void State::SetValue() const {
    if (IsValid()) eng().setState(GetGroupID(), GetID());
}

void Switch::SetValue(engine::GameObject* gameObject) const {
    if (IsValid()) eng().setSwitch(GetGroupID(), GetID(), gameObject);
}

void Trigger::Post(engine::GameObject* gameObject) const {
    if (IsValid()) eng().postTrigger(GetID(), gameObject);
}

void RTPC::SetValue(float value, engine::GameObject* gameObject) const {
    if (IsValid()) eng().setRTPCValue(GetID(), value, gameObject);
}

void RTPC::SetValue(float value) const {
    if (IsValid()) eng().setRTPCValue(GetID(), value);
}

// A name alone is enough, even with no resolved id, because loading and unloading pass the name to
// the engine.
bool Bank::IsValid() const { return !name.empty() || AudioBaseType::IsValid(); }

void Bank::Load(bool decodeBank, bool saveDecodedBank) const {
    if (IsValid()) eng().loadBank(name, decodeBank, saveDecodedBank);
}

void Bank::LoadAsync(sound::BankCallback callback) const {
    if (IsValid()) eng().loadBankAsync(name, std::move(callback));
}

void Bank::Unload() const {
    if (IsValid()) eng().unloadBank(name);
}

}  // namespace Sorvane
