// engine::Value: the dynamically typed "object" that event arguments, script values and
// packed call arguments travel as. The integer widths stay distinct (uint8 is not int32).
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/runtime/object.h"

namespace google::protobuf {
class Message;
}

namespace engine {

class Value;
using Bytes = std::vector<std::uint8_t>;
using ValueList = std::vector<Value>;
using ProtoPtr = std::shared_ptr<google::protobuf::Message>;
using ObjectPtr = std::shared_ptr<Object>;
using ScriptRef = std::shared_ptr<ScriptHandle>;

class Value {
public:
    enum class Kind {
        Nil,
        Bool,
        Int8,
        UInt8,
        Int16,
        UInt16,
        Int32,
        UInt32,
        Int64,
        UInt64,
        Float,
        Double,
        String,
        Bytes,
        Vector2,
        Vector3,
        Vector4,
        UInt64List,
        List,
        Proto,
        Object,
        Script
    };

    using Storage = std::variant<std::monostate, bool, std::int8_t, std::uint8_t, std::int16_t, std::uint16_t,
                                 std::int32_t, std::uint32_t, std::int64_t, std::uint64_t, float, double, std::string,
                                 Bytes, glm::vec2, glm::vec3, glm::vec4, std::vector<std::uint64_t>,
                                 std::shared_ptr<ValueList>, ProtoPtr, ObjectPtr, ScriptRef>;

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool v) : v_(v) {}
    Value(std::int8_t v) : v_(v) {}
    Value(std::uint8_t v) : v_(v) {}
    Value(std::int16_t v) : v_(v) {}
    Value(std::uint16_t v) : v_(v) {}
    Value(std::int32_t v) : v_(v) {}
    Value(std::uint32_t v) : v_(v) {}
    Value(long v) : v_(static_cast<std::int64_t>(v)) {}
    Value(unsigned long v) : v_(static_cast<std::uint64_t>(v)) {}
    Value(long long v) : v_(static_cast<std::int64_t>(v)) {}
    Value(unsigned long long v) : v_(static_cast<std::uint64_t>(v)) {}
    Value(float v) : v_(v) {}
    Value(double v) : v_(v) {}
    Value(const char* v) : v_(std::string(v)) {}
    Value(std::string_view v) : v_(std::string(v)) {}
    Value(std::string v) : v_(std::move(v)) {}
    Value(Bytes v) : v_(std::move(v)) {}
    Value(glm::vec2 v) : v_(v) {}
    Value(glm::vec3 v) : v_(v) {}
    Value(glm::vec4 v) : v_(v) {}
    Value(std::vector<std::uint64_t> v) : v_(std::move(v)) {}
    Value(ValueList v) : v_(std::make_shared<ValueList>(std::move(v))) {}
    Value(ProtoPtr v) {
        if (v) v_ = std::move(v);
    }
    Value(ScriptRef v) {
        if (v) v_ = std::move(v);
    }
    template <class T, std::enable_if_t<std::is_base_of_v<Object, T>, int> = 0>
    Value(std::shared_ptr<T> v) {
        if (v) v_ = ObjectPtr(std::move(v));
    }

    Kind kind() const { return static_cast<Kind>(v_.index()); }
    bool isNil() const { return v_.index() == 0; }
    bool isInteger() const;  // any of the eight integer widths
    bool isNumber() const;   // an integer or a float or a double

    template <class T>
    bool is() const {
        return std::holds_alternative<T>(v_);
    }
    // Exact-kind access; InvalidCastError when the value holds another kind.
    template <class T>
    const T& as() const;

    // Object access: the held object cast to T, or null when absent or of another type.
    template <class T>
    std::shared_ptr<T> object() const {
        if (auto p = std::get_if<ObjectPtr>(&v_)) return std::dynamic_pointer_cast<T>(*p);
        return nullptr;
    }
    const ProtoPtr* proto() const { return std::get_if<ProtoPtr>(&v_); }
    // The held T for its owner to move from, or null when the value holds another kind.
    template <class T>
    T* mutableIf() {
        return std::get_if<T>(&v_);
    }
    const ValueList* list() const;

    // Numeric conversions; InvalidCastError for a non-number or a value out of range.
    std::int64_t toInt64() const;
    std::uint64_t toUInt64() const;
    double toDouble() const;

    // The one text form of a value used by every log line and composite format:
    // nil "", bool "True"/"False", integers in decimal, floats shortest round-trip.
    std::string toString() const;
    // Short kind name for error texts ("Int32", "String").
    std::string kindName() const;

    const Storage& storage() const { return v_; }
    bool operator==(const Value& o) const;

private:
    Storage v_;
};

std::string kindName(Value::Kind kind);

// Shortest round-trip text of a float or a double.
std::string formatFloat(float v);
std::string formatDouble(double v);

[[noreturn]] void throwBadCast(const std::string& held);

template <class T>
const T& Value::as() const {
    if (auto p = std::get_if<T>(&v_)) return *p;
    throwBadCast(kindName());
}

// v as a T: numbers convert between widths when in range, Value is returned as it is, other
// kinds must match. InvalidCastError otherwise.
template <class T>
T valueAs(const Value& v) {
    if constexpr (std::is_same_v<T, Value>) {
        return v;
    } else if constexpr (std::is_same_v<T, bool>) {
        return v.as<bool>();
    } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
        auto n = v.toInt64();
        if (n < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
            n > static_cast<std::int64_t>(std::numeric_limits<T>::max()))
            throwBadCast(v.kindName());
        return static_cast<T>(n);
    } else if constexpr (std::is_integral_v<T>) {
        auto n = v.toUInt64();
        if (n > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) throwBadCast(v.kindName());
        return static_cast<T>(n);
    } else if constexpr (std::is_floating_point_v<T>) {
        return static_cast<T>(v.toDouble());
    } else {
        return v.as<T>();
    }
}

template <class R, class... A>
R ScriptHandle::call(A&&... args) {
    ValueList in;
    in.reserve(sizeof...(A));
    (in.emplace_back(std::forward<A>(args)), ...);
    ValueList out = call(in);
    if constexpr (std::is_void_v<R>) {
        return;
    } else {
        return valueAs<R>(out.empty() ? Value() : out.front());
    }
}

}  // namespace engine
