/*
 * Turns sound requests by name into calls on the audio manager or straight on the sound engine,
 * and sets both up. awake fills the static instance and installs the start hook; preloadAsync then
 * makes sure an initializer exists, adds the global sound object and gives the manager its own
 * game object as sound object and listener. States, switches and the bullet and fall speeds bypass
 * the manager and are set on the engine directly. The SoundSwitch setting is tested here only for
 * plain and positioned plays; voices, plays on a given object and the on/off events go to the
 * manager without that test.
 */
#include "audio/audio_ctrl.h"

#include "audio/audio_fields.h"
#include "audio/audio_manager.h"
#include "audio/global_sound_obj.h"
#include "audio/sound_engine_start.h"
#include "audio/throw_impact_sound.h"
#include "foundation/extension.h"
#include "platform/engine/settings.h"
#include "platform/sound/sound_components.h"
#include "resources/common_resource.h"

using Sorvane::AudioManager;
namespace sound = engine::sound;

engine::Ref<AudioCtrl> AudioCtrl::instance;

namespace {
// Fade passed when a sound is stopped by name without a duration, or by playing id; the
// argument-free StopSound passes no fade.
constexpr int kStopFadeMs = 300;
AudioManager& am() { return *AudioManager::Instance(); }
// Looked up at each call, so no reference to an engine is kept between calls.
sound::SoundEngine& eng() { return sound::SoundEngine::current(); }
}  // namespace

// Registration and the start hook must be in place before preloadAsync, which may create a
// sound::Initializer. Running this again is harmless to the registration, which happens once per
// process.
void AudioCtrl::awake() {
    instance = this;
    Sorvane::registerAudioComponents();
    sound::Initializer::startHook() = &Sorvane::startSoundEngine;
}

int AudioCtrl::getPreloadFileCount() { return 1; }

engine::Routine AudioCtrl::preloadAsync(Step step) {
    engine::GameObject* self = gameObject();
    bool haveInitializer = false;
    // Only an active and enabled initializer counts; one that is switched off does not keep a new
    // one from being made.
    for (auto* i : self->getComponentsInChildren<sound::Initializer>())
        if (i->isActiveAndEnabled()) haveInitializer = true;
    if (!haveInitializer) {
        engine::GameObject* made = nullptr;
        // The prefab is preferred. Without a CommonResource, or when the load gives null, a bare
        // object with the two components takes its place.
        if (CommonResource* common = CommonResource::instance.get())
            made = common->loadGameObject("ScriptPrefab/AkInitializerConfig.prefab", transform());
        if (!made) {
            engine::GameObject* ak = engine::GameObject::create("AkInitializer");
            // Being placed under this object lets a later preload find the initializer among the
            // children instead of making a second one.
            ak->transform()->setParent(transform(), false);
            Extension::addComponent<sound::Terminator>(engine::Ref<engine::Component>(ak->transform()));
            Extension::addComponent<sound::Initializer>(engine::Ref<engine::Component>(ak->transform()));
        }
    }
    // The test keeps a repeated preload from adding a second global sound object.
    if (!getComponent<GlobalSoundObj>()) self->addComponent<GlobalSoundObj>();
    am().Init(self);
    am().AddAkAudioListener(self);
    // Called once, after the setup is done, to match the count of 1 from getPreloadFileCount. An
    // empty step is allowed.
    if (step) step();
    co_await engine::NextFrame{};
}

void AudioCtrl::load() {}

void AudioCtrl::unload(bool) {}

engine::Routine AudioCtrl::unloadScene() {
    if (AudioCtrl* a = instance.get()) a->StopSound();
    co_await engine::NextFrame{};
}

// Splits at each bar and loads the pieces in order. For "A|B" the first bar is at 1, so "A" is
// loaded and from becomes 2; no further bar is found, so the rest, "B", is loaded and the loop
// ends. Empty pieces are passed on too: "A|" loads "A" and then "", and an empty string makes one
// call with "".
void AudioCtrl::LoadBanks(const std::string& bankNames) {
    size_t from = 0;
    while (true) {
        size_t bar = bankNames.find('|', from);
        LoadBank(bankNames.substr(from, bar == std::string::npos ? std::string::npos : bar - from));
        if (bar == std::string::npos) break;
        from = bar + 1;
    }
}

void AudioCtrl::LoadBank(const std::string& bankName) { am().LoadBank(bankName, false, false); }

void AudioCtrl::UnloadBank(const std::string& bankName) { am().UnloadBank(bankName); }

void AudioCtrl::LoadAudioPrefs() {}

// Posts through the manager rather than this class's PlaySound, so the event goes out even while
// SoundSwitch is not 1. The setting itself is not written here.
void AudioCtrl::SoundCtrl(bool on) { am().PlaySound(on ? "Sound_On" : "Sound_Off"); }

void AudioCtrl::VoiceCtrl(bool on) { am().PlaySound(on ? "Voice_On" : "Voice_Off"); }

void AudioCtrl::MusicCtrl(bool on) { am().PlaySound(on ? "Music_On" : "Music_Off"); }

// Any stored value other than 1 counts as off, 2 as much as 0.
bool AudioCtrl::CheckPlaySound() const { return engine::Settings::getInt("SoundSwitch", 1) == 1; }

std::uint32_t AudioCtrl::PlaySound(const std::string& eventName) {
    if (!CheckPlaySound()) return 0;
    return am().PlaySound(eventName);
}

std::uint32_t AudioCtrl::PlaySound(const std::string& eventName, engine::GameObject* gameObj) {
    return am().PlaySound(eventName, gameObj);
}

std::uint32_t AudioCtrl::PlaySoundAtGameObjPositioning(const std::string& eventName, engine::GameObject* gameObj) {
    if (!CheckPlaySound()) return 0;
    return am().PlaySoundAtGameObjPositioning(eventName, gameObj);
}

std::uint32_t AudioCtrl::PlayVoice(const std::string& eventName, sound::EventCallback callback) {
    return am().PlayVoice(eventName, sound::Marker, std::move(callback));
}

std::uint32_t AudioCtrl::PlayVoice(const std::string& eventName) { return am().PlayVoice(eventName, sound::Marker); }

void AudioCtrl::VoiceBegin() { am().PlaySound("Voice_Play_Begin"); }

void AudioCtrl::VoiceEnd() { am().PlaySound("Voice_Play_End"); }

int AudioCtrl::StopSound(const std::string& eventName) { return StopSound(eventName, kStopFadeMs); }

int AudioCtrl::StopSound(const std::string& eventName, int transitionDuration) {
    return am().StopSound(eventName, transitionDuration, sound::Curve::Linear);
}

void AudioCtrl::StopSound(std::uint32_t PlayingID) { am().StopSound(PlayingID, kStopFadeMs, sound::Curve::Linear); }

void AudioCtrl::StopSound() { am().StopSound(); }

void AudioCtrl::StopGlobalSound() { am().StopGlobalSound(); }

void AudioCtrl::StopAllSound() { am().StopAllSound(); }

void AudioCtrl::SetState(const std::string& stateGroup, const std::string& stateValue) {
    eng().setState(stateGroup, stateValue);
}

void AudioCtrl::SetSwitch(const std::string& switchGroup, const std::string& switchValue, engine::GameObject* gameObj) {
    eng().setSwitch(switchGroup, switchValue, gameObj);
}

void AudioCtrl::SetRTPCValue(const std::string& rtpc, float value) { am().SetRTPCValue(rtpc, value); }

void AudioCtrl::SetDefaultAudioListener(engine::GameObject* gameObj) { am().AddDefaultAudioListener(gameObj); }

void AudioCtrl::ActivateAudio(bool activate) {
    if (activate) eng().wakeUp();
    else eng().suspend();
    // Follows both branches, so the suspend or wake-up gets a processing pass at once instead of
    // depending on a later one.
    eng().renderAudio();
}

void AudioCtrl::PlaySoundThrowImpact(engine::GameObject* gameObj, GroundTextureType type, float impulse) {
    ThrowImpactSound(gameObj).Play(type, impulse);
}

void AudioCtrl::PlaySoundBulletFall(engine::GameObject* gameObj, GroundTextureType type, GunType gun, float speed) {
    // Set before the post so that the new sound starts with this speed. No object is given, so the
    // value is shared: a second shell's speed replaces the first's. It is set even when
    // SoundSwitch then silences the play.
    eng().setRTPCValue("BulletShellSpeed", speed);
    PlaySoundAtGameObjPositioning("Bullet_" + valueName(gun) + "_" + valueName(type), gameObj);
}

void AudioCtrl::SetFallSpeed(float value) { eng().setRTPCValue("FallSpeed", value); }

void AudioCtrl::StunState(bool set) {
    // The state changes before the event is posted, so the event is handled with the stun state
    // already requested.
    eng().setState("Grenade_Stun", set ? "Start" : "End");
    am().PlaySound(set ? "Grenade_Stun_Start" : "Grenade_Stun_End");
}
