/*
 * Describes the battle model to Lua: players, cards, the containers that hold cards, and the
 * manager of the rounds. Scripts get methods to change the model, read-only views of its state and
 * events that tell them of changes. The class templates also state the inheritance, so MainPlayer
 * offers what Player does and Roundboard what Checkerboard does. Lambdas stand in where a plain
 * member pointer would not do, as for methods with two parameter lists, and one wrapper ties a
 * manager's life to its space.
 */
#include <memory>

#include "battle/model/card.h"
#include "battle/model/card_bag.h"
#include "battle/model/checkerboard.h"
#include "battle/model/main_player.h"
#include "battle/model/pigeon_component.h"
#include "battle/model/player.h"
#include "battle/model/roundboard.h"
#include "battle/model/roundboard_manager.h"
#include "battle/view/view_lua_stack.h"  // battle records as engine.ProtoMessage
#include "net/messages/raw_proto.h"
#include "net/space/entity.h"
#include "net/space/space.h"
#include "platform/engine/component.h"
#include "platform/lua/class.h"
#include "resources/tables/board.pb.h"
#include "resources/tables/chess.pb.h"
#include "startup/scripts/scripts.h"

namespace Startup::scripts {

// The checkboard and the card bag are read-only properties: a script can work on the objects they
// return but cannot put others in their place. Cards are added through AddSlotCard and
// AddBoardCard, and the two events report results back to the script.
void registerPlayer(const lua::Module& global) {
    // GetRoundboardIndex and the RPC handler stay host-side; init takes the creation record (see
    // Morvek.Entity).
    lua::Class<Player, Morvek::Entity>(global, "Player")
        .ctor<>()
        .method("uninit", &Player::uninit)
        .method("onEnterAOI", &Player::onEnterAOI)
        .method("onLeaveAOI", &Player::onLeaveAOI)
        .method("DestroyAllCards", &Player::DestroyAllCards)
        .method("AddSlotCard", &Player::AddSlotCard)
        .method("AddBoardCard", &Player::AddBoardCard)
        .method("ToString", &Player::ToString)
        .readonly("checkboard", [](Player& p) { return p.checkboard(); })
        .readonly("cardBag", [](Player& p) { return p.cardBag(); })
        .event("OnBattleResult", &Player::OnBattleResult)
        .event("OnPickItemSuccessed", &Player::OnPickItemSuccessed);
}

// Registers the additions for the local player; the card methods and the result events come from
// Player through the base class. The failure events here pair with a success event there:
// OnPickItemFailed is on MainPlayer, while OnPickItemSuccessed is on Player.
void registerMainPlayer(const lua::Module& global) {
    // onEnterAOI and onLeaveAOI are named again with MainPlayer's own member pointers, although
    // the Player registration already has entries under these names.
    lua::Class<MainPlayer, Player>(global, "MainPlayer")
        .ctor<>()
        .method("onEnterAOI", &MainPlayer::onEnterAOI)
        .method("onLeaveAOI", &MainPlayer::onLeaveAOI)
        .event("OnPlaceChessFromSlotToGridFailed", &MainPlayer::OnPlaceChessFromSlotToGridFailed)
        .event("OnPlaceChessFromGridToSlotFailed", &MainPlayer::OnPlaceChessFromGridToSlotFailed)
        .event("OnMoveChessInGridFailed", &MainPlayer::OnMoveChessInGridFailed)
        .event("OnRemoveChessFromGridFailed", &MainPlayer::OnRemoveChessFromGridFailed)
        .event("OnPickItemFailed", &MainPlayer::OnPickItemFailed);
}

// Many actions come as a method and an event, such as CastSkill with OnCastSkill or BeHit with
// OnBeHit. Move, the odd one in tense, is still paired with OnMove. Lua names are case-sensitive,
// so dead (the state), Dead (the action) and OnDead (the event) are three separate members and
// must keep their spelling.
void registerCard(const lua::Module& global) {
    // A script makes a card from a ChessData record and one byte-sized number. The id, the config
    // id and the data records are read-only afterwards; camp is the one member with a setter, and
    // it goes through setCamp and not straight to a field.
    lua::Class<Card, engine::Object>(global, "Card")
        .ctor<RecordPtr<protoMsg::ChessData>, std::uint8_t>()
        .method("Clone", &Card::Clone)
        .method("AddEquipment", &Card::AddEquipment)
        .method("Move", &Card::Move)
        .method("CastSkill", &Card::CastSkill)
        .method("AddBuff", &Card::AddBuff)
        .method("RemoveBuff", &Card::RemoveBuff)
        .method("ChangeProp", &Card::ChangeProp)
        .method("DropItem", &Card::DropItem)
        .method("BeHit", &Card::BeHit)
        .method("Dead", &Card::Dead)
        .method("Reset", &Card::Reset)
        .method("GetEquipmentCount", &Card::GetEquipmentCount)
        .readonly("props", [](Card& c) { return c.props(); })
        .readonly("buffs", [](Card& c) { return c.buffs(); })
        .readonly("equipments", [](Card& c) { return c.equipments(); })
        .readonly("baseData", [](Card& c) { return c.baseData(); })
        .readonly("chessData", [](Card& c) { return c.chessData(); })
        .readonly("dead", &Card::dead)
        .readonly("id", &Card::id)
        .readonly("configID", &Card::configID)
        .property("camp", &Card::camp, &Card::setCamp)
        .event("OnMove", &Card::OnMove)
        .event("OnCastSkill", &Card::OnCastSkill)
        .event("OnAddBuff", &Card::OnAddBuff)
        .event("OnRemoveBuff", &Card::OnRemoveBuff)
        .event("OnReset", &Card::OnReset)
        .event("OnBeHit", &Card::OnBeHit)
        .event("OnChangeProp", &Card::OnChangeProp)
        .event("OnDropItem", &Card::OnDropItem)
        .event("OnDead", &Card::OnDead);
}

// The bag is reached through Player.cardBag but can also be made by a script, as it has a
// constructor without arguments. OnCardAdded and OnCardRemoved let a view follow the content
// without asking GetCards again after each change.
void registerCardBag(const lua::Module& global) {
    lua::Class<CardBag, engine::Object>(global, "CardBag")
        .ctor<>()
        .method("AddCard", &CardBag::AddCard)
        .method("DestroyAllCards", &CardBag::DestroyAllCards)
        .method("GetCard", &CardBag::GetCard)
        .method("GetCardPosition", &CardBag::GetCardPosition)
        .method("RemoveCard", &CardBag::RemoveCard)
        .method("GetCards", [](CardBag& b) { return b.GetCards(); })
        .event("OnCardAdded", &CardBag::OnCardAdded)
        .event("OnCardRemoved", &CardBag::OnCardRemoved);
}

// AddCard is registered twice under one name, so the binding has to tell the two apart by their
// arguments: three for an existing card, as in AddCard(card, 5, 90), and five to describe a new
// one, as in AddCard(7, data, 1, 5, 90). The position is a signed 32-bit number in the first form,
// while camp and grid index are bytes in the second and hold 0 to 255. The constructor takes two
// players and a number. OnCardRemoved goes through an accessor, and its lambda returns auto& so
// that handlers attach to the board's own event and not to a copy.
void registerRoundboard(const lua::Module& global) {
    // Besides the board's members; RemoveCard by card id stays host-side.
    lua::Class<Roundboard, Checkerboard>(global, "Roundboard")
        .ctor<std::shared_ptr<Player>, std::shared_ptr<Player>, std::uint32_t>()
        .method("AddCard", [](Roundboard& r, const CardPtr& card, std::int32_t position,
                              float angle) { r.AddCard(card, position, angle); })
        .method("AddCard",
                [](Roundboard& r, std::uint32_t cardID, const RecordPtr<protoMsg::ChessData>& data, std::uint8_t camp,
                   std::uint8_t gridIdx, float angle) { r.AddCard(cardID, data, camp, gridIdx, angle); })
        .method("ClearSelfCards", &Roundboard::ClearSelfCards)
        .method("CastSkill", &Roundboard::CastSkill)
        .method("AddBuff", &Roundboard::AddBuff)
        .method("RemoveBuff", &Roundboard::RemoveBuff)
        .method("Dead", &Roundboard::Dead)
        .method("DropItem", &Roundboard::DropItem)
        .method("ChangeProp", &Roundboard::ChangeProp)
        .method("BeHit", &Roundboard::BeHit)
        .method("Destroy", &Roundboard::Destroy)
        .method("GetCardByPosition", [](Roundboard& r, std::int32_t p) { return r.GetCardByPosition(p); })
        .method("GetCardByID", [](Roundboard& r, std::uint32_t id) { return r.GetCardByID(id); })
        .method("GetCardPosition", [](Roundboard& r, std::uint32_t id) { return r.GetCardPosition(id); })
        .method("BattleResult", &Roundboard::BattleResult)
        .method("PickItemSuccessed", &Roundboard::PickItemSuccessed)
        .readonly("targetPlayer", [](Roundboard& r) { return r.targetPlayer(); })
        .readonly("selfPlayer", [](Roundboard& r) { return r.selfPlayer(); })
        .readonly("currentRound", &Roundboard::currentRound)
        .event(
            "OnCardRemoved", [](Roundboard & r) -> auto& { return r.cardRemoved(); })
        .event("OnBattleResult", &Roundboard::OnBattleResult)
        .event("OnPickItemSuccessed", &Roundboard::OnPickItemSuccessed)
        .event("OnDestroyed", &Roundboard::OnDestroyed);
}

// MoveCard also has two forms, but both take two arguments, so the count does not separate them:
// the second argument does, a target position in one and an ActionJump record in the other. In
// MoveCard(3, 8) both numbers are positions; in MoveCard(3, jump) the 3 is a card id. RemoveCard
// is offered by position, and a Roundboard takes that form over from here. The auto& on the
// OnCardRemoved lambda is needed because a plain lambda would return the event by value.
void registerCheckerboard(const lua::Module& global) {
    lua::Class<Checkerboard, engine::Object>(global, "Checkerboard")
        .ctor<>()
        .method("SetBoardIndex", &Checkerboard::SetBoardIndex)
        .method("DestroyAllCards", &Checkerboard::DestroyAllCards)
        .method("AddCard", &Checkerboard::AddCard)
        .method("GetCardByPosition", &Checkerboard::GetCardByPosition)
        .method("GetCardByID", &Checkerboard::GetCardByID)
        .method("GetCardPosition", &Checkerboard::GetCardPosition)
        .method("MoveCard", [](Checkerboard& b, std::int32_t src, std::int32_t dest) { b.MoveCard(src, dest); })
        .method("MoveCard", [](Checkerboard& b, std::uint32_t cardID,
                               const RecordPtr<protoMsg::ActionJump>& data) { b.MoveCard(cardID, data); })
        .method("ResetCard", &Checkerboard::ResetCard)
        .method("ClearAllCards", &Checkerboard::ClearAllCards)
        .method("ForceResetCard", &Checkerboard::ForceResetCard)
        .method("RemoveCard", [](Checkerboard& b, std::int32_t position) { return b.RemoveCard(position); })
        .method("Compose", &Checkerboard::Compose)
        .readonly("cards", [](Checkerboard& b) { return b.cards(); })
        .readonly("boardIndex", &Checkerboard::boardIndex)
        .readonly("baseData", [](Checkerboard& b) { return b.baseData(); })
        .event("OnCardAdded", &Checkerboard::OnCardAdded)
        .event(
            "OnCardRemoved", [](Checkerboard & b) -> auto& { return b.cardRemoved(); })
        .event("OnCardComposed", &Checkerboard::OnCardComposed);
}

// New is a static function and not a constructor entry because the object needs a wrapper around
// it. A manager that belongs to a space already is reached through Space.getRoundboardManager;
// this one makes a further manager for the space it is given.
void registerRoundboardManager(const lua::Module& global) {
    lua::Class<RoundboardManager, engine::Object>(global, "RoundboardManager")
        // The manager keeps a plain pointer to its space: one made by a script keeps the space alive.
        .staticFn("New",
                  [](const std::shared_ptr<Morvek::Space>& space) {
                      struct Held {
                          // Must stay declared before the manager. Members are built in
                          // declaration order and destroyed in reverse, so the space exists before
                          // the manager takes its pointer and is let go after the manager is gone.
                          std::shared_ptr<Morvek::Space> space;
                          RoundboardManager manager;
                          // The parameter s is moved from first, so the manager has to take its
                          // pointer from the member space; s.get() would be null at this point.
                          explicit Held(std::shared_ptr<Morvek::Space> s) : space(std::move(s)), manager(space.get()) {}
                      };
                      auto held = std::make_shared<Held>(space);
                      // The aliasing constructor of shared_ptr: the result points at the manager
                      // but counts references on the whole Held object. The script therefore sees
                      // a plain RoundboardManager, and when its last reference goes, the manager
                      // and the hold on the space go together.
                      return std::shared_ptr<RoundboardManager>(held, &held->manager);
                  })
        .method("Init", &RoundboardManager::Init)
        .method("Update", &RoundboardManager::Update)
        .method("Destroy", &RoundboardManager::Destroy)
        .method("Reset", &RoundboardManager::Reset)
        .method("ReinitRoundInfo", &RoundboardManager::ReinitRoundInfo)
        .method("GetRoundBoard", &RoundboardManager::GetRoundBoard)
        .event("OnSetupRound", &RoundboardManager::OnSetupRound)
        .event("OnInitCheckerboard", &RoundboardManager::OnInitCheckerboard)
        .event("OnReInitCheckboard", &RoundboardManager::OnReInitCheckboard);
}

// A plain data component: its three fields are bound by member pointer, without a setter that
// could react to a change. It has no constructor entry, so scripts cannot make one through this
// class.
void registerPigeonComponent(const lua::Module& global) {
    lua::Class<PigeonComponent, engine::Component>(global, "PigeonComponent")
        .property("ownerEntityID", &PigeonComponent::ownerEntityID)
        .property("boardIndex", &PigeonComponent::boardIndex)
        .property("param", &PigeonComponent::param)
        .eq();
}

}  // namespace Startup::scripts
