/*
 * Expands a composite format string in one left-to-right pass: plain text is copied, doubled
 * braces collapse to one, and a placeholder is parsed, checked against the argument count and
 * replaced by Value::toString. Syntax errors and bad indexes end in bad(), which throws, so the
 * caller never gets a partial result.
 */
#include "platform/runtime/format.h"

#include <cstdlib>

#include "platform/runtime/errors.h"

namespace engine {

namespace {

[[noreturn]] void bad() { throw FormatError("Input string was not in a correct format."); }

}  // namespace

std::string formatComposite(std::string_view f, std::span<const Value> args) {
    std::string out;
    out.reserve(f.size() + 16 * args.size());
    size_t i = 0;
    while (i < f.size()) {
        char c = f[i];
        if (c == '}') {
            if (i + 1 < f.size() && f[i + 1] == '}') {
                out += '}';
                i += 2;
                continue;
            }
            bad();
        }
        if (c != '{') {
            out += c;
            ++i;
            continue;
        }
        if (i + 1 < f.size() && f[i + 1] == '{') {
            out += '{';
            i += 2;
            continue;
        }
        ++i;
        size_t index = 0;
        size_t digits = 0;
        while (i < f.size() && f[i] >= '0' && f[i] <= '9') {
            index = index * 10 + static_cast<size_t>(f[i] - '0');
            // The seventh digit throws, so the index stays at most 999999 and the multiplication
            // cannot overflow; the width below has the same limit.
            if (++digits > 6) bad();
            ++i;
        }
        if (digits == 0) bad();
        long width = 0;
        if (i < f.size() && f[i] == ',') {
            ++i;
            bool neg = i < f.size() && f[i] == '-';
            if (neg) ++i;
            size_t wd = 0;
            while (i < f.size() && f[i] >= '0' && f[i] <= '9') {
                width = width * 10 + (f[i] - '0');
                if (++wd > 6) bad();
                ++i;
            }
            if (wd == 0) bad();
            if (neg) width = -width;
        }
        // Skipped up to the first closing brace, so {0:F2} prints the same as {0}.
        if (i < f.size() && f[i] == ':') {
            while (i < f.size() && f[i] != '}') ++i;  // format strings are not interpreted
        }
        if (i >= f.size() || f[i] != '}') bad();
        ++i;
        if (index >= args.size()) bad();
        std::string text = args[index].toString();
        size_t w = static_cast<size_t>(width < 0 ? -width : width);
        // A positive width pads on the left, a negative one on the right: for "ab", {0,5} gives
        // three spaces then ab, {0,-5} ab then three spaces. Longer text is not cut.
        if (text.size() < w && width > 0) out.append(w - text.size(), ' ');
        out += text;
        if (text.size() < w && width < 0) out.append(w - text.size(), ' ');
    }
    return out;
}

}  // namespace engine
