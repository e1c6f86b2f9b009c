/*
 * Checks calls scheduled by method name on a component: when they run, in what order, and what
 * cancels them. Callers register their methods in a table, callLater queues a name with a delay,
 * and World::step runs what is due. Each call writes its tag and mostly its frame to one shared
 * list, which the tests compare with the expected order. Delayed destruction of objects and
 * components is checked on the same clock.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/engine/world.h"

using ::testing::ElementsAre;
using namespace engine;

namespace {

// Shared by the callers of a test, so that the order across objects shows. It outlives a test, so
// it is cleared before calls are made.
std::vector<std::string> g_calls;

struct Caller : Component {
    std::string tag = "a";
    void Ping() { g_calls.push_back(tag + ".Ping@" + std::to_string(Time::frameCount())); }
    void Pong() { g_calls.push_back(tag + ".Pong@" + std::to_string(Time::frameCount())); }
    void Again() {
        g_calls.push_back(tag + ".Again@" + std::to_string(Time::frameCount()));
        // Schedules from inside a running call: even with delay 0 the new call waits for the next
        // frame.
        callLater("Ping", 0);
    }
    void Count(int n) { g_calls.push_back(tag + ".Count" + std::to_string(n)); }
    // Names are found through this table, so a method left out of it cannot be scheduled. It
    // starts from a copy of the base table and is built once, on first use.
    const MethodTable& methods() const override {
        static const MethodTable table = MethodTable(Component::methods())
                                             .add("Ping", &Caller::Ping)
                                             .add("Pong", &Caller::Pong)
                                             .add("Again", &Caller::Again)
                                             .add("Count", &Caller::Count);
        return table;
    }
};

class DelayedCallTest : public ::testing::Test {
protected:
    DelayedCallTest() {
        g_calls.clear();
        a = GameObject::create("a")->addComponent<Caller>();
        b = GameObject::create("b")->addComponent<Caller>();
        b->tag = "b";
    }
    World world;
    Caller* a = nullptr;
    Caller* b = nullptr;
};

TEST_F(DelayedCallTest, RunInDueOrderOnTheScaledClock) {
    a->callLater("Pong", 0.25f);
    b->callLater("Ping", 0.1f);
    a->callLater("Ping", 0.1f);  // same due time: in order of scheduling
    a->callLater("Again", 0);
    EXPECT_TRUE(a->isCallPending("Pong"));
    EXPECT_FALSE(b->isCallPending("Pong"));
    Time::setTimeScale(0.5f);
    for (int i = 0; i < 6; ++i) world.step(0.1);  // scaled 0.05 a frame
    // Again runs at frame 1 and queues a Ping due at 0.05, which comes before the two due at 0.1.
    // Pong, due at 0.25, needs five frames of 0.05.
    EXPECT_THAT(g_calls, ElementsAre("a.Again@1", "a.Ping@2", "b.Ping@2", "a.Ping@2", "a.Pong@5"));
    EXPECT_FALSE(a->isCallPending("Pong"));
}

TEST(DelayedCallCancelTest, CancelsAndLifecycle) {
    struct Case {
        const char* what;
        // Applied to x after the calls are queued and before the frame that would run them; y
        // shows that other objects keep their calls.
        std::function<void(Caller*)> act;
        std::vector<std::string> want;
    } cases[] = {
        {"cancel one name", [](Caller* x) { x->cancelCall("Ping"); }, {"x.Pong@1", "y.Ping@1"}},
        {"cancel the later name", [](Caller* x) { x->cancelCall("Pong"); }, {"x.Ping@1", "y.Ping@1"}},
        {"cancel one, schedule again",
         [](Caller* x) {
             x->cancelCall("Ping");
             // Scheduled without an argument, so the int parameter arrives as 0 and the entry
             // reads Count0.
             x->callLater("Count", 0);
             if (!x->isCallPending("Pong")) g_calls.push_back("Pong lost");
         },
         {"x.Pong@1", "y.Ping@1", "x.Count0"}},
        {"cancel all of one", [](Caller* x) { x->cancelCalls(); }, {"y.Ping@1"}},
        {"disable keeps", [](Caller* x) { x->setEnabled(false); }, {"x.Ping@1", "x.Pong@1", "y.Ping@1"}},
        {"deactivate keeps",
         [](Caller* x) { x->gameObject()->setActive(false); },
         {"x.Ping@1", "x.Pong@1", "y.Ping@1"}},
        {"destroy cancels", [](Caller* x) { destroyNow(x->gameObject()); }, {"y.Ping@1"}},
        {"destroy component cancels", [](Caller* x) { destroyNow(x); }, {"y.Ping@1"}},
    };
    for (auto& c : cases) {
        // A new world for each case, so no queued call carries over to the next.
        World w;
        g_calls.clear();
        auto* x = GameObject::create("x")->addComponent<Caller>();
        auto* y = GameObject::create("y")->addComponent<Caller>();
        x->tag = "x";
        y->tag = "y";
        x->callLater("Ping", 0);
        x->callLater("Pong", 0);
        y->callLater("Ping", 0);
        c.act(x);
        w.step(0.1);
        EXPECT_EQ(g_calls, c.want) << c.what;
    }
}

// More distinct delays than the calls of one delay can be kept apart, calls of one delay made over
// several frames, and most of a long queue cancelled: still earliest due first, then in order of
// scheduling, and nothing cancelled runs.
TEST(DelayedCallOrderTest, ManyDelaysAndCancellationsKeepTheDueOrder) {
    World w;
    g_calls.clear();
    struct Made {
        double due;
        int order;
        std::string tag;
    };
    std::vector<Made> want;
    std::vector<Caller*> cancelled;
    int order = 0;
    auto make = [&](const std::string& tag, float delay, bool cancel) {
        auto* c = GameObject::create(tag)->addComponent<Caller>();
        c->tag = tag;
        c->callLater("Ping", delay);
        // Cancelled calls are left out of the expected list, so one that still ran would break the
        // comparison.
        if (cancel) cancelled.push_back(c);
        else want.push_back({Time::time() + static_cast<double>(delay), order, tag + ".Ping"});
        ++order;
    };
    for (int frame = 0; frame < 3; ++frame) {
        for (int i = 0; i < 50; ++i) {
            // 37 and 50 share no factor, so k takes each value from 0 to 49 once. Then k % 45 + 1
            // gives 45 different delays, with 0.1 to 0.5 s used twice.
            const int k = (i * 37) % 50;  // the delays out of order
            make("d" + std::to_string(frame) + "_" + std::to_string(k), 0.1f * static_cast<float>(k % 45 + 1), false);
        }
        // Keeps every eighth call: 5 of the 40 per frame stay and 35 are cancelled later.
        for (int i = 0; i < 40; ++i) make("l" + std::to_string(frame) + "_" + std::to_string(i), 3, i % 8 != 0);
        w.step(0.05);
    }
    // Only 0.15 s have passed, so none of these 3 s calls has run yet.
    for (Caller* c : cancelled) c->cancelCall("Ping");
    // The list was filled in order of scheduling, and a stable sort keeps that order among equal
    // due times.
    std::stable_sort(want.begin(), want.end(), [](const Made& x, const Made& y) { return x.due < y.due; });
    // Ten seconds, well past the last due time of about 4.6 s.
    for (int i = 0; i < 200; ++i) w.step(0.05);
    std::vector<std::string> ran;
    // Drops the frame number, so only the order is compared.
    for (const auto& call : g_calls) ran.push_back(call.substr(0, call.find('@')));
    std::vector<std::string> expected;
    for (const auto& m : want) expected.push_back(m.tag);
    EXPECT_EQ(ran, expected);
}

TEST_F(DelayedCallTest, UnknownNameIsLoggedAndSchedulesNothing) {
    Log::Capture log;
    a->callLater("Nope", 0);
    EXPECT_FALSE(a->isCallPending("Nope"));
    EXPECT_TRUE(log.contains("has no method 'Nope'"));
    EXPECT_FALSE(a->callMethod("Nope", 1));
    EXPECT_TRUE(a->callMethod("Count", 7));
    EXPECT_TRUE(a->callMethod("Ping", 7));  // the int is dropped
    EXPECT_THAT(g_calls, ElementsAre("a.Count7", "a.Ping@0"));
}

TEST_F(DelayedCallTest, DestroyAfterSeconds) {
    GameObject* o = GameObject::create("late");
    Ref<GameObject> ref(o);
    Ref<Component> comp(b);
    // 0.25 s is reached by the third step of 0.1 s; the component's 0.1 s is reached by the first.
    destroy(o, 0.25f);
    destroy(b, 0.1f);
    world.step(0.1);
    EXPECT_TRUE(ref);
    EXPECT_FALSE(comp);
    world.step(0.1);
    EXPECT_TRUE(ref);
    world.step(0.1);
    EXPECT_FALSE(ref);
}

}  // namespace
