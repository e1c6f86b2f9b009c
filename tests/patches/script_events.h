// Records the script events raised through LogicEvent::fire2Lua as "name(arg, ...)".
#pragma once

#include <string>
#include <vector>

#include "foundation/logic_event.h"

// Listens from construction on: the constructor registers the object under a method name, and
// logicMethods() maps that name to the private handler. Each event is kept twice, as text for
// comparing and as values for ints().
class ScriptEvents : public LogicEventTarget {
public:
    ScriptEvents() { LogicEvent::add("on_LuaEvent", this, "on_LuaEvent"); }

    std::vector<std::string> all;
    // Takes the first argument of each event with this name and skips events that carry none.
    std::vector<int> ints(const std::string& name) const {
        std::vector<int> out;
        for (const auto& [n, v] : raw)
            if (n == name && !v.empty()) out.push_back(v[0].as<int>());
        return out;
    }
    // Events of other names than the given one.
    std::vector<std::string> except(const std::string& name) const {
        std::vector<std::string> out;
        for (std::size_t i = 0; i < raw.size(); ++i)
            if (raw[i].first != name) out.push_back(all[i]);
        return out;
    }

    const LogicMethodTable& logicMethods() const override {
        static const LogicMethodTable t{
            nullptr, {logicMethod<&ScriptEvents::on_LuaEvent>("on_LuaEvent", MethodAccess::Private)}};
        return t;
    }

private:
    void on_LuaEvent(Params p) {
        std::string name = p.list.empty() ? "" : p.list[0].toString();
        // The first parameter is the event's name and the rest are its arguments. A name with 1
        // and 2 is recorded as "name(1, 2)"; an empty list gives "()" rather than reading past the
        // end.
        engine::ValueList args(p.list.begin() + (p.list.empty() ? 0 : 1), p.list.end());
        std::string text = name + "(";
        for (std::size_t i = 0; i < args.size(); ++i) text += (i ? ", " : "") + args[i].toString();
        all.push_back(text + ")");
        raw.emplace_back(name, args);
    }
    // Grows in step with all: except() relies on entry i of both being the same event.
    std::vector<std::pair<std::string, engine::ValueList>> raw;
};
