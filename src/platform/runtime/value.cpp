/*
 * Converts, names, prints and compares what a Value holds. The numeric conversions and toString
 * visit the variant v_ and choose a branch at compile time from the held type. A conversion that
 * has no branch for the type, or whose range check fails, ends in throwBadCast with the kind's
 * name, so integers do not wrap silently. Floating-point text, alone or inside a vector, comes
 * from shortest().
 */
#include "platform/runtime/value.h"

#include <charconv>
#include <cmath>
#include <limits>

#include <google/protobuf/message.h>

#include "platform/runtime/errors.h"

namespace engine {

namespace {

// T matters: to_chars without a precision writes the fewest digits that read back as the same T,
// so a float 0.1 prints as 0.1 and not with the extra digits of its double value. It also picks
// the shorter notation: 100000 becomes 1e+05.
template <class T>
std::string shortest(T v) {
    // NaN and infinities are handled first because to_chars would spell them nan and inf.
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

// Parts are joined with a comma and a space: 1 and 2.5 give (1, 2.5).
std::string vec(std::initializer_list<float> parts) {
    std::string out = "(";
    bool first = true;
    for (float f : parts) {
        if (!first) out += ", ";
        out += shortest(f);
        first = false;
    }
    return out + ")";
}

}  // namespace

void throwBadCast(const std::string& held) {
    throw InvalidCastError("Specified cast is not valid: value holds " + held);
}

std::string formatFloat(float v) { return shortest(v); }
std::string formatDouble(double v) { return shortest(v); }

std::string kindName(Value::Kind kind) {
    // Indexed by the numeric value of Kind, so the entries must stay in the enum's order, and a
    // new kind needs its name at the same position.
    static const char* const names[] = {"Nil",    "Boolean", "SByte",   "Byte",    "Int16",   "UInt16",
                                        "Int32",  "UInt32",  "Int64",   "UInt64",  "Single",  "Double",
                                        "String", "Bytes",   "Vector2", "Vector3", "Vector4", "UInt64List",
                                        "List",   "Proto",   "Object",  "Script"};
    return names[static_cast<int>(kind)];
}

std::string Value::kindName() const { return engine::kindName(kind()); }

bool Value::isInteger() const {
    auto k = kind();
    // A range test: it relies on the integer kinds being contiguous in the enum, from Int8 to
    // UInt64.
    return k >= Kind::Int8 && k <= Kind::UInt64;
}

bool Value::isNumber() const { return isInteger() || kind() == Kind::Float || kind() == Kind::Double; }

// Null when the value holds another kind; otherwise a pointer that the Value's shared_ptr keeps
// alive, not a copy.
const ValueList* Value::list() const {
    if (auto p = std::get_if<std::shared_ptr<ValueList>>(&v_)) return p->get();
    return nullptr;
}

std::int64_t Value::toInt64() const {
    return std::visit(
        [this](const auto& x) -> std::int64_t {
            using T = std::decay_t<decltype(x)>;
            // Tested before the integral branches, since bool is an integral type in C++ and would
            // otherwise convert to 0 or 1.
            if constexpr (std::is_same_v<T, bool>) {
                throwBadCast(kindName());
            } else if constexpr (std::is_same_v<T, std::uint64_t>) {
                // Values above the signed maximum would turn negative in the cast:
                // 9223372036854775808 throws instead.
                if (x > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) throwBadCast(kindName());
                return static_cast<std::int64_t>(x);
            } else if constexpr (std::is_integral_v<T>) {
                return static_cast<std::int64_t>(x);
            } else if constexpr (std::is_floating_point_v<T>) {
                // The bounds are -2^63 and 2^63, both exact in float and double; the upper one is
                // exclusive because 2^63 itself does not fit. Written as a negated test so that
                // NaN, which fails both comparisons, throws too. The cast drops the fraction: 2.9
                // gives 2 and -2.9 gives -2.
                if (!(x >= -9223372036854775808.0 && x < 9223372036854775808.0)) throwBadCast(kindName());
                return static_cast<std::int64_t>(x);
            } else {
                throwBadCast(kindName());
            }
        },
        v_);
}

std::uint64_t Value::toUInt64() const {
    return std::visit(
        [this](const auto& x) -> std::uint64_t {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, bool>) {
                throwBadCast(kindName());
            } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
                if (x < 0) throwBadCast(kindName());
                return static_cast<std::uint64_t>(x);
            } else if constexpr (std::is_integral_v<T>) {
                return x;
            } else if constexpr (std::is_floating_point_v<T>) {
                // The upper bound is 2^64, exclusive, and NaN is refused as well. The check comes
                // before truncation, so -0.5 throws although it would truncate to 0.
                if (!(x >= 0.0 && x < 18446744073709551616.0)) throwBadCast(kindName());
                return static_cast<std::uint64_t>(x);
            } else {
                throwBadCast(kindName());
            }
        },
        v_);
}

double Value::toDouble() const {
    return std::visit(
        [this](const auto& x) -> double {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, bool>) {
                throwBadCast(kindName());
            } else if constexpr (std::is_arithmetic_v<T>) {
                // Integers beyond 2^53 in magnitude may be rounded to the nearest double; this is
                // not reported as a bad cast.
                return static_cast<double>(x);
            } else {
                throwBadCast(kindName());
            }
        },
        v_);
}

// Nil gives an empty string. Bytes and lists print a fixed type name, not their contents, and a
// proto prints its message type name.
std::string Value::toString() const {
    return std::visit(
        [](const auto& x) -> std::string {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                return "";
            } else if constexpr (std::is_same_v<T, bool>) {
                return x ? "True" : "False";
            } else if constexpr (std::is_same_v<T, std::int8_t> || std::is_same_v<T, std::int16_t> ||
                                 std::is_same_v<T, std::int32_t> || std::is_same_v<T, std::int64_t>) {
                return std::to_string(static_cast<long long>(x));
            } else if constexpr (std::is_integral_v<T>) {
                return std::to_string(static_cast<unsigned long long>(x));
            } else if constexpr (std::is_floating_point_v<T>) {
                return shortest(x);
            } else if constexpr (std::is_same_v<T, std::string>) {
                return x;
            } else if constexpr (std::is_same_v<T, Bytes>) {
                return "System.Byte[]";
            } else if constexpr (std::is_same_v<T, glm::vec2>) {
                return vec({x.x, x.y});
            } else if constexpr (std::is_same_v<T, glm::vec3>) {
                return vec({x.x, x.y, x.z});
            } else if constexpr (std::is_same_v<T, glm::vec4>) {
                return vec({x.x, x.y, x.z, x.w});
            } else if constexpr (std::is_same_v<T, std::vector<std::uint64_t>>) {
                return "System.Collections.Generic.List`1[System.UInt64]";
            } else if constexpr (std::is_same_v<T, std::shared_ptr<ValueList>>) {
                return "System.Object[]";
            } else if constexpr (std::is_same_v<T, ProtoPtr>) {
                return x->GetTypeName();
            } else {
                return x->toString();
            }
        },
        v_);
}

bool Value::operator==(const Value& o) const {
    // Values of different kinds are unequal even when their numbers match: an Int32 1 is not equal
    // to an Int64 1.
    if (v_.index() != o.v_.index()) return false;
    if (auto a = std::get_if<std::shared_ptr<ValueList>>(&v_)) {
        const auto& b = std::get<std::shared_ptr<ValueList>>(o.v_);
        // Lists compare by content, where the variant's own comparison would only compare the
        // pointers. The same pointer, or two null ones, is equal at once; the null checks guard
        // the dereference when just one is null.
        return *a == b || (*a && b && **a == *b);
    }
    return v_ == o.v_;
}

}  // namespace engine
