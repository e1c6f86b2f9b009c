// Morvek::RawProto: a protocol-record argument kept undecoded until a consumer asks for its type.
#pragma once

#include <memory>
#include <string>

#include <google/protobuf/arena.h>

#include "platform/runtime/errors.h"
#include "platform/runtime/object.h"
#include "platform/runtime/value.h"

namespace Morvek {

class RawProto : public engine::Object {
public:
    engine::Bytes rawData;
    std::string name;  // catalogue name, with or without the "protoMsg." prefix
    engine::Value unpackedData;

    // The record, decoded on the first call and reused after; null when it decodes to nothing;
    // InvalidCastError when the record is not a T.
    template <class T>
    std::shared_ptr<T> unpack() {
        if (unpackedData.isNil()) unpackedData = decode();
        if (unpackedData.isNil()) return nullptr;
        std::shared_ptr<T> typed;
        if (const engine::ProtoPtr* p = unpackedData.proto()) typed = std::dynamic_pointer_cast<T>(*p);
        else if constexpr (std::is_base_of_v<engine::Object, T>) typed = unpackedData.object<T>();
        if (!typed) throw engine::InvalidCastError("RawProto [" + name + "] does not hold the requested record");
        return typed;
    }

    // The record decoded as the prototype's type, through the same cache as unpack: null when the
    // payload names another record or does not decode as it. With an arena the record lives in
    // it and shares its ownership.
    std::shared_ptr<const google::protobuf::Message> unpackAs(
        const google::protobuf::Message& prototype, const std::shared_ptr<google::protobuf::Arena>& arena = nullptr);

    std::string typeName() const override { return "Morvek.RawProto"; }

private:
    engine::Value decode() const;
};

}  // namespace Morvek
