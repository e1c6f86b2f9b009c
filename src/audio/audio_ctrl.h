// AudioCtrl: the audio facade through which the scripts and the battle view make sound, and the
// last of the resource manager's loaders (root "", kind Folder): its preload boots the sound
// engine, creates the global sound object and places the listener. PlaySound(name) and
// PlaySoundAtGameObjPositioning sound only while the setting "SoundSwitch" (default 1) is 1,
// read at each call. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "audio/ground_texture_type.h"
#include "audio/gun_type.h"
#include "platform/engine/ref.h"
#include "platform/sound/sound_types.h"
#include "resources/resource_loader.h"

namespace lua {
class Module;
class Vm;
}  // namespace lua

class AudioCtrl : public ResourceLoader {
public:
    // Set when the component is created, never cleared.
    static engine::Ref<AudioCtrl> instance;

    int getPreloadFileCount() override;
    engine::Routine preloadAsync(Step step) override;
    void load() override;
    void unload(bool flag) override;
    engine::Routine unloadScene() override;

    void LoadBanks(const std::string& bankNames);
    void LoadBank(const std::string& bankName);
    void UnloadBank(const std::string& bankName);
    void LoadAudioPrefs();

    void SoundCtrl(bool soundCtrl);
    void VoiceCtrl(bool voiceCtrl);
    void MusicCtrl(bool musicCtrl);

    std::uint32_t PlaySound(const std::string& eventName);
    std::uint32_t PlaySound(const std::string& eventName, engine::GameObject* gameObj);
    std::uint32_t PlaySoundAtGameObjPositioning(const std::string& eventName, engine::GameObject* gameObj);
    // Marker notifications go to callback (cookie: none) in a later frame. A callback made from
    // a script function goes inert when its VM closes, so a late one after a restart is dropped.
    std::uint32_t PlayVoice(const std::string& eventName, engine::sound::EventCallback callback);
    std::uint32_t PlayVoice(const std::string& eventName);
    void VoiceBegin();
    void VoiceEnd();

    int StopSound(const std::string& eventName);
    int StopSound(const std::string& eventName, int transitionDuration);
    void StopSound(std::uint32_t PlayingID);
    void StopSound();
    void StopGlobalSound();
    void StopAllSound();

    void SetState(const std::string& stateGroup, const std::string& stateValue);
    void SetSwitch(const std::string& switchGroup, const std::string& switchValue, engine::GameObject* gameObj);
    void SetRTPCValue(const std::string& rtpc, float value);

    void SetDefaultAudioListener(engine::GameObject* gameObj);
    void ActivateAudio(bool activate);

    void PlaySoundThrowImpact(engine::GameObject* gameObj, GroundTextureType type, float impulse);
    void PlaySoundBulletFall(engine::GameObject* gameObj, GroundTextureType type, GunType gun, float speed);
    void SetFallSpeed(float value);
    void StunState(bool set);

    // "SoundSwitch" equals 1 (absent: 1).
    bool CheckPlaySound() const;

    // Registers the class for scripts in the given (global) module. Scripts get preloadAsync and
    // unloadScene started on the facade (the binding carries no routines).
    static void luaRegister(const lua::Module& module);
    // The middleware's event callback for scripts: engine.sound.CallbackInfo and the constructor
    // engine.sound.EventCallback.New(fn [, receiver]).
    static void luaRegisterCallbacks(lua::Vm& vm);

protected:
    void awake() override;
};
