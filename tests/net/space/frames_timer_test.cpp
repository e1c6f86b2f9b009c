/*
 * Steps an engine world by hand to check two components: the frame clock, which turns real time
 * into server frame numbers, and the timer, which runs delayed callbacks. Frame numbers count from
 * a sync point, and both the point and the current number live in static state, so the fixture
 * resets them before each test. Timer callbacks run from world steps, so the tests look at the
 * list of callbacks that ran after each step.
 */
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "net/space/frames.h"
#include "net/space/timer.h"
#include "platform/engine/game_object.h"
#include "platform/engine/time.h"
#include "platform/engine/world.h"

namespace {

using namespace Morvek;
using testing::ElementsAre;

class FramesTest : public testing::Test {
protected:
    void SetUp() override {
        auto* o = engine::GameObject::create("clock");
        frames = o->addComponent<Frames>();
        // The clock's figures are static and would otherwise carry over from an earlier test.
        frames->resetSyncClock();
    }
    engine::World world;
    Frames* frames = nullptr;
};

TEST_F(FramesTest, FrameNumberFollowsRealTimeInSinglePrecision) {
    world.step(10.0);
    // From here on the number is 100 plus the whole frames elapsed since 10 seconds.
    frames->syncClock(100);
    struct Row {
        double step;
        std::uint32_t frame;
    };
    // 1.0 / (1/30f) is 29.999998: the first second gives 29 frames, not 30.
    for (const Row& r : {Row{1.0, 129}, Row{2.0, 189}}) {
        world.step(r.step);
        EXPECT_EQ(FrameTime::timeStamp, r.frame) << "after " << r.step;
    }
    EXPECT_EQ(Frames::inst.get(), frames);
}

TEST_F(FramesTest, FrameNumberIgnoresTheTimeScale) {
    world.step(1.0);
    frames->syncClock(0);
    engine::Time::setTimeScale(0.5f);
    world.step(2.0);
    // The scale is global and has to be put back for the tests that follow.
    engine::Time::setTimeScale(1.0f);
    EXPECT_EQ(FrameTime::timeStamp, 59u);  // 2 / (1/30f) = 59.999996
}

TEST_F(FramesTest, LaterSyncPointsMustPassTheCurrentFrameNumber) {
    world.step(10.0);
    frames->syncClock(100);
    world.step(1.0);  // 129
    // Equal to the current number, so it is ignored and the sync point stays at 100. The next
    // value, 130, is greater and moves the point to 11 seconds.
    frames->syncClock(129);
    EXPECT_EQ(FrameTime::syncClockTimeStamp, 100u);
    frames->syncClock(130);
    EXPECT_EQ(FrameTime::syncClockTimeStamp, 130u);
    EXPECT_FLOAT_EQ(FrameTime::syncClockTime, 11.0f);
    world.step(0.5);
    // Half a second is just under 15 frames, so 130 + 14.
    EXPECT_EQ(FrameTime::timeStamp, 144u);

    frames->resetSyncClock();
    EXPECT_FALSE(frames->isSyncClock);
    EXPECT_EQ(FrameTime::timeStamp, 0u);
    EXPECT_EQ(FrameTime::syncClockTimeStamp, 0u);
    frames->syncClock(3);  // anything is accepted after a reset
    EXPECT_EQ(FrameTime::syncClockTimeStamp, 3u);
}

TEST_F(FramesTest, ConversionsBetweenStampsAndSeconds) {
    world.step(1.0);
    frames->syncClock(300);
    // The result counts from the sync point: 30 frames are 1 second. Measured from the start of
    // the world it would be 2.
    EXPECT_FLOAT_EQ(FrameTime::getTimeByTimeStamp(330), 1.0f);
    // A stamp before the sync point wraps around.
    EXPECT_FLOAT_EQ(FrameTime::getTimeByTimeStamp(299), FrameTime::fixedDeltaTime * 4294967295.0f);
    EXPECT_FLOAT_EQ(FrameTime::getTimeStampByTime(1.0f), 330.0f);
}

class TimerTest : public testing::Test {
protected:
    void SetUp() override { timer = engine::GameObject::create("timer")->addComponent<Timer>(); }
    engine::World world;
    Timer* timer = nullptr;
    std::vector<std::string> ran;
};

TEST_F(TimerTest, CallsRunOnceAfterTheirDueTime) {
    world.step(1.0);
    const int zero = timer->delayCall([&] { ran.push_back("zero"); }, 0);
    EXPECT_EQ(zero, 1);
    EXPECT_TRUE(ran.empty());  // never within delayCall
    // Due at 1.5. The steps reach 1.25 and 1.5 exactly in binary, so the "not yet" case truly
    // tests equality.
    const int later = timer->delayCall([&] { ran.push_back("later"); }, 0.5f);
    EXPECT_EQ(later, 2);
    world.step(0.25);
    EXPECT_THAT(ran, ElementsAre("zero"));
    world.step(0.25);  // due exactly now: not yet
    EXPECT_THAT(ran, ElementsAre("zero"));
    world.step(0.01);
    EXPECT_THAT(ran, ElementsAre("zero", "later"));
    world.step(1.0);
    EXPECT_EQ(ran.size(), 2u);
    EXPECT_TRUE(timer->delayDic.empty());
}

TEST_F(TimerTest, RemovingAndClearing) {
    const int h = timer->delayCall([&] { ran.push_back("h"); }, 0);
    timer->removeDelayCall(h);
    // Removing a handle twice, or one that was never given out, does nothing.
    timer->removeDelayCall(h);
    timer->removeDelayCall(99);
    timer->delayCall([&] { ran.push_back("c"); }, 0);
    timer->clear();
    world.step(1.0);
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(timer->delayCall([] {}, 0), 3);  // handles are never reused
}

TEST_F(TimerTest, CallbacksMayAddAndRemoveCalls) {
    // Captured by reference and assigned only after the first callback is registered. That works
    // because callbacks wait for a step.
    int second = 0;
    timer->delayCall(
        [&] {
            ran.push_back("first");
            timer->removeDelayCall(second);  // due in the same step: does not run
            // Goes to the next step even with no delay, so a callback that re-adds itself cannot
            // loop within one step.
            timer->delayCall([&] { ran.push_back("added"); }, 0);
            timer->removeDelayCall(1);  // itself
        },
        0);
    second = timer->delayCall([&] { ran.push_back("second"); }, 0);
    timer->delayCall([&] { ran.push_back("third"); }, 0);
    world.step(0.1);
    EXPECT_THAT(ran, ElementsAre("first", "third"));
    world.step(0.1);
    EXPECT_THAT(ran, ElementsAre("first", "third", "added"));
}

TEST_F(TimerTest, DestroyingTheComponentDropsItsCalls) {
    timer->delayCall([&] { ran.push_back("x"); }, 0);
    // Destroyed before the call is due, so the step that follows has nothing to run.
    engine::destroyNow(timer);
    world.step(1.0);
    EXPECT_TRUE(ran.empty());
}

}  // namespace
