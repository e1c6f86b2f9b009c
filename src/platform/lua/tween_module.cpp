/*
 * Publishes the tween engine to scripts as the module engine.tween. registerTweenModule registers
 * the engine module first, then binds the factory functions, the Tween and Sequence classes, the
 * name tables for eases and rotate modes, and the delegate types for getters and setters. The
 * binding templates turn script arguments into C++ functions and values, and the lambdas here
 * mostly forward them to the tween functions or to the manager that is current at the time of the
 * call. A few check their input first and throw an argument error.
 */
#include "platform/lua/tween_module.h"

#include <cstdint>
#include <string>

#include "platform/engine/transform.h"
#include "platform/lua/class.h"
#include "platform/lua/engine_module.h"
#include "platform/runtime/color.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/rect.h"
#include "platform/tween/easing.h"
#include "platform/tween/tween.h"
#include "platform/ui/layout.h"

namespace lua {

namespace {

using namespace engine::tween;

// An empty type that gives Class<> something to register under; everything bound to it is static,
// so no instance is needed.
struct TweenManagerClass {};

// Registers the pair of delegate types for one value type, a getter T() and a setter void(T). With
// type "float" the names are Getter_float and Setter_float.
template <class T>
void getterAndSetter(const Module& core, const std::string& type) {
    delegate<T()>(core, "Getter_" + type);
    delegate<void(T)>(core, "Setter_" + type);
}

// Hands f back so that it can wrap an argument in place. An empty function throws here, before any
// tween is made, rather than when the tween first calls it.
template <class T>
std::function<T()> required(std::function<T()> f) {
    if (!f) throw engine::ArgumentNullError("tween getter is nil");
    return f;
}

// The ease ids and rotate modes as tables of names to values.
void enumTables(const Module& m) {
    // Creating tables and setting fields can raise Lua errors, so the whole build runs inside
    // protect. Each finished table is stored by lua_setfield, which also pops it, so the module's
    // own table is the one value left for the last pop.
    protect(m.vm().state(), [&](lua_State* L) {
        m.push(L);
        lua_createtable(L, 0, kEaseCount);
        lua_pushinteger(L, kEaseCurve);
        lua_setfield(L, -2, "Curve");
        lua_pushinteger(L, kEaseLinear);
        lua_setfield(L, -2, "Linear");
        // The ids are counted, not looked up, so the order of both lists is part of the contract
        // with setEase. An id is 2 + 3 * family position + kind position: InSine is 2, InOutSine
        // is 4, OutBack is 2 + 3 * 8 + 1 = 27, and the last, InOutBounce, is 31. Moving or
        // inserting a name shifts every id after it.
        int id = 2;
        for (const char* family :
             {"Sine", "Quad", "Cubic", "Quart", "Quint", "Expo", "Circ", "Elastic", "Back", "Bounce"})
            for (const char* kind : {"In", "Out", "InOut"}) {
                lua_pushinteger(L, id++);
                // The kind comes before the family in the name, as in "InOutSine".
                lua_setfield(L, -2, (std::string(kind) + family).c_str());
            }
        lua_setfield(L, -2, "Ease");
        lua_createtable(L, 0, 2);
        lua_pushinteger(L, static_cast<int>(RotateMode::Shortest));
        lua_setfield(L, -2, "Shortest");
        lua_pushinteger(L, static_cast<int>(RotateMode::FullTurn));
        lua_setfield(L, -2, "FullTurn");
        lua_setfield(L, -2, "RotateMode");
        lua_pop(L, 1);
    });
}

}  // namespace

void registerTweenModule(Vm& vm) {
    // The Tween class doubles as the mark that this module is already in the VM, so a repeated
    // call does nothing.
    if (isRegistered<Tween>(vm)) return;
    registerEngineModule(vm);  // the value types and transforms it tweens
    Module tw(vm, "engine.tween");
    // Functions bound under one name are overloads. Those of To differ in the target value: a
    // number fits only the float form, and a boxed vector or color only the form of its class.
    // Those of Move and Rotate differ in the number of arguments. count asks for the current
    // manager on every read, so no manager is held from registration time.
    Class<TweenManagerClass>(tw, "TweenManager")
        .staticReadonly("count", [] { return static_cast<int>(TweenManager::current().count()); })
        .staticFn("To", [](std::function<float()> get, std::function<void(float)> set, float to,
                           float d) { return tweenFloat(required(std::move(get)), std::move(set), to, d); })
        .staticFn("To", [](std::function<glm::vec2()> get, std::function<void(glm::vec2)> set, glm::vec2 to,
                           float d) { return tweenVector2(std::move(get), std::move(set), to, d); })
        .staticFn("To", [](std::function<glm::vec3()> get, std::function<void(glm::vec3)> set, glm::vec3 to,
                           float d) { return tweenVector3(std::move(get), std::move(set), to, d); })
        .staticFn("To", [](std::function<engine::Color()> get, std::function<void(engine::Color)> set, engine::Color to,
                           float d) { return tweenColor(std::move(get), std::move(set), to, d); })
        .staticFn("Move", [](engine::Transform& t, glm::vec3 to, float d) { return tweenPosition(&t, to, d); })
        .staticFn("Move", [](engine::Transform& t, glm::vec3 to, float d,
                             bool local) { return tweenPosition(&t, to, d, local); })
        .staticFn("Scale", [](engine::Transform& t, glm::vec3 to, float d) { return tweenScale(&t, to, d); })
        .staticFn("Rotate", [](engine::Transform& t, glm::vec3 to, float d) { return tweenRotation(&t, to, d); })
        .staticFn("Rotate",
                  [](engine::Transform& t, glm::vec3 to, float d, int mode) {
                      // A static_cast to an enum checks nothing, so a script's number is limited
                      // to 0 and 1 before it; 2 throws with "rotate mode 2".
                      if (mode != 0 && mode != 1)
                          throw engine::ArgumentOutOfRangeError("rotate mode " + std::to_string(mode));
                      return tweenRotation(&t, to, d, static_cast<RotateMode>(mode));
                  })
        .staticFn("Sequence", [] { return TweenManager::current().addSequence(); });
    // Setters hand the tween back, so that calls chain.
    Class<Tween>(tw, "Tween")
        .method("SetEase", [](Tween& t, int id) { return &t.setEase(id); })
        .method("SetCurve", [](Tween& t, engine::AnimationCurve c) { return &t.setCurve(std::move(c)); })
        .method("SetDelay", [](Tween& t, float s) { return &t.setDelay(s); })
        .method("SetLoops", [](Tween& t, int n) { return &t.setLoops(n); })
        .method("SetUnscaled", [](Tween& t, bool u) { return &t.setUnscaled(u); })
        .method("OnUpdate", [](Tween& t, std::function<void()> fn) { return &t.onUpdate(std::move(fn)); })
        .method("OnComplete", [](Tween& t, std::function<void()> fn) { return &t.onComplete(std::move(fn)); })
        .method("Kill", &Tween::kill)
        .readonly("active", &Tween::active)
        .readonly("completed", &Tween::completed)
        .readonly("duration", &Tween::duration)
        .readonly("ease", &Tween::ease)
        .readonly("delay", &Tween::delay)
        .readonly("loops", &Tween::loops)
        .readonly("unscaled", &Tween::unscaled)
        .readonly("completedLoops", &Tween::completedLoops);
    // Naming Tween as the base lets a sequence be used where a Tween is expected, including as the
    // argument of Append.
    Class<Sequence, Tween>(tw, "Sequence")
        .method("Append", [](Sequence& s, std::shared_ptr<Tween> t) { return &s.append(std::move(t)); })
        .method("AppendInterval", [](Sequence& s, float seconds) { return &s.appendInterval(seconds); })
        .method("AppendCallback",
                [](Sequence& s, std::function<void()> fn) {
                    // Calling an empty std::function throws, so a nil callback is refused while
                    // the script is still building the sequence, not later when its step is
                    // reached.
                    if (!fn) throw engine::ArgumentNullError("sequence callback is nil");
                    return &s.appendCallback(std::move(fn));
                })
        .readonly("stepCount", [](Sequence& s) { return static_cast<int>(s.stepCount()); });
    enumTables(tw);
    delegate<void()>(tw, "TweenCallback");

    // The delegate types sit in a child module of their own, apart from the classes scripts call.
    Module core = tw.child("core");
    getterAndSetter<float>(core, "float");
    // The name fixes the C++ width behind it: "int" and "uint" are 32 bits, "long" and "ulong" 64.
    // By the range check in Stack, 3000000000 does not fit the first but fits the other three.
    getterAndSetter<std::int32_t>(core, "int");
    getterAndSetter<std::uint32_t>(core, "uint");
    getterAndSetter<std::int64_t>(core, "long");
    getterAndSetter<std::uint64_t>(core, "ulong");
    getterAndSetter<std::string>(core, "string");
    getterAndSetter<glm::vec2>(core, "Vector2");
    getterAndSetter<glm::vec3>(core, "Vector3");
    getterAndSetter<glm::vec4>(core, "Vector4");
    getterAndSetter<glm::quat>(core, "Quaternion");
    getterAndSetter<engine::Color>(core, "Color");
    getterAndSetter<engine::Rect>(core, "Rect");
    getterAndSetter<engine::ui::RectOffset>(core, "RectOffset");
}

}  // namespace lua
