// The registry of the 23 table containers, known at compile time. Keys are the container's name
// without the schema prefix ("Chess.tb", "system.tb") and compare case-sensitively.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

class TableRegistry {
public:
    // The container's default instance (a prototype to decode with), or null.
    static const google::protobuf::Message* find(std::string_view fullName);
    static std::span<const google::protobuf::Message* const> containers();

    // "Chess.Chess_item" for cfg.Chess.Chess_item: the name that log lines show.
    static std::string_view typeName(const google::protobuf::Descriptor* type);
    // "Skill.tb" for any row type of the package cfg.Skill.
    static std::string containerName(const google::protobuf::Descriptor* type);

    static constexpr std::string_view prefix = "cfg.";
};

// The descriptor of a row type, fetched once per type.
template <class T>
const google::protobuf::Descriptor* rowType() {
    static const google::protobuf::Descriptor* const type = T::descriptor();
    return type;
}
