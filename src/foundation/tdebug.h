// TDebug: the levelled log. A line is written to the platform log when its level bit is set in
// the process-wide mask; closed levels format nothing.
#pragma once

#include <chrono>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/runtime/value.h"

struct DebugMode {
    static constexpr int info = 1;
    static constexpr int log = 2;
    static constexpr int warning = 4;
    static constexpr int error = 8;
};

namespace tdebug_detail {
// A single argument that already is an argument list goes to the list overloads.
template <class... A>
concept NotArgList = !(sizeof...(A) == 1 && (std::is_convertible_v<A&&, std::span<const engine::Value>> && ...));
}  // namespace tdebug_detail

class TDebug {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    static int currentMode;

    static bool logOpen(int destMode) { return (destMode & currentMode) > 0; }
    static void initTDebugMode(int model) { currentMode = model; }

    static void logDebug(std::string_view log, std::span<const engine::Value> args);
    static void logInfo(std::string_view log, std::span<const engine::Value> args);
    static void logWarning(std::string_view log, std::span<const engine::Value> args);
    static void logError(std::string_view log, std::span<const engine::Value> args);

    // Variadic forms: arguments are turned into values only when the level is open.
    template <class... A>
    requires tdebug_detail::NotArgList<A...>
    static void logDebug(std::string_view log, A&&... args) {
        if (logOpen(DebugMode::log)) logDebug(log, pack(std::forward<A>(args)...));
    }
    template <class... A>
    requires tdebug_detail::NotArgList<A...>
    static void logInfo(std::string_view log, A&&... args) {
        if (logOpen(DebugMode::info)) logInfo(log, pack(std::forward<A>(args)...));
    }
    template <class... A>
    requires tdebug_detail::NotArgList<A...>
    static void logWarning(std::string_view log, A&&... args) {
        if (logOpen(DebugMode::warning)) logWarning(log, pack(std::forward<A>(args)...));
    }
    template <class... A>
    requires tdebug_detail::NotArgList<A...>
    static void logError(std::string_view log, A&&... args) {
        if (logOpen(DebugMode::error)) logError(log, pack(std::forward<A>(args)...));
    }

    // Local time "yyyy-MM-dd HH:mm:ss.fff", three blanks, then the composite-formatted message
    // (unchanged when there are no arguments). FormatError on a bad placeholder.
    static std::string safeString(std::string_view log, std::span<const engine::Value> args);

    // Tests pin the clock; an empty function restores the system clock.
    static void setClock(Clock clock);

private:
    template <class... A>
    static std::vector<engine::Value> pack(A&&... args) {
        return {engine::Value(std::forward<A>(args))...};
    }
};
