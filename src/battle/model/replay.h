// Replay: plays the server's battle frames of all boards back against the real clock. Frame n
// is applied once 33 ms x n have passed since the finish message. Records are decoded once, at
// receipt. Main thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "battle/model/battle_records.h"

class Roundboard;

namespace google::protobuf {
class Arena;
}

// Battle action codes: ActionData.opt.
enum class EnOperatorType : std::int32_t {
    EnAddCard = 0,
    EnMove = 1,
    EnCastSkill = 2,
    EnAddBuff = 3,
    EnRemoveBuff = 4,
    EnChangeProp = 5,
    EnDied = 6,
    EnDropItem = 7,
    BeHit = 8
};

// One decoded action; only the record of its operatorType is set.
struct CardAction {
    std::uint32_t cardID = 0;
    std::int32_t operatorType = 0;
    RecordPtr<protoMsg::ActionCreate> cardAdd;
    RecordPtr<protoMsg::ActionJump> jump;
    RecordPtr<protoMsg::ActionCastSkill> castSkill;
    RecordPtr<protoMsg::ActionAddBuff> addBuff;
    RecordPtr<protoMsg::ActionRemoveBuff> removeBuff;
    RecordPtr<protoMsg::ActionChangeProp> changeProp;
    RecordPtr<protoMsg::ActionDropItem> dropItem;
    RecordPtr<protoMsg::ActionBeHit> beHitItem;
};

using CardActionList = std::shared_ptr<const std::vector<CardAction>>;

struct RoundFrame {
    std::uint32_t frameID = 0;
    CardActionList actions;
};

struct ReplayMessageData {
    std::int32_t boardID = 0;
    std::vector<RoundFrame> roundFrames;
};

struct RoundAction {
    std::int32_t boardID = 0;
    CardActionList actions;
};

// One entry of the play queue.
struct FrameData {
    std::uint32_t frameID = 0;
    RoundAction roundAction;
};

class Replay {
public:
    // Real seconds since start-up.
    using Clock = std::function<double()>;
    using BoardLookup = std::function<std::shared_ptr<Roundboard>(std::int32_t boardID)>;

    Replay(Clock clock, BoardLookup boards);

    void OnReplayFrameData(const protoMsg::ReplayData& data);
    void MatchDataFinish();
    void Update();
    void Stop();

    // Decodes one wire action; false (logged) when its record does not decode. Records other
    // than a card's creation go into the arena when one is given.
    static bool decodeAction(const protoMsg::ActionData& wire, CardAction& out,
                             const std::shared_ptr<google::protobuf::Arena>& arena = nullptr);
    // One board's frames as received, decoded. The records of a board share one arena, so that
    // consumed frames give their memory back in large blocks rather than record by record.
    static ReplayMessageData decodeBoard(const protoMsg::ReplayData& data);

    const std::deque<FrameData>& frames() const { return frames_; }
    const std::map<std::int32_t, ReplayMessageData>& roundDictData() const { return roundDictData_; }
    bool startReplay() const { return startReplay_; }
    double startTime() const { return startTime_; }
    static constexpr float frameDeltaTime = 33;

private:
    void DoAction(const FrameData& entry);
    static void apply(Roundboard& board, const CardAction& action);

    // Applied entries leave from the front: the queue is sorted and due times only grow.
    std::deque<FrameData> frames_;
    double startTime_ = 0;
    std::map<std::int32_t, ReplayMessageData> roundDictData_;
    bool startReplay_ = false;
    std::uint64_t playback_ = 0;  // counts finish messages
    Clock clock_;
    BoardLookup boards_;
};
