#include "net/messages/raw_proto.h"

#include "net/messages/msg_helper.h"

namespace Morvek {

engine::Value RawProto::decode() const { return MsgHelper::UnpackProto(*this); }

}  // namespace Morvek
