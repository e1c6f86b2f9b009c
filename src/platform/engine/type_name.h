// typeName<T>(): the full name of a C++ type as scripts and logs see it, namespaces joined with
// "." ("UI.UIManager", "Morvek.Ivrel"). Computed once per type from the compiler's signature.
#pragma once

#include <string>
#include <string_view>

namespace engine {

namespace type_name_detail {
template <class T>
constexpr std::string_view raw() {
    // "... raw() [with T = NAME; ...]" (GCC) or "... raw() [T = NAME]" (clang)
    std::string_view s = __PRETTY_FUNCTION__;
    auto start = s.find("T = ");
    if (start == std::string_view::npos) return s;
    start += 4;
    auto end = s.find_first_of(";]", start);
    return s.substr(start, end - start);
}
std::string dotted(std::string_view raw);
}  // namespace type_name_detail

template <class T>
const std::string& typeName() {
    static const std::string name = type_name_detail::dotted(type_name_detail::raw<T>());
    return name;
}

}  // namespace engine
