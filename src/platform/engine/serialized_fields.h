// engine::SerializedFields: a component that takes field values from templates and scenes. The
// fields are applied after the whole tree is built and before any awake of it runs.
//
// A component lists its fields once, in fields(FieldIO&): the same list reads them from a
// template and writes them back (writeFields), so the two cannot drift apart:
//   void fields(engine::FieldIO& io) override { io("eventName", eventName); io("volume", volume); }
// Fields that need code of their own override applyFields and writeFields instead, reading with
// the fields::read helpers below (or fields::find for nested values), so the loader knows which
// keys were taken.
//
// The readers leave the target alone when the key is absent. A value of another type or out of
// range throws FormatError, except while a template is being applied (FieldContext): there it is
// one warning line naming the component, the field and the template, and the next field goes on.
// After applying, the loader warns once for each key that no reader asked for.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <nlohmann/json.hpp>

#include "platform/engine/animation_curve.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/runtime/color.h"
#include "platform/runtime/errors.h"

namespace engine {

class FieldIO;

class SerializedFields {
public:
    virtual ~SerializedFields() = default;
    // The field list of both directions; the default has none.
    virtual void fields(FieldIO& /*io*/) {}
    // Defaults run fields() over the values.
    virtual void applyFields(const nlohmann::json& fields);
    // The same with the root of the tree being built, for fields that name other objects of it
    // by path; the default passes the root to fields().
    virtual void applyFields(const nlohmann::json& fields, GameObject* root);
    // The component's current values as fields, for a copy of a live tree (objects of that tree
    // named by their path from root); what the readers take back.
    virtual nlohmann::json writeFields(const GameObject* root) const;
};

// The template being applied on this thread: who warns, and which keys were read. The loader
// sets one around each component's applyFields.
class FieldContext {
public:
    FieldContext(std::string component, std::string source);
    ~FieldContext();
    FieldContext(const FieldContext&) = delete;
    FieldContext& operator=(const FieldContext&) = delete;

    static FieldContext* current();
    void seen(const std::string& key) { seen_.insert(key); }
    bool wasSeen(const std::string& key) const { return seen_.count(key) != 0; }
    // "fields of <component> in <source>: <what>"
    void warn(const std::string& what) const;

private:
    std::string component_, source_;
    std::set<std::string> seen_;
    FieldContext* outer_;
};

namespace fields {

// The value of key, null when absent; marks the key as read.
const nlohmann::json* find(const nlohmann::json& f, const char* key);
// A bad value: FormatError outside a template, one warning inside.
void reject(const char* key, const std::string& what);

float toFloat(const nlohmann::json& v, const char* key);
int toInt(const nlohmann::json& v, const char* key);

// The readers: each returns whether it took a value.
bool read(const nlohmann::json& f, const char* key, float& out);
bool read(const nlohmann::json& f, const char* key, double& out);
bool read(const nlohmann::json& f, const char* key, bool& out);
bool read(const nlohmann::json& f, const char* key, int& out);
bool read(const nlohmann::json& f, const char* key, uint32_t& out);
bool read(const nlohmann::json& f, const char* key, uint8_t& out);
bool read(const nlohmann::json& f, const char* key, uint64_t& out);
bool read(const nlohmann::json& f, const char* key, std::string& out);
bool read(const nlohmann::json& f, const char* key, glm::vec2& out);
bool read(const nlohmann::json& f, const char* key, glm::vec3& out);
bool read(const nlohmann::json& f, const char* key, glm::vec4& out);
bool read(const nlohmann::json& f, const char* key, std::vector<std::string>& out);
bool read(const nlohmann::json& f, const char* key, std::vector<float>& out);
bool read(const nlohmann::json& f, const char* key, std::vector<int>& out);
bool read(const nlohmann::json& f, const char* key, Color& out);  // [r, g, b, a]
template <class E>
requires std::is_enum_v<E>
bool read(const nlohmann::json& f, const char* key, E& out) {
    int v = static_cast<int>(out);
    if (!read(f, key, v)) return false;
    out = static_cast<E>(v);
    return true;
}

inline nlohmann::json toJson(float v) { return v; }
inline nlohmann::json toJson(double v) { return v; }
inline nlohmann::json toJson(bool v) { return v; }
inline nlohmann::json toJson(int v) { return v; }
inline nlohmann::json toJson(uint32_t v) { return v; }
inline nlohmann::json toJson(uint8_t v) { return v; }
inline nlohmann::json toJson(uint64_t v) { return v; }
inline nlohmann::json toJson(const std::string& v) { return v; }
inline nlohmann::json toJson(glm::vec2 v) { return {v.x, v.y}; }
inline nlohmann::json toJson(glm::vec3 v) { return {v.x, v.y, v.z}; }
inline nlohmann::json toJson(glm::vec4 v) { return {v.x, v.y, v.z, v.w}; }
inline nlohmann::json toJson(const std::vector<std::string>& v) { return v; }
inline nlohmann::json toJson(const std::vector<float>& v) { return v; }
inline nlohmann::json toJson(const std::vector<int>& v) { return v; }
inline nlohmann::json toJson(const Color& c) { return {c.r, c.g, c.b, c.a}; }
template <class E>
requires std::is_enum_v<E> nlohmann::json toJson(E v) { return static_cast<int>(v); }

}  // namespace fields

// One pass over a component's fields: reading from a template's values or writing them out.
class FieldIO {
public:
    // Reading fields; root is the tree being built (null outside a template).
    FieldIO(const nlohmann::json& in, GameObject* root) : in_(&in), root_(root) {}
    // Writing fields; objects are named by their path from root.
    explicit FieldIO(const GameObject* root) : root_(const_cast<GameObject*>(root)) {}

    bool reading() const { return in_ != nullptr; }
    GameObject* root() const { return root_; }
    const nlohmann::json& written() const { return out_; }

    template <class T>
    FieldIO& operator()(const char* key, T& value) {
        if (in_) fields::read(*in_, key, value);
        else out_[key] = fields::toJson(value);
        return *this;
    }
    // A value behind a getter and a setter.
    template <class T, class Get, class Set>
    FieldIO& prop(const char* key, Get get, Set set) {
        T v = get();
        if (!in_) out_[key] = fields::toJson(v);
        else if (fields::read(*in_, key, v)) set(v);
        return *this;
    }
    // A value with its own JSON form: read throws FormatError for a bad one.
    FieldIO& custom(const char* key, const std::function<void(const nlohmann::json&)>& read,
                    const std::function<nlohmann::json()>& write);
    // Objects of the tree named by their path from the root ("" the root itself). A path that
    // names no object is a bad value.
    FieldIO& object(const char* key, GameObject*& o);
    FieldIO& object(const char* key, Ref<GameObject>& o);
    FieldIO& objects(const char* key, std::vector<GameObject*>& list);
    FieldIO& objects(const char* key, std::vector<Ref<GameObject>>& list);
    // A component of the tree: the first T on the object at the path (none there is a bad value).
    template <class T, class Of = T>
    FieldIO& component(const char* key, Ref<T>& c) {
        GameObject* o = c ? c->gameObject() : nullptr;
        GameObject* before = o;
        object(key, o);
        if (reading() && o != before) {
            Of* found = o ? o->getComponent<Of>() : nullptr;
            if (o && !found)
                fields::reject(key, std::string("field ") + key + " names an object without the component");
            else c = found;
        }
        return *this;
    }
    template <class T>
    FieldIO& components(const char* key, std::vector<Ref<T>>& list) {
        std::vector<GameObject*> objs;
        for (auto& r : list) objs.push_back(r ? r->gameObject() : nullptr);
        auto before = objs;
        objects(key, objs);
        if (!reading() || objs == before) return *this;
        std::vector<Ref<T>> out;
        for (GameObject* o : objs) {
            T* c = o ? o->getComponent<T>() : nullptr;
            if (o && !c) fields::reject(key, std::string("field ") + key + " names an object without the component");
            out.emplace_back(c);
        }
        list = std::move(out);
        return *this;
    }
    // {"keys": [{"time", "value", "inTangent", "outTangent"}, ...]}
    FieldIO& curve(const char* key, AnimationCurve& c);

private:
    const nlohmann::json* in_ = nullptr;
    nlohmann::json out_ = nlohmann::json::object();
    GameObject* root_ = nullptr;
};

}  // namespace engine
