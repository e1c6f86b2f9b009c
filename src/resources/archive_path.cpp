/*
 * Checks and lower-cases relative archive paths by their text alone, without touching the disk.
 */
#include "resources/archive_path.h"

#include "platform/runtime/text.h"

namespace archive_path {

bool isSafe(std::string_view p) {
    if (p.empty() || p.front() == '/') return false;
    if (p.find('\\') != std::string_view::npos || p.find('\0') != std::string_view::npos) return false;
    if (p.find(':') != std::string_view::npos) return false;
    size_t start = 0;
    while (start <= p.size()) {
        size_t end = p.find('/', start);
        if (end == std::string_view::npos) end = p.size();
        // Whole segments are compared, so "a/../b" and "a/.." fail while "a/..b" passes.
        if (p.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

std::string lower(std::string_view s) { return engine::text::asciiLower(s); }

}  // namespace archive_path
