/*
 * Builds event names from the vehicle kind and a suffix, and plays or stops them on the vehicle's
 * object. One-off events go through post and stop, while continuous engine values are read from
 * the public fields and sent by Update. The owner fills those fields before each Update. The
 * playing flag follows PlayEngine and StopEngine alone.
 */
#include "audio/vehicle_sound.h"

#include "audio/audio_manager.h"
#include "foundation/tdebug.h"

namespace {
engine::sound::SoundEngine& eng() { return engine::sound::SoundEngine::current(); }
}  // namespace

// These strings are event name prefixes, so they must match the names in the sound banks exactly.
std::string valueName(VehicleType t) {
    switch (t) {
        case VehicleType::AE86: return "AE86";
        case VehicleType::Buggy: return "Buggy";
        case VehicleType::Pickup: return "Pickup";
        case VehicleType::Jeep: return "Jeep";
        case VehicleType::Motor: return "Motor";
        case VehicleType::Wuling: return "Wuling";
        case VehicleType::Yacht: return "Yacht";
    }
    return std::to_string(static_cast<std::int32_t>(t));
}

std::string valueName(VehicleCollideType t) {
    switch (t) {
        case VehicleCollideType::Front: return "Front";
        case VehicleCollideType::Behind: return "Behind";
        case VehicleCollideType::Top: return "Top";
        case VehicleCollideType::Bottom: return "Bottom";
        case VehicleCollideType::Side: return "Side";
        case VehicleCollideType::Inside: return "Inside";
    }
    return std::to_string(static_cast<std::int32_t>(t));
}

VehicleSound::VehicleSound(engine::GameObject* gameObj, VehicleType carType)
    : m_EventName(valueName(carType)), m_GameObject(gameObj) {}

// For a Jeep, "_Horn" posts "Jeep_Horn".
void VehicleSound::post(const std::string& suffix) {
    Sorvane::AudioManager::Instance()->PlaySound(m_EventName + suffix, m_GameObject.get());
}

// Must get the same suffix as the post it ends, since the event is found by its full name.
void VehicleSound::stop(const std::string& suffix) {
    Sorvane::AudioManager::Instance()->StopSound(m_EventName + suffix, m_GameObject.get(), 300, Sorvane::Curve::Linear);
}

// Sets the value on this vehicle's object, so two vehicles can hold different values for one
// parameter.
void VehicleSound::rtpc(const char* name, float value) { eng().setRTPCValue(name, value, m_GameObject.get()); }

void VehicleSound::PlayEngine() {
    post("_Engine");
    playing = true;
}

// Ends the engine event and posts the flameout in its place. There is no check of playing, so a
// call with the engine off posts the flameout too.
void VehicleSound::StopEngine() {
    stop("_Engine");
    post("_Flameout");
    playing = false;
}

void VehicleSound::PlayBrake() { post("_Brake"); }
void VehicleSound::StopBrake() { stop("_Brake"); }
void VehicleSound::PlaySlip() { post("_Slip"); }
void VehicleSound::StopSlip() { stop("_Slip"); }
void VehicleSound::PlayTireNoise() { post("_TireNoise"); }
void VehicleSound::StopTireNoise() { stop("_TireNoise"); }
void VehicleSound::PlayHorn() { post("_Horn"); }
void VehicleSound::StopHorn() { stop("_Horn"); }
void VehicleSound::PlayFlame() { post("_Flame"); }
void VehicleSound::Damage() { post("_Damage"); }
void VehicleSound::Crash() { post("_Crash"); }

// A separate switch from the one Collide sets, so hitting metal does not change the surface the
// tyres run on.
void VehicleSound::SetGroundTexture(GroundTextureType type) {
    eng().setSwitch("GroundTexture", valueName(type), m_GameObject.get());
}

// An impulse of 0.5 from the front on a Jeep posts "Jeep_Collide_Front_Medium". The texture is not
// part of the name; it travels as a switch value.
void VehicleSound::Collide(float impulse, GroundTextureType texture, VehicleCollideType type) {
    // Compared in float: 0.7f is below the double 0.7.
    const char* size = impulse >= 0.f && impulse < 0.2f    ? "_Small"
                       : impulse >= 0.2f && impulse < 0.7f ? "_Medium"
                                                           : "_Hard";
    // The parameter and the switch are set before the post, so that the collision sound starts
    // with this hit's values and not the last one's.
    rtpc("Impulse", impulse);
    eng().setSwitch("CollisionTexture", valueName(texture), m_GameObject.get());
    post("_Collide_" + valueName(type) + size);
}

void VehicleSound::SetShiftingOnoff(bool isEnableShifting) { rtpc("REV_EnableShifting", isEnableShifting ? 1.f : 0.f); }

// Sends the current field values even when the engine is not playing; that case only adds a debug
// log line.
void VehicleSound::Update() {
    if (!playing) TDebug::logDebug("Car Engine Sound is not Playing.");
    rtpc("REV_Throttle", Throttle);
    rtpc("REV_RPM", RPM);
    // Game parameters are floats, so gear 3 is sent as 3.0.
    rtpc("REV_Gear", static_cast<float>(Gear));
    rtpc("REV_Velocity", Velocity);
}
