/*
 * Holds a list of script functions and walks it once per frame, passing one shared time reading to
 * every entry. Each entry decides by its own interval whether it is due. Entries are shared
 * pointers, so one being called outlives its removal from the list.
 */
#include "script/lua_updator.h"

#include "platform/engine/time.h"
#include "platform/lua/class.h"

engine::Ref<LuaUpdator> LuaUpdator::instance;

void LuaUpdator::UpdateFunction::update(double time) {
    // With interval 0.5 and a last call at 10.0, a frame at 10.4 is skipped and one at 10.7 calls.
    // The next call is then due at 11.2, because the interval counts from the actual call, not
    // from the planned 10.5.
    if (time < callingTime + fixedTimeUpdate) return;
    // Stamped before the call, so a function that raises an error still waits out its interval.
    callingTime = time;
    if (!function.empty()) function.call<void>();
}

void LuaUpdator::addUpdator(const lua::Function& func, float timeElasped) {
    // The first registration wins: adding the same name again changes neither function nor
    // interval.
    if (getUpdator(func.name())) return;
    auto entry = std::make_shared<UpdateFunction>();
    entry->functionName = func.name();
    entry->function = func;
    entry->fixedTimeUpdate = timeElasped;
    entry->callingTime = 0;
    updators_.push_back(std::move(entry));
}

void LuaUpdator::removeUpdator(const lua::Function& function) {
    auto entry = getUpdator(function.name());
    if (!entry) return;
    for (auto it = updators_.begin(); it != updators_.end(); ++it)
        if (*it == entry) {
            updators_.erase(it);
            return;
        }
}

void LuaUpdator::clearAll() { updators_.clear(); }

std::shared_ptr<LuaUpdator::UpdateFunction> LuaUpdator::getUpdator(const std::optional<std::string>& function) const {
    for (const auto& e : updators_)
        if (e->functionName == function) return e;
    return nullptr;
}

void LuaUpdator::awake() { instance = this; }

void LuaUpdator::onDestroy() {
    // A component that has already been replaced as instance must not clear its successor.
    if (instance.get() == this) instance = nullptr;
}

void LuaUpdator::update() {
    double time = engine::Time::realtimeSinceStartup();
    // Index and size are read afresh each round because a call may grow the vector, which would
    // invalidate iterators. An entry added during the walk is reached in the same frame.
    for (size_t i = 0; i < updators_.size(); ++i) {
        auto entry = updators_[i];  // held: the call may remove it or clear the list
        entry->update(time);
    }
}

void LuaUpdator::luaRegister(const lua::Module& global) {
    lua::Class<LuaUpdator>(global, "LuaUpdator")
        .method("addUpdator", &LuaUpdator::addUpdator)
        .method("removeUpdator", &LuaUpdator::removeUpdator)
        .method("clearAll", &LuaUpdator::clearAll)
        .staticProperty(
            "instance", [] { return LuaUpdator::instance; },
            [](engine::Ref<LuaUpdator> u) { LuaUpdator::instance = u; })
        .eq();
}
