// The platform log: information, warning and error lines, written to stderr and to any
// active capture (tests read lines there). Thread-safe.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    static void write(LogLevel level, std::string_view text);
    static void info(std::string_view text) { write(LogLevel::Info, text); }
    static void warning(std::string_view text) { write(LogLevel::Warning, text); }
    static void error(std::string_view text) { write(LogLevel::Error, text); }

    // Collects every line written while it lives; stderr stays quiet meanwhile.
    class Capture {
    public:
        Capture();
        ~Capture();
        Capture(const Capture&) = delete;
        Capture& operator=(const Capture&) = delete;

        std::vector<LogLine> lines() const;
        std::vector<std::string> texts() const;
        // True when some line contains the text.
        bool contains(std::string_view text) const;
        size_t count(std::string_view text) const;
        void clear();

    private:
        friend class Log;
        std::vector<LogLine> lines_;
    };
};

}  // namespace engine
