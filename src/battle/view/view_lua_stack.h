// How the battle view's interfaces cross to scripts: as the component that implements them (nil
// for another kind). Every file that binds functions taking or giving these, or battle records,
// includes this.
#pragma once

#include "battle/view/equipment.h"
#include "battle/view/game_scene_view.h"
#include "battle/view/i_player_card.h"
#include "battle/view/i_round_scene.h"
#include "battle/view/player_card.h"
#include "battle/view/round_scene.h"
#include "net/messages/battle_messages.pb.h"  // records cross as engine.ProtoMessage
#include "platform/lua/stack.h"

namespace lua {

template <class I, class Impl>
struct InterfaceStack {
    static void push(lua_State* L, I* p) { Stack<Impl*>::push(L, dynamic_cast<Impl*>(p)); }
    static bool is(lua_State* L, int i) {
        if (lua_isnil(L, i)) return true;
        const ClassInfo* c = registry(L).find<I>();
        return c && isBox(L, i, c);
    }
    static I* get(lua_State* L, int i) { return detail::getPointer<I>(L, i); }
};

template <>
struct Stack<GameSceneView::IRoundScene*> : InterfaceStack<GameSceneView::IRoundScene, GameSceneView::RoundScene> {};
template <>
struct Stack<GameSceneView::IPlayerCard*> : InterfaceStack<GameSceneView::IPlayerCard, GameSceneView::PlayerCard> {};
template <>
struct Stack<GameSceneView::IGameSceneView*>
    : InterfaceStack<GameSceneView::IGameSceneView, GameSceneView::GameSceneView> {};
template <>
struct Stack<GameSceneView::IEquipment*> : InterfaceStack<GameSceneView::IEquipment, GameSceneView::Equipment> {};

}  // namespace lua
