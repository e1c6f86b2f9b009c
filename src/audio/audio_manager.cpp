/*
 * Forwards game audio calls to the current sound engine and keeps three pieces of state of its
 * own: the global object, the listener's object and a registration count for each scene object.
 * Plays and stops that name no object act on the global object, so Init has to supply it first. An
 * empty event name is refused here with 0 or Fail. On/off switches and voice cues are themselves
 * events posted on the global object, while volumes are game parameters. Registration goes through
 * the counts, which the positioned one-shot shares with other owners.
 */
#include "audio/audio_manager.h"

#include <algorithm>

#include "audio/default_audio_listener.h"
#include "audio/listener_manager.h"
#include "platform/engine/camera.h"
#include "platform/engine/world.h"
#include "platform/sound/sound_components.h"

namespace Sorvane {

namespace sound = engine::sound;

const std::string AudioManager::VolumeParam::SoundVolume = "Sound_Volume";
const std::string AudioManager::VolumeParam::VoiceVolume = "Voice_Volume";
const std::string AudioManager::VolumeParam::MusicVolume = "Music_Volume";

namespace {
// The instance sits in a resettable pointer, so destroy() can drop it and the next Instance()
// builds another. That one starts without a global object, listener or counts until Init and the
// registrations are done again.
std::unique_ptr<AudioManager>& theOne() {
    static std::unique_ptr<AudioManager> m;
    return m;
}
sound::SoundEngine& eng() { return sound::SoundEngine::current(); }
}  // namespace

AudioManager* AudioManager::Instance() {
    if (!theOne()) theOne() = std::make_unique<AudioManager>();
    return theOne().get();
}

void AudioManager::destroy() { theOne().reset(); }

void AudioManager::Init(engine::GameObject* gameObj) { global_ = gameObj; }

void AudioManager::Callback(const engine::Value&, sound::CallbackType, const sound::CallbackInfo&) {}

// Keeps a fade within 0 to 10000 ms: -5 becomes 0 and 15000 becomes 10000.
int AudioManager::clampFade(int ms) { return std::clamp(ms, 0, 10000); }

float AudioManager::clampVolume(float v) { return std::clamp(v, minVolume, maxVolume); }

std::uint32_t AudioManager::PlaySound(const std::string& eventName, engine::GameObject* gameObj,
                                      CallbackFlags callbackType) {
    if (eventName.empty()) return 0;
    // The lambda looks the manager up when the notification arrives instead of capturing this, so
    // a sound that outlives destroy() does not call into a dead object.
    return eng().postEvent(eventName, gameObj, callbackType,
                           [](const engine::Value& c, sound::CallbackType t, const sound::CallbackInfo& i) {
                               AudioManager::Instance()->Callback(c, t, i);
                           });
}

std::uint32_t AudioManager::PlaySound(const std::string& eventName, CallbackFlags callbackType) {
    return PlaySound(eventName, global_.get(), callbackType);
}

std::uint32_t AudioManager::PlaySound(const std::string& eventName, engine::GameObject* gameObj) {
    if (eventName.empty()) return 0;
    return eng().postEvent(eventName, gameObj);
}

std::uint32_t AudioManager::PlaySound(std::uint32_t eventID, engine::GameObject* gameObj) {
    if (eventID == 0) return 0;
    return eng().postEvent(eventID, gameObj);
}

std::uint32_t AudioManager::PlaySound(const std::string& eventName) { return PlaySound(eventName, global_.get()); }

std::uint32_t AudioManager::PlaySound(std::uint32_t eventID) { return PlaySound(eventID, global_.get()); }

std::uint32_t AudioManager::PlaySoundAtGameObjPositioning(const std::string& eventName, engine::GameObject* gameObj) {
    // An empty name is refused before anything reaches the engine.
    if (eventName.empty() || !gameObj) return 0;
    // Going through the counted registration lets the one-shot share an object with another owner.
    // If a sound object already holds it, the count goes 1, 2, 1 and the engine's registration
    // survives the unregister below.
    if (RegisterGameObj(gameObj, gameObj->name()) != sound::Success) return 0;
    // The position is set between registering and posting, so the event starts at the object's
    // present place.
    SetObjetPositon(gameObj);
    std::uint32_t id = eng().postEvent(eventName, gameObj);
    // Runs whatever the post returned, so the count raised above is always given back.
    UnregisterGameObj(gameObj);
    return id;
}

void AudioManager::SetObjetPositon(engine::GameObject* gameObj) {
    if (!gameObj) return;
    eng().setPosition(gameObj, sound::SoundEngine::positionOf(*gameObj));
}

int AudioManager::StopSound(const std::string& eventName, engine::GameObject* gameObj, int transitionDuration,
                            Curve curveInterpolation) {
    if (eventName.empty()) return sound::Fail;
    int fade = clampFade(transitionDuration);
    // A missing object is refused, not replaced by the global one; the overload without an object
    // serves that case.
    if (!gameObj) return sound::Fail;
    return eng().executeActionOnEvent(eventName, sound::ActionOnEvent::Stop, gameObj, fade, curveInterpolation);
}

int AudioManager::StopSound(std::uint32_t eventID, engine::GameObject* gameObj, int transitionDuration,
                            Curve curveInterpolation) {
    int fade = clampFade(transitionDuration);
    if (!gameObj) return sound::Fail;
    return eng().executeActionOnEvent(eventID, sound::ActionOnEvent::Stop, gameObj, fade, curveInterpolation);
}

int AudioManager::StopSound(const std::string& eventName, int transitionDuration, Curve curveInterpolation) {
    if (eventName.empty()) return sound::Fail;
    return eng().executeActionOnEvent(eventName, sound::ActionOnEvent::Stop, global_.get(),
                                      clampFade(transitionDuration), curveInterpolation);
}

// Stops one playback, by the ID a play returned, not by event ID. Both are plain 32-bit numbers,
// so only the object argument tells the two overloads apart. 0, the result of a refused play, is
// ignored.
void AudioManager::StopSound(std::uint32_t PlayingID, int transitionDuration, Curve curveInterpolation) {
    if (PlayingID == 0) return;
    eng().stopPlayingID(PlayingID, clampFade(transitionDuration), curveInterpolation);
}

// Stops by posting an event, so the result is that event's playing ID and not a Success or Fail
// code. StopGlobalSound and StopAllSound ask the engine directly instead.
std::uint32_t AudioManager::StopSound() { return PlaySound("Stop_All_Sound"); }

void AudioManager::StopGlobalSound() { eng().stopAll(global_.get()); }

void AudioManager::StopAllSound() { eng().stopAll(); }

// Notifications go straight to the caller's callback; the overload without one sends them to the
// shared Callback.
std::uint32_t AudioManager::PlayVoice(const std::string& eventName, CallbackFlags callbackType,
                                      sound::EventCallback callback) {
    if (eventName.empty()) return 0;
    return eng().postEvent(eventName, global_.get(), callbackType, std::move(callback));
}

std::uint32_t AudioManager::PlayVoice(const std::string& eventName, CallbackFlags callbackType) {
    return PlaySound(eventName, callbackType);
}

std::uint32_t AudioManager::PlayVoice(const std::string& eventName) { return PlaySound(eventName); }

int AudioManager::StopVoice(const std::string& eventName, int transitionDuration) {
    return StopSound(eventName, transitionDuration, Curve::Linear);
}

std::uint32_t AudioManager::StopVoice() { return PlaySound("Stop_Voice_Dialogue"); }

int AudioManager::SetState(const std::string& stateGroup, const std::string& state) {
    return eng().setState(stateGroup, state);
}

int AudioManager::SetState(int stateGroupID, int stateValueID) {
    return eng().setState(static_cast<sound::UniqueId>(stateGroupID), static_cast<sound::UniqueId>(stateValueID));
}

void AudioManager::LoadBank(const std::string& bankName, bool decodeBank, bool saveDecodedBank) {
    if (bankName.empty()) return;
    eng().loadBank(bankName, decodeBank, saveDecodedBank);
}

void AudioManager::UnloadBank(const std::string& bankName) {
    if (bankName.empty()) return;
    eng().unloadBank(bankName);
}

// Adds to the default listeners: the component enters the object in its awake step and takes it
// out when destroyed. SetDefaultAudioListener replaces the list instead.
void AudioManager::AddDefaultAudioListener(engine::GameObject* gameObj) {
    if (!gameObj) return;
    gameObj->addComponent<DefaultAudioListener>();
}

void AudioManager::SetDefaultAudioListener(engine::GameObject* gameObj) {
    if (!gameObj) return;
    ListenerManager::DefaultListeners().Clear();
    ListenerManager::DefaultListeners().Add(gameObj);
}

void AudioManager::SoundOn() { PlaySound("Sound_On"); }
void AudioManager::SoundOff() { PlaySound("Sound_Off"); }
void AudioManager::VoiceOn() { PlaySound("Voice_On"); }
void AudioManager::VoiceOff() { PlaySound("Voice_Off"); }
void AudioManager::MusicOn() { PlaySound("Music_On"); }
void AudioManager::MusicOff() { PlaySound("Music_Off"); }

void AudioManager::SetSoundVolume(float volume) { SetRTPCValue(VolumeParam::SoundVolume, volume); }
void AudioManager::SetVoiceVolume(float volume) { SetRTPCValue(VolumeParam::VoiceVolume, volume); }
void AudioManager::SetMusicVolume(float volume) { SetRTPCValue(VolumeParam::MusicVolume, volume); }

// Every volume passes through the clamp to 0 to 100, so 120 is sent as 100. No object is given,
// unlike the movement parameters of CharacterSound.
void AudioManager::SetRTPCValue(const std::string& rtpc, float volume) {
    eng().setRTPCValue(rtpc, clampVolume(volume));
}

void AudioManager::VoicePlayStart() { PlaySound("Voice_Play_Begin"); }
void AudioManager::VoicePlayEnd() { PlaySound("Voice_Play_End"); }
void AudioManager::VoiceRecStart() { PlaySound("Voice_Record_Begin"); }
void AudioManager::VoiceRecEnd() { PlaySound("Voice_Record_End"); }
void AudioManager::CustomMusicStart() { eng().muteBackgroundMusic(true); }
void AudioManager::CustomMusicEnd() { eng().muteBackgroundMusic(false); }

void AudioManager::AddAkAudioListener(engine::GameObject* go) {
    // The main camera's object takes precedence; the argument counts only when there is no main
    // camera.
    if (engine::Camera* cam = engine::Camera::main()) go = cam->gameObject();
    placeListener(go);
}

// The extra argument only selects this overload, which uses go as given even when a main camera
// exists; its value has no effect.
void AudioManager::AddAkAudioListener(engine::GameObject* go, bool) { placeListener(go); }

void AudioManager::placeListener(engine::GameObject* go) {
    // Placing the listener again on its present object changes nothing, so its components are not
    // torn down and rebuilt.
    if (!go || go == listener_.get()) return;
    // The old listener goes before the new one is added, so this manager never holds two at once.
    RemoveAudioListener();
    if (!go->getComponent<sound::Listener>()) go->addComponent<sound::Listener>();
    if (auto* obj = go->getComponentInChildren<sound::GameObjectComponent>(true)) obj->isEnvironmentAware = false;
    listener_ = go;
}

void AudioManager::RemoveAudioListener() {
    engine::GameObject* old = listener_.get();
    // Sound object components are destroyed only together with a listener; an object whose
    // Listener is already gone keeps them.
    if (old && old->getComponent<sound::Listener>()) {
        for (auto* c : old->getComponents<sound::Listener>()) engine::destroyNow(c);
        for (auto* c : old->getComponents<sound::GameObjectComponent>()) engine::destroyNow(c);
    }
    // Cleared even when nothing was destroyed, so a later placement on the same object is not
    // taken for a repeat.
    listener_.reset();
}

int AudioManager::RegisterGameObj(engine::GameObject* gameObj, const std::string& name) {
    if (!gameObj) return sound::Fail;
    Count& c = counts_[gameObj];
    // The map is keyed by address, which a new object may reuse after an old one dies. The life
    // token tells them apart: if the dead object left a count of 2, the newcomer starts at 0 and
    // is registered with the engine. A fresh entry has no token and is filled in the same way.
    if (c.token.lock() != gameObj->lifeToken()) c = Count{gameObj->lifeToken(), 0};
    // Later owners only raise the count, so the name given by the first one stays in use.
    if (c.count > 0) {
        ++c.count;
        return sound::Success;
    }
    int r = eng().registerObject(gameObj, name);
    // A failed registration leaves the count at 0, so the next call tries the engine again and an
    // unregister in between does nothing.
    if (r == sound::Success) c.count = 1;
    return r;
}

void AudioManager::UnregisterGameObj(engine::GameObject* gameObj) {
    if (!gameObj) return;
    auto it = counts_.find(gameObj);
    // An unregister without a matching successful register is ignored, as is an entry left by a
    // dead object at this address; the count cannot fall below 0.
    if (it == counts_.end() || it->second.token.lock() != gameObj->lifeToken() || it->second.count == 0) return;
    if (--it->second.count > 0) return;
    // The entry goes before the engine is checked, so the bookkeeping is right even after the
    // engine has stopped.
    counts_.erase(it);
    // Nothing is sent to a stopped engine (application end).
    if (sound::SoundEngine::initialized()) eng().unregisterObject(gameObj);
}

int AudioManager::registrations(const engine::GameObject* gameObj) const {
    auto it = counts_.find(gameObj);
    if (!gameObj || it == counts_.end() || it->second.token.lock() != gameObj->lifeToken()) return 0;
    return it->second.count;
}

}  // namespace Sorvane
