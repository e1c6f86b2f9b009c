/*
 * Gives scripts a class with three static functions, each passing its one string argument to the
 * engine log at info, warning or error level.
 */
#include "platform/lua/logger.h"

#include <string>

#include "platform/engine/log.h"
#include "platform/lua/class.h"

namespace lua {

namespace {
struct Logger {};
}  // namespace

void registerLogger(const Module& m) {
    Class<Logger>(m, "Logger")
        .staticFn("Log", [](const std::string& s) { engine::Log::info(s); })
        .staticFn("LogWarning", [](const std::string& s) { engine::Log::warning(s); })
        .staticFn("LogError", [](const std::string& s) { engine::Log::error(s); });
}

}  // namespace lua
