/*
 * Keeps subscriptions as integer handles in one shared state: event name to handles, handle to
 * bound method, listener to handles. Firing walks a copy of the name's handles and calls those
 * still bound. Removal drops only the binding, and the name's list is pruned by a later firing
 * that meets the dead handle.
 */
#include "foundation/logic_event.h"

#include <cstdlib>
#include <typeinfo>

#include <cxxabi.h>

#include "foundation/tdebug.h"

LogicEvent::State& LogicEvent::state() {
    static State* s = new State;
    return *s;
}

LogicEventTarget::~LogicEventTarget() { LogicEvent::remove(this); }

std::string LogicEventTarget::logicEventText() const {
    const char* raw = typeid(*this).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(raw, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : raw;
    std::free(demangled);
    std::string out;
    // Turns each "::" into a dot, so "a::B" becomes "a.B".
    for (size_t i = 0; i < name.size(); ++i) {
        if (name[i] == ':' && i + 1 < name.size() && name[i + 1] == ':') {
            out += '.';
            ++i;
        } else {
            out += name[i];
        }
    }
    return out;
}

EventMethod::EventMethod(LogicEventTarget* t, const std::string& methodName) : target(t) {
    if (target) {
        // Only the first table is the target's own class; there private and protected entries
        // match. In base tables only protected ones do, so a base class's private operation is not
        // found.
        bool own = true;
        for (const LogicMethodTable* table = &target->logicMethods(); table && !method;
             table = table->base, own = false) {
            for (const auto& m : table->methods) {
                bool visible = own ? m.access != MethodAccess::Public : m.access == MethodAccess::Protected;
                if (visible && m.name == methodName) {
                    // Points into the class's table, which must therefore outlive the subscription
                    // and keep its entries in place.
                    method = &m;
                    break;
                }
            }
        }
    }
    if (!method) TDebug::logError("method is null:{0}", methodName);
}

void EventMethod::call(const engine::ValueList& args) const {
    if (!method || !target) {
        TDebug::logError("method is null:{0}", target ? target->logicEventText() : std::string());
        return;
    }
    method->invoke(*target, args);
}

int LogicEvent::add(const std::string& evtName, LogicEventTarget* target, const std::string& method) {
    auto& [evtHandleSeed, evtNameMap, evtMap, evtObjMap] = state();
    int handle = evtHandleSeed;
    // A name that did not resolve still gets a handle; each firing then logs an error instead of
    // calling.
    evtMap[handle] = std::make_shared<EventMethod>(target, method);
    evtNameMap[evtName].push_back(handle);
    evtObjMap[target].push_back(handle);
    ++evtHandleSeed;
    return handle;
}

// The handle stays in the name and listener lists. That does no harm, because the seed only grows
// and erasing an absent handle does nothing.
void LogicEvent::remove(int evt) { state().evtMap.erase(evt); }

void LogicEvent::remove(LogicEventTarget* target) {
    auto& evtMap = state().evtMap;
    auto& evtObjMap = state().evtObjMap;
    auto it = evtObjMap.find(target);
    if (it == evtObjMap.end()) return;
    for (int h : it->second) evtMap.erase(h);
    evtObjMap.erase(it);
}

void LogicEvent::fire(const std::string& evtName, const engine::ValueList& args) {
    auto& evtNameMap = state().evtNameMap;
    auto& evtMap = state().evtMap;
    auto it = evtNameMap.find(evtName);
    if (it == evtNameMap.end()) return;
    // The handles of the moment: listeners added meanwhile wait for the next firing, and a
    // nested firing that prunes the list cannot shift this one.
    const std::vector<int> handles = it->second;
    std::vector<int> dead;
    for (int h : handles) {
        // Checked just before each call: if handle 1's listener removes handle 2, then 2 is
        // skipped in this same firing.
        auto m = evtMap.find(h);
        if (m == evtMap.end()) {
            dead.push_back(h);
            continue;
        }
        std::shared_ptr<EventMethod> method = m->second;  // stays valid if the listener removes itself
        method->call(args);
    }
    if (dead.empty()) return;
    // Looked up again because a listener may have subscribed to a new name, and a rehash would
    // have invalidated the iterator.
    auto& list = evtNameMap[evtName];
    for (int h : dead) std::erase(list, h);
}

void LogicEvent::fire2Lua(const std::string& evtName, const engine::ValueList& args) {
    engine::ValueList all;
    all.reserve(args.size() + 1);
    all.emplace_back(evtName);
    all.insert(all.end(), args.begin(), args.end());
    fire("on_LuaEvent", all);
}
