/*
 * Passes host events on to script functions. awake subscribes to two event systems, LogicEvent and
 * Morvek::Events; separately, initLuaBridge fetches four functions from the script table
 * EventBridge. Until that has happened, and again after destroyLuaBridge, the handlers that call
 * those functions drop their events. Arguments of general events first go through formatLuaParams,
 * which wraps protocol messages as LuaProtoRaw. Space, role and login events take another way and
 * are fired through LogicEvent::fire2Lua.
 */
#include "script/lua_bridge.h"

#include <typeinfo>

#include <google/protobuf/message.h>

#include "foundation/tdebug.h"
#include "net/messages/handshake_messages.h"
#include "net/messages/raw_proto.h"
#include "net/stream/bytes_stream.h"
#include "net/stream/events.h"
#include "platform/engine/application.h"
#include "platform/lua/class.h"
#include "platform/lua/script_client.h"
#include "script/lua_proto_raw.h"

engine::Ref<LuaBridge> LuaBridge::ins;

// LogicEvent finds its handlers by name, so the strings given to LogicEvent::add in awake must
// match the names in this table.
const LogicMethodTable& LuaBridge::logicMethods() const {
    static const LogicMethodTable t{
        nullptr,
        {
            logicMethod<&LuaBridge::on_ProtoMsgParse>("on_ProtoMsgParse", MethodAccess::Private),
            logicMethod<&LuaBridge::on_BinaryMsgParse>("on_BinaryMsgParse", MethodAccess::Private),
            logicMethod<&LuaBridge::on_LuaEvent>("on_LuaEvent", MethodAccess::Private),
        }};
    return t;
}

void LuaBridge::awake() {
    ins = engine::Ref<LuaBridge>(this);
    LogicEvent::add("on_ProtoMsgParse", this, "on_ProtoMsgParse");
    // The event and its method have different names here; the table lists the method's name.
    LogicEvent::add("on_BinMsgParse", this, "on_BinaryMsgParse");
    LogicEvent::add("on_LuaEvent", this, "on_LuaEvent");
    Morvek::Events::add("on_RPCLuaEvent", this, &LuaBridge::on_RPCLuaEvent);
    // HttpHelper fires (method, text, error); scripts get all three.
    Morvek::Events::add("on_HttpMsgParse", this, &LuaBridge::on_HttpMsgParse);
    Morvek::Events::add("onEnterSpace", this, &LuaBridge::onEnterSpace);
    Morvek::Events::add("onLeaveSpace", this, &LuaBridge::onLeaveSpace);
    Morvek::Events::add("updateMainRoleProp", this, &LuaBridge::relayMainRoleProp);
    Morvek::Events::add("ClientVertifySucceedRet", this, &LuaBridge::onClientVertifySucceedRet);
    subscribed_ = true;
}

// Unsubscribes first, so that no event arrives for functions already dropped.
void LuaBridge::onDestroy() {
    unsubscribe();
    destroyLuaBridge();
}

// The flag makes a second call harmless and skips the removal if awake never ran.
void LuaBridge::unsubscribe() {
    if (!subscribed_) return;
    subscribed_ = false;
    Morvek::Events::remove(this);
    LogicEvent::remove(static_cast<LogicEventTarget*>(this));
}

// Leaves the stored functions as they were when there is no VM or no EventBridge table; only the
// missing table is logged.
void LuaBridge::initLuaBridge() {
    lua::Vm* vm = lua::ScriptClient::mainState();
    if (!vm) return;
    lua::Table bridge = vm->hostTable("EventBridge");
    if (!bridge.valid()) {
        TDebug::logError("lua table EventBridge does not exist");
        return;
    }
    luaProtoMsgParseFun = bridge.function("onProtoMsgParse");
    luaBinaryMsgParseFun = bridge.function("onBinMsgParse");
    luaHttpMsgParseFun = bridge.function("onHttpMsgParse");
    luaEventFun = bridge.function("onLuaEventParse");
}

// Replaces the four functions with empty ones. The handlers test for that, so events are dropped
// until initLuaBridge runs again.
void LuaBridge::destroyLuaBridge() {
    for (lua::Function* f : {&luaProtoMsgParseFun, &luaBinaryMsgParseFun, &luaHttpMsgParseFun, &luaEventFun})
        *f = lua::Function();
}

bool LuaBridge::hasHandlers() const {
    return !luaProtoMsgParseFun.empty() || !luaBinaryMsgParseFun.empty() || !luaHttpMsgParseFun.empty() ||
           !luaEventFun.empty();
}

void LuaBridge::on_ProtoMsgParse(std::string msgName, engine::Bytes buffer) {
    if (luaProtoMsgParseFun.empty()) return;
    TDebug::logError("Proto Lua msg MsgName->{0}", msgName);
    // Scripts get the name with its package in front: "Login" arrives as "protoMsg.Login". The
    // binary handler below passes its name unchanged.
    luaProtoMsgParseFun.call<void>("protoMsg." + msgName, buffer);
}

void LuaBridge::on_BinaryMsgParse(std::string msgName, engine::Bytes buffer) {
    if (luaBinaryMsgParseFun.empty()) return;
    luaBinaryMsgParseFun.call<void>(msgName, buffer);
}

void LuaBridge::on_HttpMsgParse(std::string msgName, std::string json, std::string error) {
    if (luaHttpMsgParseFun.empty()) return;
    luaHttpMsgParseFun.call<void>(msgName, json, error);
}

void LuaBridge::on_RPCLuaEvent(std::string name, std::shared_ptr<engine::ValueList> args) {
    if (luaEventFun.empty()) return;
    // The event name becomes the first argument; a null list counts as empty, so the script then
    // receives the name alone.
    luaEventFun.call(formatLuaParams(name, args ? *args : engine::ValueList{}));
}

void LuaBridge::on_LuaEvent(Params args) {
    if (luaEventFun.empty()) return;
    // No name is added here: the list is passed on in its own order and length.
    luaEventFun.call(formatLuaParams(args));
}

void LuaBridge::onEnterSpace(std::uint32_t mapID) { LogicEvent::fire2Lua("onEnterSpace", {engine::Value(mapID)}); }

void LuaBridge::onLeaveSpace() { LogicEvent::fire2Lua("onLeaveSpace"); }

// The changed property's event name is used directly as the script event's name. Scripts can call
// this too, while host events come in through relayMainRoleProp, which takes its arguments by
// value.
void LuaBridge::updateMainRoleProp(const std::string& eventName, const engine::Value& oldValue,
                                   const engine::Value& newValue) {
    LogicEvent::fire2Lua(eventName, {oldValue, newValue});
}

void LuaBridge::relayMainRoleProp(std::string eventName, engine::Value oldValue, engine::Value newValue) {
    updateMainRoleProp(eventName, oldValue, newValue);
}

void LuaBridge::onClientVertifySucceedRet(std::shared_ptr<Morvek::ClientVertifySucceedRet> ret) {
    if (!ret) return;
    // Scripts must listen for this outgoing name, which is spelled differently from the incoming
    // event's.
    LogicEvent::fire2Lua("onClientVerifySucceedRet", {engine::Value(ret->UID)});
}

engine::ValueList LuaBridge::formatLuaParams(const std::string& name, const engine::ValueList& args) {
    engine::ValueList out;
    out.reserve(args.size() + 1);
    out.emplace_back(name);
    for (const engine::Value& v : args) {
        auto raw = v.object<Morvek::RawProto>();
        // Compares the exact type, so an object of a class derived from RawProto is passed on
        // unchanged instead of being reduced to name and bytes.
        if (raw && typeid(*raw) == typeid(Morvek::RawProto))
            out.emplace_back(std::make_shared<LuaProtoRaw>(raw->name, raw->rawData));
        else out.push_back(v);
    }
    return out;
}

engine::ValueList LuaBridge::formatLuaParams(const Params& paramList) {
    engine::ValueList out;
    out.reserve(paramList.list.size());
    for (const engine::Value& v : paramList.list) {
        const engine::ProtoPtr* msg = v.proto();
        // Values that are not messages, and null messages, keep their place in the list as they
        // are.
        if (!msg || !*msg) {
            out.push_back(v);
            continue;
        }
        std::string full = (*msg)->GetTypeName();
        // Removes only the first part of the full type name: "protoMsg.Login" becomes "Login",
        // "a.b.C" becomes "b.C", and a name without a dot stays whole.
        auto dot = full.find('.');
        std::string name = dot == std::string::npos ? full : full.substr(dot + 1);
        // The script gets the message in serialized form, under the shortened name, rather than
        // the host object.
        std::string bytes = (*msg)->SerializeAsString();
        out.emplace_back(std::make_shared<LuaProtoRaw>(name, engine::Bytes(bytes.begin(), bytes.end())));
    }
    return out;
}

int LuaBridge::getMemorySize() const { return engine::Application::systemMemorySize(); }

// An absent buffer and an empty one are treated alike: a log line and nothing written.
void LuaBridge::writeBytes(Morvek::BytesStream* stream, const std::optional<engine::Bytes>& buffer) {
    if (!stream) {
        TDebug::logError("stream is null");
        return;
    }
    if (!buffer || buffer->empty()) {
        TDebug::logError("buffer is null");
        return;
    }
    // A refused write is logged here so that an ArgumentError doesn't reach the calling script;
    // other exceptions still pass through.
    try {
        stream->WriteBytes(std::span<const std::uint8_t>(*buffer));
    } catch (const engine::ArgumentError& e) {
        TDebug::logError("writeBytes refused: {0}", std::string(e.what()));
    }
}

void LuaBridge::luaRegister(lua::Module& m) {
    lua::Class<LuaBridge>(m, "LuaBridge")
        .method("initLuaBridge", &LuaBridge::initLuaBridge)
        .method("destroyLuaBridge", &LuaBridge::destroyLuaBridge)
        .method("updateMainRoleProp", &LuaBridge::updateMainRoleProp)
        .method("getMemorySize", &LuaBridge::getMemorySize)
        .method("writeBytes",
                [](LuaBridge& b, Morvek::BytesStream* stream, const engine::Value& buffer) {
                    // Scripts may hand over bytes or a string. Any other value leaves this empty,
                    // and writeBytes then logs it as a null buffer.
                    std::optional<engine::Bytes> bytes;
                    if (buffer.is<engine::Bytes>()) bytes = buffer.as<engine::Bytes>();
                    else if (buffer.is<std::string>()) {
                        // Copied by iterators, so zero bytes inside the string are kept.
                        const std::string s = buffer.as<std::string>();
                        bytes = engine::Bytes(s.begin(), s.end());
                    }
                    b.writeBytes(stream, bytes);
                })
        .staticReadonly("ins", [] { return LuaBridge::ins; })
        .eq();
}

// Gives scripts access to the name and buffer of the objects that formatLuaParams creates.
void LuaBridge::luaRegisterProtoRaw(lua::Module& m) {
    lua::Class<LuaProtoRaw>(m, "LuaProtoRaw")
        .ctor<>()
        .property("name", &LuaProtoRaw::name)
        .property("buffer", &LuaProtoRaw::buffer);
}
