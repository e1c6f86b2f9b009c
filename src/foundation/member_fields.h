// MemberFields: an object's own table of its fields by name, for HelperTool::GetMemberValue and
// SetMemberZero. Each field points at its storage; nothing is looked up or run by a name beyond
// this table.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/runtime/value.h"

struct MemberField {
    // Arrays read as none when absent.
    using Storage = std::variant<std::int32_t*, float*, bool*, char16_t*, std::string*, glm::vec3*,
                                 std::optional<std::vector<std::int32_t>>*, std::optional<std::vector<float>>*,
                                 std::optional<std::vector<char16_t>>*, std::optional<std::vector<std::string>>*,
                                 std::optional<std::vector<glm::vec3>>*, engine::Value*>;

    MemberField(std::string name_, Storage storage_, bool isPublic_ = true, bool isStatic_ = false,
                std::string typeName_ = {})
        : name(std::move(name_)),
          storage(storage_),
          isPublic(isPublic_),
          isStatic(isStatic_),
          typeName(std::move(typeName_)) {}

    std::string name;
    Storage storage;
    bool isPublic;
    bool isStatic;
    // The field's type as the log names it; a field held as engine::Value is "any other type".
    std::string typeName;
};

class MemberFields {
public:
    virtual ~MemberFields() = default;
    virtual std::vector<MemberField> memberFields() = 0;
};
