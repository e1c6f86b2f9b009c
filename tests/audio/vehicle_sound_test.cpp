/*
 * Checks the vehicle simulation and the sounds driven by such values, each on its own. The
 * simulator tests set gear, velocity and rpm by hand, run one step of 0.1 seconds and compare the
 * result with worked numbers. The sound tests set the fields of a vehicle sound directly and read
 * the events, parameters and switches that reach the engine for the car.
 */
#include "audio/vehicle_sound.h"

#include "audio/physics_simulator.h"
#include "audio/sound_object.h"
#include "audio_fixture.h"

namespace {

using namespace Sorvane;

// In first gear rpm is 0.07 times velocity, in second 0.04 times. The up-shift row ends at
// 14.6719, which would be about 1.03 in first gear and is 0.586876 in second. With throttle and
// brake both at half the reported throttle is 0.25, so the brake scales it down.
TEST(PhysicsSimulator, StepTable) {
    struct Row {
        const char* what;
        int gear;
        float velocity, rpm, throttle, brake;
        bool reset;
        float wantVelocity, wantRpm;
        int wantGear;
        float wantThrottle;
    } rows[] = {
        {"from a reset, full throttle", 1, 0, 0, 1, 0, true, 0.87222f, 0.061056f, 1, 1},
        {"without a reset", 1, 0, 0, 1, 0, false, 0.87222f, 0.061056f, 1, 1},
        {"up-shift 1 to 2 holds", 1, 13.8f, 0.9f, 1, 0, false, 14.67190f, 0.586876f, 2, 1},
        {"full brake in 2 keeps the gear", 2, 20, 0.8f, 0, 1, false, 19.23267f, 0.769307f, 2, 0},
        {"limiter in top gear", 4, 72, 0.95f, 1, 0, false, 72, 0.95f, 5, 1},
        {"half throttle, half brake", 1, 0, 0, 0.5f, 0.5f, false, 0, 0, 1, 0.25f},
        {"down-shift when slow", 3, 10, 0.3f, 0, 1, false, 9.23317f, 0.369327f, 2, 0},
    };
    for (const Row& r : rows) {
        PhysicsSimulator sim(std::make_shared<VehiclePhysicsControlData>());
        // Reset puts the gear back to 1, so it must run before the row's values are written. The
        // first two rows expect the same result, which shows that a new simulator works without
        // it.
        if (r.reset) sim.Reset();
        sim.m_PhysicsParams->Gear = r.gear;
        sim.m_PhysicsParams->Velocity = r.velocity;
        sim.m_PhysicsParams->Rpm = r.rpm;
        auto out = sim.Update({r.throttle, r.brake}, 0.1f);
        // Update hands back the simulator's own record, not a copy, so a later step changes what
        // the caller holds.
        ASSERT_EQ(out, sim.m_PhysicsParams) << r.what;
        EXPECT_NEAR(out->Velocity, r.wantVelocity, 1e-4f) << r.what;
        EXPECT_NEAR(out->Rpm, r.wantRpm, 1e-5f) << r.what;
        EXPECT_EQ(out->Gear, r.wantGear) << r.what;
        EXPECT_FLOAT_EQ(out->Throttle, r.wantThrottle) << r.what;
        EXPECT_FLOAT_EQ(sim.m_ElapsedTime, 0.1f);
    }
}

TEST(PhysicsSimulator, GearRatioBoundsAndDownShiftRevolutions) {
    VehiclePhysicsControlData data;
    // Indexes run from 0 to 4. Writes outside are dropped and reads outside give 0.
    data.SetGearRatio(-1, 9);
    data.SetGearRatio(5, 9);
    data.SetGearRatio(4, 0.8f);
    EXPECT_EQ(data.GetGearRatio(-1), 0.f);
    EXPECT_EQ(data.GetGearRatio(5), 0.f);
    EXPECT_EQ(data.GetGearRatio(0), 3.5f);
    EXPECT_EQ(data.GetGearRatio(4), 0.8f);

    PhysicsSimulator sim(std::make_shared<VehiclePhysicsControlData>());
    // Only a shift down by exactly one gear gives a value: from 3 to 2 works, while 1 to 2 and 3
    // to 1 give 0. The value 1.4 is 20 times 0.07.
    EXPECT_EQ(sim.GetDownShiftRPM(20, 2), 0.f);  // current gear 1
    sim.m_PhysicsParams->Gear = 3;
    EXPECT_EQ(sim.GetDownShiftRPM(20, 1), 0.f);
    EXPECT_FLOAT_EQ(sim.GetDownShiftRPM(20, 2), 1.4f);
    sim.Reset();
    EXPECT_EQ(sim.m_PhysicsParams->Gear, 1);
}

class VehicleSoundTest : public AudioFixture {
protected:
    VehicleSoundTest() {
        car = engine::GameObject::create("Car");
        car->addComponent<SoundObject>();
        engine.clearCalls();
    }
    engine::GameObject* car = nullptr;
};

// The limits belong to the larger size: 0.2 is already medium and 0.7 is hard. A negative impulse
// also counts as hard, while 0 is small, and the impulse is sent on unchanged, sign included.
TEST_F(VehicleSoundTest, CollisionSizes) {
    VehicleSound buggy(car, VehicleType::Buggy);
    struct Row {
        float impulse;
        const char* event;
    } rows[] = {
        {0.2f, "Buggy_Collide_Side_Medium"}, {0.19999f, "Buggy_Collide_Side_Small"}, {0.7f, "Buggy_Collide_Side_Hard"},
        {-0.1f, "Buggy_Collide_Side_Hard"},  {0.f, "Buggy_Collide_Side_Small"},
    };
    for (const Row& r : rows) {
        buggy.Collide(r.impulse, GroundTextureType::Road, VehicleCollideType::Side);
        EXPECT_EQ(last()->eventName, r.event) << r.impulse;
        EXPECT_EQ(engine.rtpc("Impulse", car), r.impulse);
    }
    EXPECT_EQ(engine.switchValue("CollisionTexture", car), engine::sound::hashName("Road"));
}

TEST_F(VehicleSoundTest, EngineEventsAndParameters) {
    VehicleSound motor(car, VehicleType::Motor);
    EXPECT_EQ(motor.Gear, 1);
    motor.PlayEngine();
    EXPECT_EQ(last()->eventName, "Motor_Engine");
    EXPECT_TRUE(motor.EnginePlaying());
    motor.Throttle = 0.5f;
    motor.RPM = 0.25f;
    motor.Gear = 3;
    motor.Velocity = 12;
    // Leaves only the calls of the next update in the log, so their order can be compared as a
    // whole.
    engine.clearCalls();
    motor.Update();
    std::vector<std::string> order;
    // Cuts at the first comma, which keeps the function and parameter name and drops object and
    // value.
    for (const auto& c : engine.calls()) order.push_back(c.substr(0, c.find(',')));
    EXPECT_EQ(order, (std::vector<std::string>{"SetRTPCValue(REV_Throttle", "SetRTPCValue(REV_RPM",
                                               "SetRTPCValue(REV_Gear", "SetRTPCValue(REV_Velocity"}));
    EXPECT_EQ(engine.rtpc("REV_Gear", car), 3.f);

    motor.StopEngine();
    // The stopped engine sound stays first in the list, and the flameout is posted after it as a
    // sound of its own.
    EXPECT_TRUE(engine.playing().front().stopped);
    EXPECT_EQ(engine.playing().front().stopFadeMs, 300);
    EXPECT_EQ(last()->eventName, "Motor_Flameout");
    EXPECT_FALSE(motor.EnginePlaying());
    motor.SetShiftingOnoff(true);
    EXPECT_EQ(engine.rtpc("REV_EnableShifting", car), 1.f);
    motor.PlayHorn();
    EXPECT_EQ(last()->eventName, "Motor_Horn");
}

}  // namespace
