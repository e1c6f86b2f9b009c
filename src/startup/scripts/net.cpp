/*
 * Gives scripts the network layer: the byte stream and message catalogue, the session component,
 * the connection with its remote calls, and the entities and spaces filled from the server. Values
 * cross in two ways, with bytesOf and textOf turning script values into host data, and lambdas
 * turning optional or interface results into something Lua can hold. A remote call runs from
 * Belun.Rpc through the returned launch to its Send, which takes the two callbacks. Objects owned
 * by the session are handed out with a life token and not with ownership.
 */
#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battle/model/roundboard_manager.h"
#include "net/gateway/belun.h"
#include "net/gateway/client_token.h"
#include "net/messages/msg_defined.h"
#include "net/messages/msg_helper.h"
#include "net/messages/msg_info.h"
#include "net/messages/raw_proto.h"
#include "net/rpc/rpc_launch.h"
#include "net/space/entity.h"
#include "net/space/entity_creator.h"
#include "net/space/frames.h"
#include "net/space/ivrel.h"
#include "net/space/lua_rpc.h"
#include "net/space/space.h"
#include "net/stream/bytes_stream.h"
#include "platform/engine/component.h"
#include "platform/lua/class.h"
#include "startup/scripts/scripts.h"

namespace Startup::scripts {

using namespace Morvek;

namespace {

// A launch lives as long as its network, which the session manager owns.
lua::Owned<Morvek::IRpcLaunch> launchOf(Morvek::IRpcLaunch& launch) {
    // The script gets a pointer together with a token for the owner's life, and no share in the
    // launch itself.
    lua::Owned<Morvek::IRpcLaunch> o;
    o.ptr = &launch;
    // The token comes from the current session instance, not from the launch. If there is no
    // instance, the pointer is still returned but life keeps its default value.
    if (Morvek::Ivrel* owner = Morvek::Ivrel::inst.get()) o.life = owner->lifeToken();
    return o;
}

}  // namespace

void registerLuaRPC(const lua::Module& m) {
    lua::Class<LuaRPC>(m, "LuaRPC")
        .staticFn("Define",
                  [](std::uint8_t serverType, const std::string& funcName, const engine::Value& argTypes) {
                      // argTypes arrives as a generic value and bytesOf turns it into the bytes
                      // Define expects, so the script side is not tied to one form of byte data.
                      LuaRPC::Define(serverType, funcName, bytesOf(argTypes));
                  })
        .staticFn("Call", [](std::uint8_t serverType, const std::string& funcName,
                             const engine::ValueList& args) { LuaRPC::Call(serverType, funcName, &args); })
        .staticFn("Call", [](std::uint8_t serverType, const std::string& funcName) {
            // A call without an argument list passes nullptr, which Call can tell from an empty
            // list: the other form passes the address of whatever list it was given, even one with
            // no elements.
            LuaRPC::Call(serverType, funcName, nullptr);
        });
}

void registerBytesStream(const lua::Module& m) {
    // Everything but Move.
    lua::Class<BytesStream>(m, "BytesStream")
        .ctor<>()
        .ctor<int>()
        .ctor<engine::Bytes>()
        .property("Buf", &BytesStream::Buf)
        .property("Pos", &BytesStream::Pos)
        .property("Used", &BytesStream::Used)
        .property("Capacity", &BytesStream::Capacity)
        .method("ToArray",
                [](BytesStream& b) {
                    // Returns a copy of the used part, not the whole buffer. With 1024 bytes in
                    // Buf and Used at 10, the result has 10 bytes. Used is a property that scripts
                    // may write, so it can be larger than the buffer: with Used at 2000 the
                    // smaller value, 1024, limits the range. Without std::min the end iterator
                    // would lie beyond the buffer.
                    return engine::Bytes(b.Buf.begin(), b.Buf.begin() + std::min<size_t>(b.Buf.size(), b.Used));
                })
        .method("Reset", [](BytesStream& b) { b.Reset(); })
        .method("WriteBool", &BytesStream::WriteBool)
        .method("WriteByte", &BytesStream::WriteByte)
        .method("WriteInt16", &BytesStream::WriteInt16)
        .method("WriteUInt16", &BytesStream::WriteUInt16)
        .method("WriteInt32", &BytesStream::WriteInt32)
        .method("WriteUInt32", &BytesStream::WriteUInt32)
        .method("WriteInt64", &BytesStream::WriteInt64)
        .method("WriteUInt64", &BytesStream::WriteUInt64)
        .method("WriteFloat", &BytesStream::WriteFloat)
        .method("WriteDouble", &BytesStream::WriteDouble)
        .method("WriteBytes",
                [](BytesStream& b, const engine::Bytes& bytes) { b.WriteBytes(std::span<const std::uint8_t>(bytes)); })
        .method("WriteString", [](BytesStream& b, const std::string& text) { b.WriteString(std::string_view(text)); })
        .method("ReadBoolean", &BytesStream::ReadBoolean)
        .method("ReadByte", &BytesStream::ReadByte)
        .method("ReadInt16", &BytesStream::ReadInt16)
        .method("ReadUInt16", &BytesStream::ReadUInt16)
        .method("ReadInt32", &BytesStream::ReadInt32)
        .method("ReadUInt32", &BytesStream::ReadUInt32)
        .method("ReadInt64", &BytesStream::ReadInt64)
        .method("ReadUInt64", &BytesStream::ReadUInt64)
        .method("ReadFloat", &BytesStream::ReadFloat)
        .method("ReadDouble", &BytesStream::ReadDouble)
        .method("ReadBytes", [](BytesStream& b) { return b.ReadBytes(); })
        .method("ReadString", [](BytesStream& b) { return b.ReadString(); });
}

void registerMsgInfo(const lua::Module& m) {
    // Read only: the catalogue's entries are shared with the receive thread's lookups.
    lua::Class<MsgInfo>(m, "MsgInfo")
        .readonly("Id", &MsgInfo::Id)
        .readonly("Name", &MsgInfo::Name)
        .readonly("MsgType", &MsgInfo::MsgType);
}

void registerMsgDefined(const lua::Module& m) {
    // Lookups hand back the concrete info: scripts never see the interface.
    auto info = [](std::shared_ptr<IMsgInfo> i) { return std::dynamic_pointer_cast<MsgInfo>(std::move(i)); };
    // The cast in info gives null for an entry that is not a MsgInfo and leaves a null result
    // null, so a script has one case to test after a lookup. The lambdas copy info because they
    // are called long after this function has returned.
    lua::Class<MsgDefined>(m, "MsgDefined")
        .method("GetMsgByName", [info](MsgDefined& d, const std::string& n) { return info(d.GetMsgByName(n)); })
        .method("GetMsgByFullName", [info](MsgDefined& d, const std::string& n) { return info(d.GetMsgByFullName(n)); })
        .method("GetMsgById", [info](MsgDefined& d, int id) { return info(d.GetMsgById(id)); })
        .method("AddMsgDefined", &MsgDefined::AddMsgDefined);
}

// Several methods have more than one form under the same name. After the server and the name, rpc
// takes a value list, ready-made bytes, or a list of types followed by the values. logout works
// with or without an exception. post sends a name with bytes and returns the result, or takes a
// single value and returns nothing.
void registerIvrel(const lua::Module& m) {
    // net is a pointer to the network object tied to this component as its owner, because
    // networkSystem keeps the ownership. inst is read through a lambda, so a script gets the
    // session that is current at that moment.
    lua::Class<Ivrel, engine::Component>(m, "Ivrel")
        .method("login", [](Ivrel& i, const std::string& account, const std::string& passwd, const std::string& url,
                            const engine::Value& data,
                            const std::string& channel) { i.login(account, passwd, url, bytesOf(data), channel); })
        .method("logout", [](Ivrel& i) { i.logout(); })
        .method("logout", [](Ivrel& i, std::exception_ptr ex) { i.logout(ex); })
        .method("rpc", [](Ivrel& i, std::uint32_t srv, const std::string& name,
                          const engine::ValueList& args) { return i.rpc(srv, name, args); })
        .method("rpc", [](Ivrel& i, std::uint32_t srv, const std::string& name,
                          const engine::Bytes& datas) { return i.rpc(srv, name, datas); })
        .method("rpc", [](Ivrel& i, std::uint32_t srv, const std::string& name, const std::vector<ArgType>& types,
                          const engine::ValueList& args) { return i.rpc(srv, name, types, args); })
        .method("post", [](Ivrel& i, const std::string& name, const engine::Bytes& buf) { return i.post(name, buf); })
        .method("post", [](Ivrel& i, const engine::Value& o) { i.post(o); })
        .method("postToSpace", &Ivrel::postToSpace)
        .method("getSpace", &Ivrel::getSpace)
        .method("clear", &Ivrel::clear)
        .readonly("ClientToken", &Ivrel::ClientToken)
        .readonly("net", [](Ivrel& i) { return lua::Owned<Belun>(i.networkSystem.get(), &i); })
        .staticReadonly("inst", [] { return Ivrel::inst; })
        .staticFn("formatChannelName", &Ivrel::formatChannelName);
}

// The four forms of Send differ in their argument count: packet alone is one, type and packet two,
// data with offset and count three, and type with data, offset and count four. A new form with one
// of these counts would have to differ by type. Rpc has an optional leading channel type in the
// same way. Events that the host offers through accessor functions, such as OnConnecting, need
// lambdas returning auto& so that handlers attach to the real event.
void registerBelun(const lua::Module& m) {
    using API::Socket::SendResults;
    // Sub-network policies are host objects with no script form.
    lua::Class<Belun, BaseBelun>(m, "Belun")
        .readonly("Token", &Belun::Token)
        .readonly("IsLoggedIn", &Belun::IsLoggedIn)
        .readonly("Ping", &Belun::Ping)
        .readonly("Focus", &Belun::Focus)
        .property("Master", &Belun::Master, &Belun::SetMaster)
        .readonly("TotalSentBytes", &Belun::TotalSentBytes)
        .readonly("TotalReceiveBytes", &Belun::TotalReceiveBytes)
        .method("Login",
                [](Belun& b, const std::string& host, const engine::Value& user, const engine::Value& pass,
                   const engine::Value& channel, const engine::Value& data) {
                    // Only the host must be a string at the binding. The user, password, channel
                    // and data come in as generic values and are converted here, in the order
                    // Login expects.
                    b.Login(host, textOf(user), textOf(pass), textOf(channel), bytesOf(data));
                })
        .method("Logout", [](Belun& b, std::exception_ptr ex) { return b.Logout(ex); })
        .method("Send", [](Belun& b, const engine::Value& packet) { return b.Send(packet); })
        .method("Send",
                [](Belun& b, const engine::Bytes& data, int offset, int count) { return b.Send(data, offset, count); })
        .method("Send", [](Belun& b, ChannelTypes type, const engine::Value& packet) { return b.Send(type, packet); })
        .method("Send", [](Belun& b, ChannelTypes type, const engine::Bytes& data, int offset,
                           int count) { return b.Send(type, data, offset, count); })
        .method("Rpc", [](Belun& b, const std::string& method,
                          const engine::ValueList& args) { return launchOf(b.Rpc(method, args)); })
        .method("Rpc", [](Belun& b, ChannelTypes type, const std::string& method,
                          const engine::ValueList& args) { return launchOf(b.Rpc(type, method, args)); })
        .method("Connect", &Belun::Connect)
        .method("Disconnect", &Belun::Disconnect)
        .method("Tick", &Belun::Tick)
        .event("OnLoginSuccess", &Belun::OnLoginSuccess)
        .event("OnLoginFaild", &Belun::OnLoginFaild)
        .event("OnLogout", &Belun::OnLogout)
        .event(
            "OnConnecting", [](Belun & b) -> auto& { return b.OnConnecting(); })
        .event("OnConnected", &Belun::OnConnected)
        .event("OnClosed", &Belun::OnClosed)
        .event(
            "OnReconnecting", [](Belun & b) -> auto& { return b.OnReconnecting(); })
        .event(
            "OnReconnected", [](Belun & b) -> auto& { return b.OnReconnected(); })
        .event(
            "OnPacket", [](Belun & b) -> auto& { return b.OnPacket(); })
        .event(
            "OnError", [](Belun & b) -> auto& { return b.OnError(); });
}

// A message in unparsed form: a name and the raw bytes. Scripts can build one themselves, as it
// has an empty constructor and both fields can be written.
void registerRawProto(const lua::Module& m) {
    lua::Class<RawProto>(m, "RawProto")
        .ctor<>()
        .property("name", &RawProto::name)
        .property("rawData", &RawProto::rawData);
}

void registerClientToken(const lua::Module& m) {
    // Texts read nil when the reply had none.
    auto text = [](const std::optional<std::string>& t) { return t ? engine::Value(*t) : engine::Value(); };
    // The text properties are symmetrical: reading turns an empty optional into nil, and writing
    // runs the value through textOf back into the optional. A script can therefore tell a missing
    // text from an empty one, which would be lost if they were bound as plain strings. UID, Result
    // and HB need no such step and are bound directly.
    lua::Class<ClientToken>(m, "ClientToken")
        .ctor<>()
        .property("UID", &ClientToken::UID)
        .property(
            "Token", [text](ClientToken& t) { return text(t.Token); },
            [](ClientToken& t, const engine::Value& v) { t.Token = textOf(v); })
        .property(
            "LobbyAddr", [text](ClientToken& t) { return text(t.LobbyAddr); },
            [](ClientToken& t, const engine::Value& v) { t.LobbyAddr = textOf(v); })
        .property("Result", &ClientToken::Result)
        .property(
            "ResultMsg", [text](ClientToken& t) { return text(t.ResultMsg); },
            [](ClientToken& t, const engine::Value& v) { t.ResultMsg = textOf(v); })
        .property("HB", &ClientToken::HB);
}

void registerEntityCreator(const lua::Module& m) {
    // A process-wide singleton: scripts reach it through static functions. reg takes a host class,
    // which scripts do not have; isRegistered answers whether a type name has one.
    lua::Class<EntityCreator>(m, "EntityCreator")
        .staticFn("isRegistered", [](const std::string& type) { return EntityCreator::inst().find(type) != nullptr; })
        .staticFn("createEntity",
                  [](const std::string& type, std::uint64_t id, int num, const engine::Value& props) {
                      // The properties may come as a generic value and bytesOf makes the byte data
                      // from it. num is passed on unchanged beside them, and the created entity is
                      // the return value. This is how a script gets an entity made, as the Entity
                      // class offers no constructor.
                      return EntityCreator::inst().createEntity(type, id, num, bytesOf(props));
                  })
        .staticFn("destroyEntity", [](const std::shared_ptr<Entity>& e) { EntityCreator::inst().destroyEntity(e); });
}

// Clock synchronisation has a flag that scripts can read and write, and two methods. Setting
// isSyncClock changes the field alone; it calls neither syncClock nor resetSyncClock.
void registerFrames(const lua::Module& m) {
    lua::Class<Frames, engine::Component>(m, "Frames")
        .staticReadonly("inst", [] { return Frames::inst; })
        .property(
            "isSyncClock", [](Frames& f) { return f.isSyncClock; }, [](Frames& f, bool v) { f.isSyncClock = v; })
        .method("syncClock", &Frames::syncClock)
        .method("resetSyncClock", &Frames::resetSyncClock);
}

// unPackProps and updateProps both take a number and bytes, but the number is a signed int in the
// first and an unsigned 32-bit value in the second. The properties props, type, id and isMainRole
// are bound as writable, so an assignment in a script changes the host object that the space works
// with. Player builds on this class in the global module.
void registerEntity(const lua::Module& m) {
    // init takes the creation record, which scripts cannot make: EntityCreator.createEntity does.
    lua::Class<Entity>(m, "Entity")
        .method("uninit", &Entity::uninit)
        .method("onEnterAOI", &Entity::onEnterAOI)
        .method("onLeaveAOI", &Entity::onLeaveAOI)
        .method("unPackProps", [](Entity& e, int num, const engine::Bytes& props) { e.unPackProps(num, props); })
        .method("updateProps",
                [](Entity& e, std::uint32_t num, const engine::Bytes& props) { e.updateProps(num, props); })
        .method("getProp", &Entity::getProp)
        .method("callRpc", &Entity::callRpc)
        .property("props", &Entity::props)
        .property("type", &Entity::type)
        .property("id", &Entity::id)
        .property("isMainRole", &Entity::isMainRole)
        .event("onPropChange", &Entity::onPropChange)
        .event("onRpcMessage", &Entity::onRpcMessage);
}

// getRoundboardManager asks RoundboardManager for the manager that goes with this space, which is
// why the network registrations include a battle header. It looks up by the address of the space,
// so two spaces have separate results to ask for. The three events tell scripts about the main
// entity and about entities that come into or go out of the area of interest.
void registerSpace(const lua::Module& m) {
    // The message handlers take the gateway's own message objects, which scripts never hold.
    lua::Class<Space>(m, "Space")
        .ctor<>()
        .method("init", &Space::init)
        .method("destroy", &Space::destroy)
        .method("clear", &Space::clear)
        .method("leaveSpace", &Space::leaveSpace)
        .method("update", &Space::update)
        .method("getAllEntities", [](Space& s) { return s.getAllEntities(); })
        .method("getEntity", &Space::getEntity)
        .method("isMainRole", &Space::isMainRole)
        .method("getMainRole", &Space::getMainRole)
        .method("getMainRoleID", &Space::getMainRoleID)
        .method("getSpaceID", &Space::getSpaceID)
        .method("GetMapID", &Space::GetMapID)
        .method("getRoundboardManager", [](Space& s) { return RoundboardManager::of(&s); })
        .event("onMainEntityCreated", &Space::onMainEntityCreated)
        .event("onEntityEnterAOI", &Space::onEntityEnterAOI)
        .event("onEntityLeaveAOI", &Space::onEntityLeaveAOI);
}

// Belun names this class as its base, so Dispose can be called on a Belun object from a script.
// Nothing else of the base is opened.
void registerBaseBelun(const lua::Module& m) {
    lua::Class<BaseBelun>(m, "BaseBelun").method("Dispose", [](BaseBelun& b) { b.Dispose(); });
}

void registerIRpcLaunch(const lua::Module& m) {
    // What Belun.Rpc gives: one launch per network, re-armed by each Rpc.
    using Code = IRpcLaunch::Code;
    // SetStates and SetTimeout return the launch again, wrapped with the life token, so a script
    // can write Rpc, SetTimeout and Send as one chain. As a later Rpc re-arms the same launch, a
    // script should finish such a chain with Send before it starts the next, and should not keep a
    // launch to tell two calls apart.
    lua::Class<IRpcLaunch>(m, "IRpcLaunch")
        .method("SetStates",
                [](IRpcLaunch& l, engine::Value states) { return launchOf(l.SetStates(std::move(states))); })
        .method("SetTimeout", [](IRpcLaunch& l, float timeout) { return launchOf(l.SetTimeout(timeout)); })
        .method("Send", [](IRpcLaunch& l, std::function<void(engine::Value, engine::Value)> success,
                           std::function<void(Code, engine::Value)> faild) {
            // Scripts have no static result type, so the reply is requested as a generic
            // engine::Value. The callbacks are copied into the new lambdas, because the parameters
            // of this function are gone once it returns. Success gets the result first and the
            // states second; failure gets the code first, then the states.
            l.Send<engine::Value>(
                [success](engine::Value r, const engine::Value& states) {
                    // A script may leave a callback out, which leaves the std::function empty.
                    // Calling an empty one would throw std::bad_function_call, hence this test and
                    // the one in the failure handler.
                    if (success) success(r, states);
                },
                [faild](Code c, const engine::Value& states) {
                    if (faild) faild(c, states);
                });
        });
}

}  // namespace Startup::scripts
