/*
 * Hands the raw record to MsgHelper::UnpackProto for its first decoding.
 */
#include "net/raw_proto.h"

#include "net/msg_helper.h"

namespace Morvek {

engine::Value RawProto::decode() const { return MsgHelper::UnpackProto(*this); }

}  // namespace Morvek
