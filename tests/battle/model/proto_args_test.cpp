#include "battle/model/proto_args.h"

#include <gtest/gtest.h>

#include "model_fixtures.h"
#include "net/messages/raw_proto.h"

using namespace model_test;

namespace {

// A record argument is decoded once, on the payload, and every later reader gets that record.
TEST_F(ModelTest, RecordArgumentsDecodeOnceThroughThePayload) {
    protoMsg::CheckerBoardInfo info;
    info.set_round(4);
    engine::Value arg = raw(info);
    auto payload = arg.object<Morvek::RawProto>();
    RecordPtr<protoMsg::CheckerBoardInfo> first, second;
    ASSERT_TRUE(battle_args::readRecord(engine::ValueList{arg}, 0, first));
    ASSERT_TRUE(battle_args::readRecord(engine::ValueList{arg}, 0, second));
    EXPECT_EQ(first.get(), second.get());
    EXPECT_EQ(first->round(), 4u);
    ASSERT_NE(payload->unpackedData.proto(), nullptr);
    EXPECT_EQ(payload->unpackedData.proto()->get(), first.get());

    // Named as another record: refused, and nothing is cached for it.
    RecordPtr<protoMsg::ReplayData> other;
    EXPECT_FALSE(battle_args::readRecord(engine::ValueList{raw(info)}, 0, other));
    EXPECT_TRUE(log.contains("record argument is not a ReplayData"));
}

}  // namespace
