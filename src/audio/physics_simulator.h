// Sorvane::PhysicsSimulator: a small engine model that turns throttle and brake into speed,
// normalised revolutions (1.0: the limit in top gear) and an automatic choice of five gears.
// Arithmetic in float. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

namespace Sorvane {

class VehiclePhysicsControlData {
public:
    static constexpr int KMaxNumberOfGear = 5;
    float Weight = 900;
    float EngineTorque = 2500;
    float BreakingHorsePower = 6000;  // the brake's force at full brake
    std::array<float, 5> GearRatios{3.5f, 2.0f, 1.4f, 1.0f, 0.7f};

    // i is 0..4 for gears 1..5; outside that the set does nothing and the get gives 0.
    void SetGearRatio(int i, float value);
    float GetGearRatio(int i) const;
};

struct PhysicsUpdateParams {
    float Throttle = 0;  // 0..1
    float Break = 0;     // the brake, 0..1
};

struct PhysicsOutputParameters {
    float Rpm = 0;
    float Throttle = 0;
    std::int32_t Gear = 1;
    float Velocity = 0;  // never negative
};

class PhysicsSimulator {
public:
    static constexpr int KMaxNumberOfGear = 5;
    static constexpr float KEngineGearRatio = 50.0f;
    static constexpr float kWindResistancePerVelocity = 0.015f;
    static constexpr float kFrictionResistance = 1.0f;
    static constexpr float KUpShiftingRPM = 0.97f;
    static constexpr float KDownShiftRPM = 0.94f;

    // The output record exists from here on, so an Update before Reset has one to work on.
    explicit PhysicsSimulator(std::shared_ptr<VehiclePhysicsControlData> param);

    // Standing still in gear 1, with a new output record.
    void Reset();
    // Returns the output record (the same object until the next Reset).
    std::shared_ptr<PhysicsOutputParameters> Update(const PhysicsUpdateParams& param, float deltaTime);
    void SmoothInputs(const PhysicsUpdateParams& param) { m_UpdateParams = param; }
    void ApplyForces(float deltaTime);
    // The revolutions one gear lower; 0 when gear or the current gear is below 2.
    float GetDownShiftRPM(float velocity, int gear) const;

    std::shared_ptr<VehiclePhysicsControlData> m_VehiclePhysicsControlData;
    PhysicsUpdateParams m_UpdateParams;
    std::shared_ptr<PhysicsOutputParameters> m_PhysicsParams;
    float m_ElapsedTime = 0;

private:
    float ratio(int gear) const;
};

}  // namespace Sorvane
