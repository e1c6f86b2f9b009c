#include "foundation/tdebug.h"

#include <ctime>

#include <fmt/format.h>

#include "platform/engine/log.h"
#include "platform/runtime/format.h"

int TDebug::currentMode = DebugMode::info | DebugMode::log | DebugMode::warning | DebugMode::error;

namespace {

TDebug::Clock& testClock() {
    static TDebug::Clock c;
    return c;
}

std::string timestamp() {
    auto now = testClock() ? testClock()() : std::chrono::system_clock::now();
    auto secs = std::chrono::system_clock::to_time_t(now);
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    if (ms < 0) ms += 1000;
    std::tm tm{};
    localtime_r(&secs, &tm);
    return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}.{:03}", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                       tm.tm_hour, tm.tm_min, tm.tm_sec, ms);
}

}  // namespace

void TDebug::setClock(Clock c) { testClock() = std::move(c); }

std::string TDebug::safeString(std::string_view log, std::span<const engine::Value> args) {
    std::string message = args.empty() ? std::string(log) : engine::formatComposite(log, args);
    return timestamp() + "   " + message;
}

void TDebug::logDebug(std::string_view log, std::span<const engine::Value> args) {
    if (logOpen(DebugMode::log)) engine::Log::info(safeString(log, args));
}

void TDebug::logInfo(std::string_view log, std::span<const engine::Value> args) {
    if (logOpen(DebugMode::info)) engine::Log::info(safeString(log, args));
}

void TDebug::logWarning(std::string_view log, std::span<const engine::Value> args) {
    if (logOpen(DebugMode::warning)) engine::Log::warning(safeString(log, args));
}

void TDebug::logError(std::string_view log, std::span<const engine::Value> args) {
    if (logOpen(DebugMode::error)) engine::Log::error(safeString(log, args));
}
