// Morvek::MsgConst: the message identifiers the client knows before the server's id map.
#pragma once

namespace Morvek {

// These values must agree with the peer, so they cannot be renumbered to close the gaps. All of
// them fit the two-byte id that MsgHelper writes for protocol records.
struct MsgConst {
    static constexpr int ClientVertifyReqMsgID = 1;
    static constexpr int ClientVertifySucceedRetMsgID = 2;
    static constexpr int ClientVertifyFailedRetMsgID = 3;
    static constexpr int HeartBeatMsgID = 4;
    static constexpr int SyncMsgID = 10;
    static constexpr int UserDuplicateLoginNotifyID = 24;
    static constexpr int PropSyncClientID = 31;
    static constexpr int MainEntityGenerateID = 32;
    static constexpr int EnterAOIMsgID = 42;
    static constexpr int LeaveAOIMsgID = 43;
    static constexpr int AOIPosChangeMsgID = 44;
    static constexpr int EnterSpaceMsgID = 45;
    static constexpr int LeaveSpaceMsgID = 46;
    static constexpr int UserMoveMsgID = 47;
    static constexpr int SpaceEntityMsgID = 48;
    static constexpr int EntityPosSetMsgID = 49;
    static constexpr int RPCMsgID = 58;
    static constexpr int SyncClockMsgID = 59;
    static constexpr int SpaceUserConnect = 61;
    // A constant inside MsgConst does not clash with the message class of the same name in the
    // namespace, but within this struct the plain name means the number 62.
    static constexpr int SpaceUserConnectSucceedRet = 62;
    static constexpr int SyncUserState = 63;
    static constexpr int AOISyncUserState = 64;
    static constexpr int AdjustUserState = 65;
    static constexpr int EntityAOISMsgID = 66;
    static constexpr int EntityBasePropsMsgID = 67;
    static constexpr int EntityEventID = 68;
    static constexpr int AdjustStateRsp = 69;
    // The response has an id of its own, 70, apart from 4 for HeartBeat; both classes are
    // bodiless, so their content cannot tell them apart.
    static constexpr int HeartBeatResponseMsgID = 70;
    static constexpr int PingMsgID = 71;
    static constexpr int RealRpcMsgRequest = 1000;
    static constexpr int RealRpcMsgResponse = 1001;
};

}  // namespace Morvek
