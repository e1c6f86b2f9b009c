/*
 * Turns per-board battle records into one queue ordered by frame and applies it to the round
 * boards as time passes. OnReplayFrameData decodes and stores a board's frames, MatchDataFinish
 * merges the stored boards into frames_ and starts the timing, and Update hands due entries to
 * DoAction and apply. Board data has to arrive before the finish message, because the merge
 * empties the store. A board is looked up by id when its frame is applied, so the queue itself
 * holds no board.
 */
#include "battle/model/replay.h"

#include <algorithm>
#include <string>

#include "battle/model/proto_args.h"
#include "battle/model/roundboard.h"
#include "foundation/tdebug.h"
#include "net/messages/raw_proto.h"
#include "platform/engine/log.h"

using std::to_string;

Replay::Replay(Clock clock, BoardLookup boards) : clock_(std::move(clock)), boards_(std::move(boards)) {
    startTime_ = clock_ ? clock_() : 0;
}

namespace {
// An action's args go through the same payload decoding as a record argument of a server call.
template <class M>
RecordPtr<M> unpackArgs(const protoMsg::ActionData& wire, const char* name,
                        const std::shared_ptr<google::protobuf::Arena>& arena) {
    Morvek::RawProto payload;
    payload.name = name;
    payload.rawData.assign(wire.args().begin(), wire.args().end());
    return std::static_pointer_cast<const M>(payload.unpackAs(M::default_instance(), arena));
}
}  // namespace

// The output is reset first, so a caller may reuse one CardAction, even a moved-from one. A code
// without a record to decode leaves ok true and yields an action holding just the card id and the
// code.
bool Replay::decodeAction(const protoMsg::ActionData& wire, CardAction& out,
                          const std::shared_ptr<google::protobuf::Arena>& arena) {
    out = CardAction{};
    out.cardID = wire.heroid();
    out.operatorType = wire.opt();
    bool ok = true;
    switch (static_cast<EnOperatorType>(wire.opt())) {
        case EnOperatorType::EnAddCard:
            // Null is passed in place of the arena here, so a creation record that a card keeps
            // does not hold the whole board's arena in memory.
            ok = (out.cardAdd = unpackArgs<protoMsg::ActionCreate>(wire, "ActionCreate", nullptr)) != nullptr;
            break;
        case EnOperatorType::EnMove:
            ok = (out.jump = unpackArgs<protoMsg::ActionJump>(wire, "ActionJump", arena)) != nullptr;
            break;
        case EnOperatorType::EnCastSkill:
            ok = (out.castSkill = unpackArgs<protoMsg::ActionCastSkill>(wire, "ActionCastSkill", arena)) != nullptr;
            break;
        case EnOperatorType::EnAddBuff:
            ok = (out.addBuff = unpackArgs<protoMsg::ActionAddBuff>(wire, "ActionAddBuff", arena)) != nullptr;
            break;
        case EnOperatorType::EnRemoveBuff:
            ok = (out.removeBuff = unpackArgs<protoMsg::ActionRemoveBuff>(wire, "ActionRemoveBuff", arena)) != nullptr;
            break;
        case EnOperatorType::EnChangeProp:
            ok = (out.changeProp = unpackArgs<protoMsg::ActionChangeProp>(wire, "ActionChangeProp", arena)) != nullptr;
            break;
        case EnOperatorType::EnDropItem:
            ok = (out.dropItem = unpackArgs<protoMsg::ActionDropItem>(wire, "ActionDropItem", arena)) != nullptr;
            break;
        case EnOperatorType::BeHit:
            ok = (out.beHitItem = unpackArgs<protoMsg::ActionBeHit>(wire, "ActionBeHit", arena)) != nullptr;
            break;
        default: break;  // EnDied reads nothing; unknown codes are skipped when applied
    }
    if (!ok)
        TDebug::logError("ActionData args do not decode opt:" + to_string(wire.opt()) +
                         " heroID:" + to_string(wire.heroid()));
    return ok;
}

ReplayMessageData Replay::decodeBoard(const protoMsg::ReplayData& data) {
    // Creation records stay out of the arena: cards keep their chess data for the whole round.
    auto arena = std::make_shared<google::protobuf::Arena>();
    ReplayMessageData board{data.boardid(), {}};
    board.roundFrames.reserve(static_cast<std::size_t>(data.framelist_size()));
    for (const auto& frame : data.framelist()) {
        auto actions = std::make_shared<std::vector<CardAction>>();
        actions->reserve(static_cast<std::size_t>(frame.actionlist_size()));
        CardAction action;
        // An action that fails to decode is dropped alone; the rest of its frame is still played.
        for (const auto& wire : frame.actionlist())
            if (decodeAction(wire, action, arena)) actions->push_back(std::move(action));
        // A frame is kept even when its action list ends up empty; applying it then changes
        // nothing.
        board.roundFrames.push_back({frame.sequence(), std::move(actions)});
    }
    return board;
}

// A second message for the same board id replaces the frames stored for it rather than adding to
// them.
void Replay::OnReplayFrameData(const protoMsg::ReplayData& data) { roundDictData_[data.boardid()] = decodeBoard(data); }

// Entries of an earlier playback that are still queued are discarded, not applied. The action
// lists are shared with the stored boards, not copied, so clearing the store at the end leaves
// them alive in the queue.
void Replay::MatchDataFinish() {
    frames_.clear();
    std::vector<FrameData> all;
    for (const auto& [boardID, board] : roundDictData_)
        for (const auto& frame : board.roundFrames) all.push_back({frame.frameID, {boardID, frame.actions}});
    // The stable sort keeps entries of equal frame id in the order they were collected: ascending
    // board id, then order of receipt within a board. Frame 2 of board 1 thus runs before frame 2
    // of board 3.
    std::stable_sort(all.begin(), all.end(),
                     [](const FrameData& a, const FrameData& b) { return a.frameID < b.frameID; });
    frames_.assign(std::make_move_iterator(all.begin()), std::make_move_iterator(all.end()));
    startReplay_ = true;
    ++playback_;
    startTime_ = clock_ ? clock_() : 0;
    roundDictData_.clear();
}

void Replay::Update() {
    if (!startReplay_) return;
    const double now = clock_ ? clock_() : 0;
    const float elapsed = static_cast<float>((now - startTime_) * 1000.0);
    while (!frames_.empty()) {
        // Frame 3 is due at 99 ms, so at 98 ms the loop stops there and leaves it queued. After a
        // stall with 330 ms elapsed, frames 0 to 10 are all applied in one call.
        if (frameDeltaTime * static_cast<float>(frames_.front().frameID) > elapsed) break;
        // Taken out first: an action may stop or restart the playback.
        FrameData entry = std::move(frames_.front());
        frames_.pop_front();
        const std::uint64_t playback = playback_;
        DoAction(entry);
        // The elapsed time was measured for the old playback. If an action restarted it, the new
        // queue must wait for the next Update, or its frames would be judged against the wrong
        // start time.
        if (!startReplay_ || playback != playback_) break;
    }
}

// Boards received but not yet merged are dropped as well, so a later finish message plays just
// what arrives after this call.
void Replay::Stop() {
    startReplay_ = false;
    frames_.clear();
    roundDictData_.clear();
}

// A missing board costs its own entry only: the error is logged and the queue goes on with the
// other boards.
void Replay::DoAction(const FrameData& entry) {
    std::shared_ptr<Roundboard> board = boards_ ? boards_(entry.roundAction.boardID) : nullptr;
    if (!board) {
        engine::Log::error("board id" + to_string(entry.roundAction.boardID) + " not find");
        return;
    }
    if (!entry.roundAction.actions) return;
    for (const auto& action : *entry.roundAction.actions) apply(*board, action);
}

void Replay::apply(Roundboard& board, const CardAction& a) {
    switch (static_cast<EnOperatorType>(a.operatorType)) {
        case EnOperatorType::EnAddCard:
            if (!a.cardAdd) return board.AddCard(a.cardID, nullptr, 0, 0, 0);
            // The chess pointer shares ownership of the whole creation record while pointing at
            // the message inside it, so the card can keep it after the action is gone. Without
            // chess data null is passed, which AddCard logs and refuses.
            return board.AddCard(
                a.cardID,
                a.cardAdd->has_chess() ? RecordPtr<protoMsg::ChessData>(a.cardAdd, &a.cardAdd->chess()) : nullptr,
                static_cast<std::uint8_t>(a.cardAdd->camp()), static_cast<std::uint8_t>(a.cardAdd->grid()),
                a.cardAdd->angle());
        case EnOperatorType::EnMove: return board.MoveCard(a.cardID, a.jump);
        case EnOperatorType::EnCastSkill: return board.CastSkill(a.cardID, a.castSkill);
        case EnOperatorType::EnAddBuff: return board.AddBuff(a.cardID, a.addBuff);
        case EnOperatorType::EnRemoveBuff: return board.RemoveBuff(a.cardID, a.removeBuff);
        case EnOperatorType::EnChangeProp: return board.ChangeProp(a.cardID, a.changeProp);
        case EnOperatorType::EnDied: return board.Dead(a.cardID);
        case EnOperatorType::EnDropItem: return board.DropItem(a.cardID, a.dropItem);
        case EnOperatorType::BeHit: return board.BeHit(a.cardID, a.beHitItem);
        default: return;
    }
}
