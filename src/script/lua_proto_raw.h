// LuaProtoRaw: a protocol record handed to scripts as its type name and serialized bytes.
#pragma once

#include <string>

#include "platform/runtime/object.h"
#include "platform/runtime/value.h"

class LuaProtoRaw : public engine::Object {
public:
    LuaProtoRaw() = default;
    LuaProtoRaw(std::string n, engine::Bytes b) : name(std::move(n)), buffer(std::move(b)) {}

    std::string name;
    engine::Bytes buffer;

    std::string typeName() const override { return "LuaProtoRaw"; }
};
