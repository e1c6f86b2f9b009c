// VehicleSound: the engine, brake, slip, tyre, horn, flame, damage, crash and collision events of
// one vehicle kind on its scene object (prefix: the kind's name), and the engine's game
// parameters. Not a component: its owner calls Update each frame.
#pragma once

#include <cstdint>
#include <string>

#include "audio/ground_texture_type.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ref.h"

enum class VehicleType : std::int32_t { AE86 = 0, Buggy = 1, Pickup = 2, Jeep = 3, Motor = 4, Wuling = 5, Yacht = 6 };
enum class VehicleCollideType : std::int32_t { Front = 0, Behind = 1, Top = 2, Bottom = 3, Side = 4, Inside = 5 };

// Declared names; a value without one gives its decimal number.
std::string valueName(VehicleType t);
std::string valueName(VehicleCollideType t);

class VehicleSound {
public:
    VehicleSound(engine::GameObject* gameObj, VehicleType carType);

    float RPM = 0;
    float Throttle = 0;
    std::int32_t Gear = 1;
    float Velocity = 0;
    std::string m_EventName;
    engine::Ref<engine::GameObject> m_GameObject;
    bool playing = false;

    bool EnginePlaying() const { return playing; }
    void PlayEngine();
    void StopEngine();
    void PlayBrake();
    void StopBrake();
    void PlaySlip();
    void StopSlip();
    void PlayTireNoise();
    void StopTireNoise();
    void PlayHorn();
    void StopHorn();
    void PlayFlame();
    void Damage();
    void Crash();
    void SetGroundTexture(GroundTextureType type);
    // "_Small" below 0.2, "_Medium" below 0.7, "_Hard" from 0.7 and for negative impulses.
    void Collide(float impulse, GroundTextureType texture, VehicleCollideType type);
    void SetShiftingOnoff(bool isEnableShifting);
    void Update();

private:
    void post(const std::string& suffix);
    void stop(const std::string& suffix);
    void rtpc(const char* name, float value);
};
