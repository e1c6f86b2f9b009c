/*
 * Advances a one-dimensional vehicle model by one time step per Update call. Update stores the
 * inputs, then ApplyForces turns them into a net force, a new speed and a gear, and writes the
 * result into the output record that callers share. Revolutions are derived from speed and gear
 * ratio, so a gear change alters them at once.
 */
#include "audio/physics_simulator.h"

#include <algorithm>

namespace Sorvane {

void VehiclePhysicsControlData::SetGearRatio(int i, float value) {
    if (i >= 0 && i < KMaxNumberOfGear) GearRatios[static_cast<size_t>(i)] = value;
}

float VehiclePhysicsControlData::GetGearRatio(int i) const {
    return i >= 0 && i < KMaxNumberOfGear ? GearRatios[static_cast<size_t>(i)] : 0.f;
}

PhysicsSimulator::PhysicsSimulator(std::shared_ptr<VehiclePhysicsControlData> param)
    : m_VehiclePhysicsControlData(param ? std::move(param) : std::make_shared<VehiclePhysicsControlData>()),
      m_PhysicsParams(std::make_shared<PhysicsOutputParameters>()) {}

// Puts a new record in place and leaves the old one untouched, so a caller that kept the earlier
// pointer must fetch the new one from Update. The stored inputs and the control data stay.
void PhysicsSimulator::Reset() {
    m_ElapsedTime = 0;
    m_PhysicsParams = std::make_shared<PhysicsOutputParameters>();
}

std::shared_ptr<PhysicsOutputParameters> PhysicsSimulator::Update(const PhysicsUpdateParams& param, float deltaTime) {
    SmoothInputs(param);
    m_ElapsedTime += deltaTime;
    ApplyForces(deltaTime);
    return m_PhysicsParams;
}

// Gears count from 1 and the table from 0: gear 1 reads index 0, which is 3.5 by default.
float PhysicsSimulator::ratio(int gear) const { return m_VehiclePhysicsControlData->GetGearRatio(gear - 1); }

float PhysicsSimulator::GetDownShiftRPM(float velocity, int gear) const {
    if (gear < 2 || m_PhysicsParams->Gear < 2) return 0;
    return ratio(gear - 1) * velocity / KEngineGearRatio;
}

// With the default data, full throttle from rest in gear 1 gives 2500 x 3.5 = 8750, less 900
// friction, so 7850 / 900 = 8.72 speed units per second. Weight is a divisor and must not be zero.
void PhysicsSimulator::ApplyForces(float deltaTime) {
    const VehiclePhysicsControlData& c = *m_VehiclePhysicsControlData;
    PhysicsOutputParameters& out = *m_PhysicsParams;
    const float v = out.Velocity;
    int g = out.Gear;

    out.Throttle = m_UpdateParams.Throttle * (1 - m_UpdateParams.Break);
    float engineForce = out.Throttle * c.EngineTorque * ratio(g);
    float brakeForce = m_UpdateParams.Break * c.BreakingHorsePower;
    float wind = kWindResistancePerVelocity * v * v;
    float friction = kFrictionResistance * c.Weight;
    float net = engineForce - brakeForce - wind - friction;
    // Friction and brake act even at rest, so the clamp keeps them from pushing the vehicle
    // backwards.
    float v2 = std::max(v + net / c.Weight * deltaTime, 0.f);
    float r = v2 * ratio(g) / KEngineGearRatio;

    // At speed 14, gear 1 gives 0.98 and shifts up, and gear 2 then gives 0.56. The way back needs
    // a speed below 13.43 (0.94 x 50 / 3.5), and this gap stops the gears from flickering. A step
    // shifts up by one gear at most.
    if (r > KUpShiftingRPM && g != KMaxNumberOfGear) {
        ++g;
        r = v2 * ratio(g) / KEngineGearRatio;
    }
    // The down-shift test reads the current gear: it must see an up-shift of this step, or
    // every shift from 1 to 2 would be undone at once.
    out.Gear = g;
    if (g >= 2 && GetDownShiftRPM(v2, g) < KDownShiftRPM) {
        --g;
        r = v2 * ratio(g) / KEngineGearRatio;
        out.Gear = g;
    }
    // Throttle and gear are already stored by now; only the new speed and revolutions are dropped.
    if (r > 1.0f && g == KMaxNumberOfGear) return;  // limiter: speed and revolutions stay
    out.Velocity = v2;
    out.Rpm = r;
}

}  // namespace Sorvane
