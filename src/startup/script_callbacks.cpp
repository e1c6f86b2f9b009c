// The callback constructors of the script side: Name.New(fn [, receiver]) makes a host callback of
// one parameter list, for any host function or event that takes one. Names follow the binding's
// generic scheme (Action_Card_byte); the order is the registration table's.
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "audio/audio_ctrl.h"
#include "battle/model/card.h"
#include "battle/model/player.h"
#include "battle/model/roundboard.h"
#include "battle/model/roundboard_manager.h"
#include "battle/view/view_lua_stack.h"
#include "net/gateway/client_token.h"
#include "net/messages/battle_messages.pb.h"
#include "net/space/entity.h"
#include "net/transport/channel_types.h"
#include "net/transport/socket_results.h"
#include "platform/assets/asset_bundle.h"
#include "platform/assets/render_assets.h"
#include "platform/engine/game_object.h"
#include "platform/lua/class.h"
#include "platform/runtime/ip_end_point.h"
#include "platform/ui/event_data.h"
#include "platform/ui/sprite.h"
#include "startup/script_registrations.h"

namespace Startup {

namespace {

// Sig is the callback's C++ signature and the strings are the type arguments that make up its
// script name. The two are written separately and the compiler does not compare them, so a change
// to one needs the matching change to the other.
template <class Sig>
void callback(const lua::Module& m, std::string_view kind, std::initializer_list<std::string_view> arguments) {
    // By the Action_Card_byte scheme, kind Action with Card and byte gives exactly that name. Two
    // entries with the same kind and strings would ask for the same name in the module, so a new
    // entry needs a combination not yet in the list.
    lua::delegate<Sig>(m, lua::genericName(kind, arguments));
}

}  // namespace

// Marks the parameters that arrive with shared ownership, as opposed to the raw pointers some
// entries use.
template <class T>
using P = std::shared_ptr<T>;
// Marks message records; the battle classes take ChessData and ActionJump in the same pointer
// type.
template <class T>
using R = RecordPtr<T>;

void registerCallbackModule(lua::Vm& vm) {
    using engine::GameObject;
    using Morvek::ChannelTypes;
    using Morvek::ConnectResults;
    using E = std::exception_ptr;
    using V = engine::Value;
    using namespace protoMsg;
    lua::Module m(vm, "engine.runtime");
    // A class among the constructors, because one of the signatures below passes an end point.
    // Address and Port are read-only, so a script cannot change them through these fields;
    // __tostring is the metamethod that Lua's tostring and print use.
    lua::Class<engine::IPEndPoint>(m, "IPEndPoint")
        .readonly("Address", &engine::IPEndPoint::Address)
        .readonly("Port", &engine::IPEndPoint::Port)
        .meta("__tostring", [](const engine::IPEndPoint& e) { return e.toString(); })
        .eq();
    callback<void()>(m, "Action", {});
    callback<bool(int)>(m, "Predicate", {"int"});
    callback<void(int)>(m, "Action", {"int"});
    // Comparison and Predicate are named after their element type, not their parameter list: this
    // one takes two ints and returns an int, yet its list holds a single int.
    callback<int(int, int)>(m, "Comparison", {"int"});
    callback<void(P<engine::assets::AssetBundle>)>(m, "Action", {"AssetBundle"});
    // A raw pointer, unlike the shared AssetBundle pointer above: it gives the callback no
    // ownership and does not extend the object's life.
    callback<void(GameObject*)>(m, "Action", {"GameObject"});
    callback<void(engine::ui::PointerEventPtr)>(m, "Action", {"PointerEventData"});
    callback<void(int, GameObject*)>(m, "Action", {"int", "GameObject"});
    callback<void(P<engine::assets::AnimationClip>)>(m, "Action", {"AnimationClip"});
    callback<void(P<engine::ui::Sprite>)>(m, "Action", {"Sprite"});
    callback<void(P<engine::ui::Sprite>, P<engine::assets::Material>)>(m, "Action", {"Sprite", "Material"});
    // For Func the listed type is the return type: the callback takes nothing and returns bool.
    callback<bool()>(m, "Func", {"bool"});
    callback<void(const P<Morvek::ClientToken>&)>(m, "Action", {"ClientToken"});
    // A std::exception_ptr can be empty, so the same signature can report an outcome with or
    // without an error.
    callback<void(E)>(m, "Action", {"Exception"});
    callback<void(ChannelTypes, const engine::IPEndPoint&)>(m, "Action", {"ChannelTypes", "IPEndPoint"});
    callback<void(ChannelTypes)>(m, "Action", {"ChannelTypes"});
    callback<void(ChannelTypes, E)>(m, "Action", {"ChannelTypes", "Exception"});
    callback<void(ChannelTypes, const V&)>(m, "Action", {"ChannelTypes", "Object"});
    callback<void(ConnectResults, E)>(m, "Action", {"ConnectResults", "Exception"});
    callback<void(std::string, V, V)>(m, "Action", {"string", "Object", "Object"});
    // The values come as one list argument here, while the entry before passes two separate ones;
    // a handler written for one form does not fit the other.
    callback<void(std::string, engine::ValueList)>(m, "Action", {"string", "ObjectArray"});
    callback<void(std::uint8_t, std::uint8_t)>(m, "Action", {"byte", "byte"});
    callback<void(std::uint8_t, std::uint32_t, std::uint8_t)>(m, "Action", {"byte", "uint", "byte"});
    callback<void(std::uint32_t)>(m, "Action", {"uint"});
    callback<void(CardPtr, std::uint8_t)>(m, "Action", {"Card", "byte"});
    // The C++ number types are part of the signature, so uint with byte is an entry of its own
    // beside byte with byte, although a script sees plain numbers in both.
    callback<void(std::uint32_t, std::uint8_t)>(m, "Action", {"uint", "byte"});
    callback<void(P<Morvek::Entity>)>(m, "Action", {"Entity"});
    // ActionJump and the other record types below are found through the using-directive for
    // protoMsg.
    callback<void(R<ActionJump>)>(m, "Action", {"ActionJump"});
    callback<void(R<ActionCastSkill>)>(m, "Action", {"ActionCastSkill"});
    callback<void(R<ActionAddBuff>)>(m, "Action", {"ActionAddBuff"});
    callback<void(R<ActionRemoveBuff>)>(m, "Action", {"ActionRemoveBuff"});
    callback<void(std::uint8_t, float)>(m, "Action", {"byte", "float"});
    callback<void(R<ActionBeHit>)>(m, "Action", {"ActionBeHit"});
    callback<void(R<ActionChangeProp>)>(m, "Action", {"ActionChangeProp"});
    callback<void(R<ActionDropItem>)>(m, "Action", {"ActionDropItem"});
    // This signed form and the unsigned one further down are two entries: signedness belongs to
    // both the signature and the name.
    callback<void(std::int32_t, CardPtr)>(m, "Action", {"int", "Card"});
    callback<void(std::uint8_t)>(m, "Action", {"byte"});
    callback<void(CardPtr, std::uint8_t, float)>(m, "Action", {"Card", "byte", "float"});
    callback<void(std::uint32_t, CardPtr)>(m, "Action", {"uint", "Card"});
    callback<void(P<Roundboard>)>(m, "Action", {"Roundboard"});
    callback<void(P<Player>, RoundStatus)>(m, "Action", {"Player", "RoundStatus"});
    callback<void(P<Player>)>(m, "Action", {"Player"});
    callback<void(GameSceneView::IRoundScene*)>(m, "Action", {"IRoundScene"});
    callback<void(std::uint64_t, std::uint64_t)>(m, "Action", {"ulong", "ulong"});
    callback<void(std::uint32_t, std::uint32_t)>(m, "Action", {"uint", "uint"});
    callback<void(GameSceneView::IPlayerCard*)>(m, "Action", {"IPlayerCard"});
    callback<void(std::int32_t, float, float, std::int32_t)>(m, "Action", {"int", "float", "float", "int"});
}

// Hands over to AudioCtrl, which keeps the signature of its callback with the audio code; the
// registration table runs this as the engine.sound module.
void registerAudioCallbackModule(lua::Vm& vm) { AudioCtrl::luaRegisterCallbacks(vm); }

}  // namespace Startup
