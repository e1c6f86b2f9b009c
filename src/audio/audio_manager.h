// Sorvane::AudioManager: the one object through which 2D and positioned events are posted and
// stopped, banks loaded, states, game parameters and volumes set and the listener placed. It also
// counts registrations of scene objects with the sound engine, so that the engine hears only the
// first register and the last unregister of an object that several owners register (a sound
// object and a positioned one-shot on one piece model). Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/engine/game_object.h"
#include "platform/engine/ref.h"
#include "platform/sound/sound_engine.h"

namespace Sorvane {

using CallbackFlags = std::uint32_t;  // engine::sound::CallbackType bits
using Curve = engine::sound::Curve;

class AudioManager final {
public:
    struct VolumeParam {
        static const std::string SoundVolume;  // "Sound_Volume"
        static const std::string VoiceVolume;  // "Voice_Volume"
        static const std::string MusicVolume;  // "Music_Volume"
    };
    static constexpr float minVolume = 0;
    static constexpr float maxVolume = 100;

    // The single instance, made on first use.
    static AudioManager* Instance();
    static AudioManager* create() { return Instance(); }
    // Drops the instance (tests; a run keeps it).
    static void destroy();

    void Init(engine::GameObject* gameObj);
    engine::GameObject* GlobalSoundObject() const { return global_.get(); }
    // The event callback of the plays that ask for notifications; ignores them.
    void Callback(const engine::Value& in_cookie, engine::sound::CallbackType in_type,
                  const engine::sound::CallbackInfo& in_info);

    std::uint32_t PlaySound(const std::string& eventName, engine::GameObject* gameObj, CallbackFlags callbackType);
    std::uint32_t PlaySound(const std::string& eventName, CallbackFlags callbackType);
    std::uint32_t PlaySound(const std::string& eventName, engine::GameObject* gameObj);
    std::uint32_t PlaySound(std::uint32_t eventID, engine::GameObject* gameObj);
    std::uint32_t PlaySound(const std::string& eventName);
    std::uint32_t PlaySound(std::uint32_t eventID);
    // Registers, places, posts and unregisters at once (the sound stays where it was posted).
    std::uint32_t PlaySoundAtGameObjPositioning(const std::string& eventName, engine::GameObject* gameObj);
    void SetObjetPositon(engine::GameObject* gameObj);

    int StopSound(const std::string& eventName, engine::GameObject* gameObj, int transitionDuration,
                  Curve curveInterpolation);
    int StopSound(std::uint32_t eventID, engine::GameObject* gameObj, int transitionDuration, Curve curveInterpolation);
    int StopSound(const std::string& eventName, int transitionDuration, Curve curveInterpolation);
    void StopSound(std::uint32_t PlayingID, int transitionDuration, Curve curveInterpolation);
    std::uint32_t StopSound();
    void StopGlobalSound();
    void StopAllSound();

    std::uint32_t PlayVoice(const std::string& eventName, CallbackFlags callbackType,
                            engine::sound::EventCallback callback);
    std::uint32_t PlayVoice(const std::string& eventName, CallbackFlags callbackType);
    std::uint32_t PlayVoice(const std::string& eventName);
    int StopVoice(const std::string& eventName, int transitionDuration);
    std::uint32_t StopVoice();

    int SetState(const std::string& stateGroup, const std::string& state);
    int SetState(int stateGroupID, int stateValueID);
    void LoadBank(const std::string& bankName, bool decodeBank, bool saveDecodedBank);
    void UnloadBank(const std::string& bankName);

    void AddDefaultAudioListener(engine::GameObject* gameObj);
    void SetDefaultAudioListener(engine::GameObject* gameObj);

    void SoundOn();
    void SoundOff();
    void VoiceOn();
    void VoiceOff();
    void MusicOn();
    void MusicOff();
    void SetSoundVolume(float volume);
    void SetVoiceVolume(float volume);
    void SetMusicVolume(float volume);
    void SetRTPCValue(const std::string& rtpc, float volume);
    void VoicePlayStart();
    void VoicePlayEnd();
    void VoiceRecStart();
    void VoiceRecEnd();
    void CustomMusicStart();
    void CustomMusicEnd();

    void AddAkAudioListener(engine::GameObject* go);
    void AddAkAudioListener(engine::GameObject* go, bool isMainCamera);
    void RemoveAudioListener();
    engine::GameObject* listenerObject() const { return listener_.get(); }

    // Counted registration: the engine registers on the first and unregisters on the last.
    int RegisterGameObj(engine::GameObject* gameObj, const std::string& name);
    void UnregisterGameObj(engine::GameObject* gameObj);
    int registrations(const engine::GameObject* gameObj) const;

    static int clampFade(int ms);
    static float clampVolume(float v);

private:
    void placeListener(engine::GameObject* go);

    engine::Ref<engine::GameObject> global_;
    engine::Ref<engine::GameObject> listener_;
    struct Count {
        std::weak_ptr<engine::LifeToken> token;
        int count = 0;
    };
    std::map<const engine::GameObject*, Count> counts_;
};

}  // namespace Sorvane
