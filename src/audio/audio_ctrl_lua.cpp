/*
 * Binds the audio facade, the sound callback type and a post counter for scripts. The callback
 * types go into engine.sound in the given VM, while the facade goes into whatever module the
 * caller passes. A script-made EventCallback is what the two-argument PlayVoice takes, and its
 * info argument is the CallbackInfo bound here.
 */
#include "audio/audio_ctrl.h"
#include "platform/lua/class.h"
#include "platform/sound/sound_engine.h"

void AudioCtrl::luaRegisterCallbacks(lua::Vm& vm) {
    using Info = engine::sound::CallbackInfo;
    lua::Module m(vm, "engine.sound");
    // The fields are read-only: a script can inspect a notification but not change it.
    lua::Class<Info>(m, "CallbackInfo")
        .readonly("playingId", &Info::playingId)
        .readonly("eventId", &Info::eventId)
        .readonly("object", &Info::object)
        .readonly("markerIndex", &Info::markerIndex)
        .readonly("label", &Info::label);
    // A script function receives the cookie first, then the callback type, then the info; the
    // order is fixed by this signature.
    lua::delegate<void(const engine::Value&, engine::sound::CallbackType, const Info&)>(m, "EventCallback");
    // What the running engine did, for scripts that show it: posts accepted since it started.
    lua::Class<engine::sound::SoundEngine>(m, "SoundEngine").staticReadonly("postCount", [] {
        // tryCurrent is used because a script may ask while no engine is running; the count is
        // then 0. It is worked out anew at each read.
        engine::sound::SoundEngine* e = engine::sound::SoundEngine::tryCurrent();
        return e ? e->postCount() : std::uint64_t{0};
    });
}

void AudioCtrl::luaRegister(const lua::Module& module) {
    using A = AudioCtrl;
    // The casts pick one overload each, since the bare name of an overloaded method is ambiguous.
    // Overloads share one script name and differ by arguments: StopSound takes a name, a name and
    // a duration, a playing id, or nothing. The two routines are wrapped in startRoutine, so the
    // script call returns without waiting for them to finish; an empty step is fine, as
    // preloadAsync tests it. The instance property can be written as well as read, so a script can
    // replace the facade that C++ code sees.
    lua::Class<A>(module, "AudioCtrl")
        .method("getPreloadFileCount", &A::getPreloadFileCount)
        .method("preloadAsync",
                [](A& a, std::function<void()> step) { a.startRoutine(a.preloadAsync(std::move(step))); })
        .method("load", &A::load)
        .method("unload", &A::unload)
        .method("unloadScene", [](A& a) { a.startRoutine(a.unloadScene()); })
        .method("LoadBanks", &A::LoadBanks)
        .method("LoadBank", &A::LoadBank)
        .method("UnloadBank", &A::UnloadBank)
        .method("LoadAudioPrefs", &A::LoadAudioPrefs)
        .method("SoundCtrl", &A::SoundCtrl)
        .method("VoiceCtrl", &A::VoiceCtrl)
        .method("MusicCtrl", &A::MusicCtrl)
        .method("PlaySound", static_cast<std::uint32_t (A::*)(const std::string&)>(&A::PlaySound))
        .method("PlaySound", static_cast<std::uint32_t (A::*)(const std::string&, engine::GameObject*)>(&A::PlaySound))
        .method("PlaySoundAtGameObjPositioning", &A::PlaySoundAtGameObjPositioning)
        .method("PlayVoice", static_cast<std::uint32_t (A::*)(const std::string&)>(&A::PlayVoice))
        .method("PlayVoice",
                static_cast<std::uint32_t (A::*)(const std::string&, engine::sound::EventCallback)>(&A::PlayVoice))
        .method("StopSound", static_cast<int (A::*)(const std::string&)>(&A::StopSound))
        .method("StopSound", static_cast<int (A::*)(const std::string&, int)>(&A::StopSound))
        .method("StopSound", static_cast<void (A::*)(std::uint32_t)>(&A::StopSound))
        .method("StopSound", static_cast<void (A::*)()>(&A::StopSound))
        .method("StopGlobalSound", &A::StopGlobalSound)
        .method("StopAllSound", &A::StopAllSound)
        .method("SetState", &A::SetState)
        .method("SetSwitch", &A::SetSwitch)
        .method("SetRTPCValue", &A::SetRTPCValue)
        .method("SetDefaultAudioListener", &A::SetDefaultAudioListener)
        .method("PlaySoundThrowImpact", &A::PlaySoundThrowImpact)
        .method("PlaySoundBulletFall", &A::PlaySoundBulletFall)
        .method("SetFallSpeed", &A::SetFallSpeed)
        .method("StunState", &A::StunState)
        .method("VoiceBegin", &A::VoiceBegin)
        .method("VoiceEnd", &A::VoiceEnd)
        .method("ActivateAudio", &A::ActivateAudio)
        .staticProperty(
            "instance", [] { return AudioCtrl::instance.get(); }, [](AudioCtrl* a) { AudioCtrl::instance = a; })
        .eq();
}
