// A script host stand-in for panel tests: classes it knows (each with the functions it has),
// the objects it made with their fields, and every call and class removal in order.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/engine/log.h"
#include "ui/ui_script_host.h"

namespace ui_test {

struct FakeTable : engine::ScriptHandle {
    explicit FakeTable(std::string c) : cls(std::move(c)) {}
    std::string toString() const override { return cls; }
    bool valid() const override { return true; }
    std::vector<engine::Value> call(const std::vector<engine::Value>&) override { return {}; }
    std::string cls;
    std::map<std::string, std::weak_ptr<engine::ScriptHandle>> refs;  // weak: view and ctrl name each other
    std::map<std::string, engine::GameObject*> objects;
    std::map<std::string, engine::Transform*> transforms;
};

class FakeScriptHost : public UI::UIScriptHost {
public:
    // Classes with their functions; with anyClass every class exists with every function.
    std::map<std::string, std::set<std::string>> classes;
    bool anyClass = false;
    std::vector<std::string> calls;
    std::vector<std::string> removed;
    std::function<void(const std::string& call)> onCall;

    engine::ScriptRef getLuaTable(const std::string& c) override {
        if (!anyClass && !classes.count(c)) {
            engine::Log::error("no script class " + c);
            return nullptr;
        }
        return std::make_shared<FakeTable>(c);
    }
    void removeLuaTable(const std::string& c) override { removed.push_back(c); }
    void setField(const engine::ScriptRef& t, const std::string& k, const engine::ScriptRef& v) override {
        table(t).refs[k] = v;
    }
    void setField(const engine::ScriptRef& t, const std::string& k, engine::GameObject* v) override {
        table(t).objects[k] = v;
    }
    void setField(const engine::ScriptRef& t, const std::string& k, engine::Transform* v) override {
        table(t).transforms[k] = v;
    }
    bool call(const engine::ScriptRef& t, const std::string& fn, const engine::ScriptRef& arg) override {
        const std::string& c = table(t).cls;
        if (!anyClass && !classes[c].count(fn)) return false;
        std::string text = c + "." + fn + "(" + (arg ? arg->toString() : "nil") + ")";
        calls.push_back(text);
        if (onCall) onCall(text);
        return true;
    }

    static FakeTable& table(const engine::ScriptRef& t) { return static_cast<FakeTable&>(*t); }
};

}  // namespace ui_test
