// engine::SerializedFields: a component that takes field values from templates and scenes. The
// fields are applied after the whole tree is built and before any awake of it runs. The readers
// below leave the target alone when the key is absent and throw FormatError for a value of
// another type or out of range (the template loader logs it and goes on).
#pragma once

#include <cmath>
#include <cstdint>
#include <string>

#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

#include "platform/runtime/errors.h"

namespace engine {

class GameObject;

class SerializedFields {
public:
    virtual ~SerializedFields() = default;
    virtual void applyFields(const nlohmann::json& fields) = 0;
    // The same with the root of the tree being built, for fields that name other objects of it
    // by path; the default ignores the root.
    virtual void applyFields(const nlohmann::json& fields, GameObject* /*root*/) { applyFields(fields); }
    // The component's current values as fields, for a copy of a live tree (objects of that tree
    // named by their path from root); what the readers above take back. The default writes none.
    virtual nlohmann::json writeFields(const GameObject* /*root*/) const { return nlohmann::json::object(); }
};

namespace fields {

inline float toFloat(const nlohmann::json& v, const char* key) {
    if (!v.is_number()) throw FormatError(std::string("field ") + key + " must be a number");
    double d = v.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > 3.4e38) throw FormatError(std::string("field ") + key + " out of range");
    return static_cast<float>(d);
}

inline void read(const nlohmann::json& f, const char* key, float& out) {
    if (auto it = f.find(key); it != f.end()) out = toFloat(*it, key);
}
inline void read(const nlohmann::json& f, const char* key, bool& out) {
    if (auto it = f.find(key); it != f.end()) {
        if (!it->is_boolean()) throw FormatError(std::string("field ") + key + " must be a bool");
        out = it->get<bool>();
    }
}
inline void read(const nlohmann::json& f, const char* key, int& out) {
    if (auto it = f.find(key); it != f.end()) {
        if (!it->is_number_integer() || it->get<int64_t>() < INT32_MIN || it->get<int64_t>() > INT32_MAX)
            throw FormatError(std::string("field ") + key + " must be an int32");
        out = static_cast<int>(it->get<int64_t>());
    }
}
inline void read(const nlohmann::json& f, const char* key, std::string& out) {
    if (auto it = f.find(key); it != f.end()) {
        if (!it->is_string()) throw FormatError(std::string("field ") + key + " must be a string");
        out = it->get<std::string>();
    }
}
inline void read(const nlohmann::json& f, const char* key, glm::vec3& out) {
    if (auto it = f.find(key); it != f.end()) {
        if (!it->is_array() || it->size() != 3) throw FormatError(std::string("field ") + key + " must hold 3 numbers");
        for (int i = 0; i < 3; ++i) out[i] = toFloat((*it)[static_cast<size_t>(i)], key);
    }
}

}  // namespace fields
}  // namespace engine
