// lua::Looper: the component that gives scripts their frame steps and runs their coroutines.
//
// attach(vm) registers, in that VM, the class "Looper" (static `instance`; events OnUpdate and
// OnLateUpdate with (deltaTime, unscaledDeltaTime), OnFixedUpdate with (fixedDeltaTime)) and the
// globals
//   StartCoroutine(fn, ...)      runs fn(...) as a Lua thread driven by an engine routine on this
//                                component; stopped with it
//   WaitForEndOfFrame(), WaitForSecondsRealtime(s), WaitForFixedUpdate(), WaitUntil(fn)
// Inside a coroutine, coroutine.yield() waits for the next frame, yield(s) for s scaled seconds,
// yield(box) for what the box says, and yield(op) for an engine.AsyncOperation. The VM's life is
// checked before every resume, so nothing resumes on a closed VM. A script error ends its
// coroutine with one error line. Main thread only.
#pragma once

#include <memory>

#include "platform/engine/component.h"
#include "platform/lua/life.h"
#include "platform/runtime/event.h"

namespace lua {

class Vm;
class Ref;

class Looper : public engine::Component {
public:
    void attach(Vm& vm);

    engine::Event<float, float> OnUpdate;
    engine::Event<float, float> OnLateUpdate;
    engine::Event<float> OnFixedUpdate;

    // Fixed steps run so far (WaitForFixedUpdate waits for the next one).
    long long fixedSteps() const { return fixedSteps_; }

    // Starts the function at the top of L's stack below its n arguments (all popped).
    void startCoroutine(lua_State* L, int nargs);
    // The thread a coroutine's resume comes from: the starting script's during its first run,
    // none when the frame loop resumes it.
    lua_State* resumer() const { return resumer_; }

protected:
    void update() override;
    void lateUpdate() override;
    void fixedUpdate() override;

private:
    std::shared_ptr<Life> life_;
    long long fixedSteps_ = 0;
    lua_State* resumer_ = nullptr;
};

}  // namespace lua
