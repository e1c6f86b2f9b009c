// Morvek::MsgHelper: the entity-call argument codec. An argument list is a sequence of one tag
// byte (ArgType) and the value; protocol records travel with their message id. Each thread has
// its own 65,536-byte packing buffer and policy, so no lock is needed. The packers never throw:
// a failure is the result false with no block.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "net/messages/raw_proto.h"
#include "platform/runtime/value.h"

namespace Morvek {

class MMStream;

enum class ArgType : std::int32_t {
    typeUint8 = 1,
    typeUint16 = 2,
    typeUint32 = 3,
    typeUint64 = 4,
    typeInt8 = 5,
    typeInt16 = 6,
    typeInt32 = 7,
    typeInt64 = 8,
    typeFloat32 = 9,
    typeFloat64 = 10,
    typeString = 11,
    typeBytes = 12,
    typeBool = 13,
    typeProto = 14,
    typeVector2 = 15,
    typeVector3 = 16,
    typeUint64Slice = 17,
    typeUint32Slice = 18,
};

class MsgHelper {
public:
    // Tags from the values' run-time kinds. msgBuf is null when the list packs to nothing.
    static bool ArgsPack(const engine::ValueList& args, std::optional<engine::Bytes>& msgBuf);
    // Tags from the declared list; values are converted to them.
    static bool ArgsPack(const std::vector<ArgType>* argTypes, const engine::ValueList* args,
                         std::optional<engine::Bytes>& msgBuf);
    static bool ArgsPack(const std::vector<ArgType>& argTypes, const engine::ValueList& args,
                         std::optional<engine::Bytes>& msgBuf) {
        return ArgsPack(&argTypes, &args, msgBuf);
    }

    // False when any protocol argument could not be resolved; a value cut short by the end of
    // buf is an EndOfStreamError.
    static bool ArgsUnpack(const engine::Bytes* buf, engine::ValueList& args, bool protoBinaryReserved);
    static bool ArgsUnpack(const engine::Bytes& buf, engine::ValueList& args, bool protoBinaryReserved) {
        return ArgsUnpack(&buf, args, protoBinaryReserved);
    }

    // Decodes the value of one tag-14 entry at the stream's read position.
    static bool UnpackProto(MMStream& stream, bool protoBinaryReserved, engine::Value& msg);
    // Decodes a kept record; its name is looked up by full name.
    static engine::Value UnpackProto(const RawProto& proto);
};

struct Arr {
    // Drops count items from the front (count > 0) or the back (count < 0).
    template <class T>
    static void Cut(std::vector<T>& source, int count) {
        if (source.empty() || count == 0) return;
        const long long magnitude = count < 0 ? -static_cast<long long>(count) : count;
        if (magnitude >= static_cast<long long>(source.size())) {
            source.clear();
            return;
        }
        if (count > 0) source.erase(source.begin(), source.begin() + count);
        else source.resize(source.size() - static_cast<std::size_t>(magnitude));
    }
};

}  // namespace Morvek
