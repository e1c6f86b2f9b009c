/*
 * Turns a compiler-spelled type name into its dotted form by writing one "." for each "::" pair
 * and copying other characters.
 */
#include "platform/engine/type_name.h"

namespace engine::type_name_detail {

std::string dotted(std::string_view raw) {
    std::string out;
    out.reserve(raw.size());
    for (size_t i = 0; i < raw.size(); ++i) {
        // The bound check comes before raw[i + 1], so a lone or final ":" is copied as it is. For
        // "A::B", i stops at 1, writes "." and skips to 3.
        if (raw[i] == ':' && i + 1 < raw.size() && raw[i + 1] == ':') {
            out += '.';
            ++i;
        } else {
            out += raw[i];
        }
    }
    return out;
}

}  // namespace engine::type_name_detail
