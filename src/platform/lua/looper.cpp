/*
 * Connects Lua coroutines to the engine's routines, and frame callbacks to script events. Starting
 * a coroutine moves the function and its arguments onto a new Lua thread, then launches an engine
 * routine that loops: resume the thread, read the first value it yielded, co_await the matching
 * engine wait. The shared life tells the routine after each wait whether the thread may still be
 * touched. attach has to run before a coroutine can start, because it stores that life.
 */
#include "platform/lua/looper.h"

#include <string>

#include "platform/engine/async_operation.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/lua/class.h"
#include "platform/lua/guard.h"
#include "platform/lua/ref.h"
#include "platform/lua/vm.h"

namespace lua {

namespace {

// What a coroutine yielded, when not nil or a number.
struct WaitBox {
    enum Kind { EndOfFrame, Realtime, FixedStep, Until } kind = EndOfFrame;
    float seconds = 0;
    Function predicate;
};

// Follows Lua's own rule: nil and false fail, while the number 0 passes.
bool truthy(const engine::Value& v) { return !v.isNil() && !(v.is<bool>() && !v.as<bool>()); }

// The error object's text (its __tostring, if it has one) with the coroutine's traceback.
std::string errorText(lua_State* co) {
    const char* msg = luaL_tolstring(co, -1, nullptr);  // err msg
    luaL_traceback(co, co, msg, 0);                     // err msg trace
    std::string text = lua_tostring(co, -1);
    lua_pop(co, 2);  // err
    return text;
}

// Parameters are taken by value so they live in the routine's frame: thread anchors co against
// garbage collection until the routine ends, and life can still be read after the VM closes.
engine::Routine drive(std::shared_ptr<Life> life, Ref thread, lua_State* co, int nargs, Looper* looper) {
    bool failed = false;
    for (;;) {
        if (!life->open) co_return;
        int nres = 0;
        int status;
        {
            // Resumed from the script that started it, Lua's C-stack limit spans both.
            Entry entry(*life);
            status = lua_resume(co, looper->resumer(), nargs, &nres);
        }
        // Arguments go in with the first resume alone; afterwards yield returns nothing to the
        // script.
        nargs = 0;
        if (status == LUA_OK) co_return;
        if (status != LUA_YIELD) {
            engine::Log::error("coroutine error: " + errorText(co));
            co_return;
        }
        int top = lua_gettop(co);
        // Yielded values sit on top of the stack: with top 3 and nres 2, first is 2. Further
        // values are ignored.
        int first = top - nres + 1;
        if (nres == 0 || lua_isnil(co, first)) {
            lua_settop(co, 0);
            co_await engine::NextFrame{};
            continue;
        }
        if (lua_type(co, first) == LUA_TNUMBER) {
            float s = static_cast<float>(lua_tonumber(co, first));
            lua_settop(co, 0);
            co_await engine::WaitForSeconds{s};
            continue;
        }
        Registry& reg = registry(co);
        if (const ClassInfo* op = reg.find<engine::AsyncOperation>(); op && isBox(co, first, op)) {
            Box* b = toBox(co, first);
            // The owner is copied before the stack is cleared, because afterwards Lua may collect
            // the box. A box that is dead or has no owner leaves p null and falls through to the
            // one-frame wait at the end of the loop.
            auto keep = b->live() ? b->keep : nullptr;
            auto* p = keep ? static_cast<engine::AsyncOperation*>(checkBox(co, first, op, "")) : nullptr;
            lua_settop(co, 0);
            if (p) {
                // Awaitables with non-trivial members stay named: GCC 12 frees such
                // temporaries of a co_await twice.
                std::shared_ptr<engine::AsyncOperation> awaited(keep, p);
                co_await awaited;
                continue;
            }
        } else if (const ClassInfo* w = reg.find<WaitBox>(); w && isBox(co, first, w)) {
            WaitBox box = *static_cast<WaitBox*>(checkBox(co, first, w, ""));
            lua_settop(co, 0);
            switch (box.kind) {
                case WaitBox::EndOfFrame: co_await engine::EndOfFrame{}; break;
                case WaitBox::Realtime: co_await engine::WaitForSecondsRealtime{box.seconds}; break;
                case WaitBox::FixedStep: {
                    long long start = looper->fixedSteps();
                    // With start at 7 the wait ends once the count reaches 8. A closed VM ends it
                    // too, and the check at the top of the loop then returns.
                    engine::WaitUntil next{[&] { return !life->open || looper->fixedSteps() > start; }};
                    co_await next;
                    break;
                }
                case WaitBox::Until: {
                    // The lambda's references stay valid across suspension because box and failed
                    // live in the routine's frame. A throwing predicate logs, sets failed and
                    // reports done, so the routine ends without another resume.
                    engine::WaitUntil until{[&] {
                        if (!life->open || failed) return true;
                        try {
                            return truthy(box.predicate.call<engine::Value>());
                        } catch (const std::exception& e) {
                            engine::Log::error(std::string("coroutine error: ") + e.what());
                            failed = true;
                            return true;
                        }
                    }};
                    co_await until;
                    if (failed) co_return;
                    break;
                }
            }
            continue;
        }
        lua_settop(co, 0);
        co_await engine::NextFrame{};
    }
}

// For StartCoroutine(fn, a, b) the top is 3, so nargs is 2. The looper comes from the closure's
// first upvalue, set in attach.
int startCoroutineFn(lua_State* L) {
    luaL_checktype(L, 1, LUA_TFUNCTION);
    return guarded(L, [&] {
        Looper* looper = Stack<Looper*>::get(L, lua_upvalueindex(1));
        if (!looper) throw engine::InvalidOperationError("no looper");
        looper->startCoroutine(L, lua_gettop(L) - 1);
        return 0;
    });
}

}  // namespace

void Looper::startCoroutine(lua_State* L, int nargs) {
    if (!life_ || !life_->open) throw engine::InvalidOperationError("the looper has no open VM");
    lua_State* co = lua_newthread(L);
    // Anchored before the pop, which would otherwise leave the new thread open to collection.
    Ref thread(L, -1);
    lua_pop(L, 1);
    lua_xmove(L, co, nargs + 1);
    // Saved here and restored on both paths, since a coroutine's first run can itself call
    // StartCoroutine and nest.
    lua_State* outer = resumer_;
    resumer_ = L;  // the first resume runs now, inside L's call
    try {
        startRoutine(drive(life_, std::move(thread), co, nargs, this));
    } catch (...) {
        resumer_ = outer;
        throw;
    }
    resumer_ = outer;
}

void Looper::attach(Vm& vm) {
    life_ = vm.life();
    Module root(vm);
    engine::Ref<Looper> self(this);
    Class<Looper>(root, "Looper")
        .staticReadonly("instance", [self] { return self; })
        .event("OnUpdate", &Looper::OnUpdate)
        .event("OnLateUpdate", &Looper::OnLateUpdate)
        .event("OnFixedUpdate", &Looper::OnFixedUpdate);
    Class<WaitBox>(root, "");
    function(root, "WaitForEndOfFrame", [] { return WaitBox{WaitBox::EndOfFrame, 0, {}}; });
    function(root, "WaitForSecondsRealtime", [](float s) { return WaitBox{WaitBox::Realtime, s, {}}; });
    function(root, "WaitForFixedUpdate", [] { return WaitBox{WaitBox::FixedStep, 0, {}}; });
    function(root, "WaitUntil", [](Function f) {
        if (f.empty()) throw TypeError("WaitUntil needs a function");
        return WaitBox{WaitBox::Until, 0, std::move(f)};
    });
    lua_State* L = vm.state();
    Stack<Looper*>::push(L, this);
    lua_pushcclosure(L, startCoroutineFn, 1);
    lua_setglobal(L, "StartCoroutine");
}

void Looper::update() { OnUpdate(engine::Time::deltaTime(), engine::Time::unscaledDeltaTime()); }
void Looper::lateUpdate() { OnLateUpdate(engine::Time::deltaTime(), engine::Time::unscaledDeltaTime()); }
void Looper::fixedUpdate() {
    // Counted before the event fires: a coroutine started by step 5's handler records 5 and waits
    // for step 6.
    ++fixedSteps_;
    OnFixedUpdate(engine::Time::fixedDeltaTime());
}

}  // namespace lua
