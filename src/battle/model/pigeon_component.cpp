#include "battle/model/pigeon_component.h"

#include <limits>

#include "platform/runtime/errors.h"

void PigeonComponent::applyFields(const nlohmann::json& fields) {
    if (auto it = fields.find("ownerEntityID"); it != fields.end()) {
        if (!it->is_number_unsigned()) throw engine::FormatError("ownerEntityID must be an unsigned integer");
        ownerEntityID = it->get<std::uint64_t>();
    }
    if (auto it = fields.find("boardIndex"); it != fields.end()) {
        if (!it->is_number_integer()) throw engine::FormatError("boardIndex must be an integer");
        const auto v = it->get<std::int64_t>();
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
            throw engine::FormatError("boardIndex out of range");
        boardIndex = static_cast<int>(v);
    }
    if (auto it = fields.find("param"); it != fields.end()) {
        if (!it->is_string()) throw engine::FormatError("param must be a string");
        param = it->get<std::string>();
    }
}
