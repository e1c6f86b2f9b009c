// Reading the positional arguments of a server call with exactly their wire types.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include <google/protobuf/arena.h>

#include "battle/model/battle_records.h"
#include "net/messages/battle_messages.pb.h"
#include "platform/runtime/value.h"

namespace battle_args {

// False when the list is too short or the argument holds another type.
template <class T>
bool read(const engine::ValueList& args, std::size_t i, T& out) {
    if (i >= args.size() || !args[i].is<T>()) return false;
    out = args[i].as<T>();
    return true;
}

// The record behind a Protocol Buffers argument, or null (logged) when it is missing, of
// another kind or does not decode.
std::shared_ptr<const google::protobuf::Message> readRecord(const engine::Value& arg,
                                                            const google::protobuf::Message& prototype);

template <class M>
bool readRecord(const engine::ValueList& args, std::size_t i, RecordPtr<M>& out) {
    if (i >= args.size()) return false;
    out = std::dynamic_pointer_cast<const M>(readRecord(args[i], M::default_instance()));
    return out != nullptr;
}

}  // namespace battle_args
