/*
 * Turns the listener entries of a template into calls that are ready to run, and runs them. The
 * names are resolved once, while reading: the path to an object, the type to one of its
 * components, the method to an entry of a shared table guarded by a mutex. invokePersistent then
 * works from the stored reference and function pointer without a lookup, so methods must be
 * registered before the listeners are read.
 */
#include "platform/ui/ui_event.h"

#include <mutex>

#include "platform/engine/component_registry.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/transform.h"

namespace engine::ui {

namespace {

std::mutex g_mu;
// Built on first use, so registration also works from static initialisers elsewhere. Callers hold
// g_mu.
std::map<std::string, std::map<std::string, UIMethods::Method>, std::less<>>& table() {
    static std::map<std::string, std::map<std::string, UIMethods::Method>, std::less<>> t;
    return t;
}

// Integers are tested before is_number, which is true for them too: 7 becomes an int32, 3000000000
// an int64, 2.5 a float. Null, arrays and objects become nil.
Value jsonValue(const nlohmann::json& j) {
    if (j.is_boolean()) return j.get<bool>();
    if (j.is_number_integer()) {
        auto v = j.get<int64_t>();
        if (v >= INT32_MIN && v <= INT32_MAX) return static_cast<int32_t>(v);
        return v;
    }
    if (j.is_number()) return j.get<float>();
    if (j.is_string()) return j.get<std::string>();
    return {};
}

}  // namespace

void UIMethods::add(const std::string& type, const std::string& method, Method fn) {
    std::lock_guard lock(g_mu);
    // Replacing assigns into the existing map entry, so a PersistentCall that already holds its
    // address runs the new function.
    table()[type][method] = std::move(fn);
}

const UIMethods::Method* UIMethods::find(const std::string& type, const std::string& method) {
    std::lock_guard lock(g_mu);
    auto t = table().find(type);
    if (t == table().end()) return nullptr;
    auto m = t->second.find(method);
    // Entries are never erased, so the address stays valid.
    return m == t->second.end() ? nullptr : &m->second;
}

std::vector<PersistentCall> readPersistentCalls(const nlohmann::json& calls, GameObject* root,
                                                const std::string& owner) {
    std::vector<PersistentCall> out;
    if (!calls.is_array()) {
        Log::warning("listeners of " + owner + " must be an array");
        return out;
    }
    for (const auto& c : calls) {
        auto skip = [&](const std::string& why) { Log::warning("listener of " + owner + " skipped: " + why); };
        if (!c.is_object()) {
            skip("not an object");
            continue;
        }
        std::string path = c.value("target", std::string());
        std::string type = c.value("type", std::string());
        std::string method = c.value("method", std::string());
        GameObject* o = nullptr;
        if (root)
            o = path.empty() ? root
                             : (root->transform()->find(path) ? root->transform()->find(path)->gameObject() : nullptr);
        if (!o) {
            skip("no object '" + path + "'");
            continue;
        }
        if (!ComponentRegistry::instance().has(type)) {
            skip("type '" + type + "' is not registered");
            continue;
        }
        Component* target = nullptr;
        // The first component with exactly this type name wins; a derived type under another name
        // does not match.
        for (Component* k : o->components())
            if (k->typeName() == type) {
                target = k;
                break;
            }
        if (!target) {
            skip("'" + path + "' has no " + type);
            continue;
        }
        const UIMethods::Method* fn = UIMethods::find(type, method);
        if (!fn) {
            skip(type + " has no callable method '" + method + "'");
            continue;
        }
        PersistentCall call{target, fn, false, {}};
        // Presence decides, not content: an explicit null sets hasArgument, so the method gets nil
        // instead of the event's argument.
        if (auto a = c.find("argument"); a != c.end()) {
            call.hasArgument = true;
            call.argument = jsonValue(*a);
        }
        out.push_back(std::move(call));
    }
    return out;
}

void invokePersistent(const std::vector<PersistentCall>& calls, const Value& arg) {
    for (const auto& c : calls)
        if (Component* t = c.target.get()) (*c.method)(*t, c.hasArgument ? c.argument : arg);
}

}  // namespace engine::ui
