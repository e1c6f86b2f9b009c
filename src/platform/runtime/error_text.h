// engine::errorText: the text of an error carried as a std::exception_ptr.
#pragma once

#include <exception>
#include <string>

namespace engine {

// The what() of the error that ex holds; `unknown` for one that is no std::exception, "" for none.
inline std::string errorText(const std::exception_ptr& ex, const std::string& unknown) {
    if (!ex) return {};
    try {
        std::rethrow_exception(ex);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return unknown;
    }
}

}  // namespace engine
