/*
 * Sends each line to stderr, or to the live captures when there are some. One mutex guards both
 * the capture list and the lines inside each capture, so readers return copies made under it.
 */
#include "platform/engine/log.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace engine {

namespace {

std::mutex& mu() {
    static std::mutex m;
    return m;
}

std::vector<Log::Capture*>& captures() {
    static std::vector<Log::Capture*> c;
    return c;
}

const char* prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Warning: return "[warning] ";
        case LogLevel::Error: return "[error] ";
        default: return "";
    }
}

}  // namespace

void Log::write(LogLevel level, std::string_view text) {
    std::lock_guard lock(mu());
    if (captures().empty()) {
        // The view need not end in a zero byte, so its length is passed as the precision.
        std::fprintf(stderr, "%s%.*s\n", prefix(level), static_cast<int>(text.size()), text.data());
        return;
    }
    // Nested captures each get their own copy of the line.
    for (Capture* c : captures()) c->lines_.push_back({level, std::string(text)});
}

Log::Capture::Capture() {
    std::lock_guard lock(mu());
    captures().push_back(this);
}

Log::Capture::~Capture() {
    std::lock_guard lock(mu());
    auto& c = captures();
    // Removed by address, so captures may end in any order.
    c.erase(std::remove(c.begin(), c.end(), this), c.end());
}

std::vector<LogLine> Log::Capture::lines() const {
    std::lock_guard lock(mu());
    return lines_;
}

std::vector<std::string> Log::Capture::texts() const {
    std::lock_guard lock(mu());
    std::vector<std::string> out;
    for (const auto& l : lines_) out.push_back(l.text);
    return out;
}

// Takes no lock here: count locks, and the mutex is not recursive.
bool Log::Capture::contains(std::string_view text) const { return count(text) > 0; }

// Counts lines, not occurrences: a line holding the text twice adds one.
size_t Log::Capture::count(std::string_view text) const {
    std::lock_guard lock(mu());
    return static_cast<size_t>(std::count_if(lines_.begin(), lines_.end(),
                                             [&](const LogLine& l) { return l.text.find(text) != std::string::npos; }));
}

void Log::Capture::clear() {
    std::lock_guard lock(mu());
    lines_.clear();
}

}  // namespace engine
