// Composite formatting: "{0}" placeholders replaced by the arguments' text forms,
// "{{" and "}}" for literal braces, an optional ",width" alignment; toText for one value.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "platform/runtime/value.h"

namespace engine {

// FormatError for an unmatched brace or an index without an argument.
std::string formatComposite(std::string_view format, std::span<const Value> args);

template <class... A>
std::string format(std::string_view fmt, A&&... args) {
    const Value values[] = {Value(std::forward<A>(args))..., Value()};
    return formatComposite(fmt, std::span<const Value>(values, sizeof...(A)));
}

// The value's one text form (Value::toString), for log lines built by concatenation.
template <class T>
std::string toText(T&& v) {
    return Value(std::forward<T>(v)).toString();
}

}  // namespace engine
