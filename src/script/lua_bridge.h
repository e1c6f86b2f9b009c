// LuaBridge: turns received messages and host events into calls of the script table
// "EventBridge" (onProtoMsgParse, onBinMsgParse, onHttpMsgParse, onLuaEventParse). It subscribes
// when created; the handlers are taken by initLuaBridge after "Main.lua" ran and released by
// destroyLuaBridge. Each relay drops its event while its handler is unset; a script error in a
// handler reaches whoever fired. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "foundation/logic_event.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/lua/ref.h"
#include "platform/runtime/value.h"

namespace lua {
class Module;
}
namespace Morvek {
class BytesStream;
class ClientVertifySucceedRet;
}  // namespace Morvek

class LuaBridge : public engine::Component, public LogicEventTarget {
public:
    // The bridge created last; reads null once it is destroyed.
    static engine::Ref<LuaBridge> ins;

    void initLuaBridge();
    void destroyLuaBridge();

    void updateMainRoleProp(const std::string& eventName, const engine::Value& oldValue, const engine::Value& newValue);
    int getMemorySize() const;
    // Appends the buffer with a 16-bit little-endian length prefix; refusals are logged lines.
    void writeBytes(Morvek::BytesStream* stream, const std::optional<engine::Bytes>& buffer);

    static engine::ValueList formatLuaParams(const std::string& name, const engine::ValueList& args);
    static engine::ValueList formatLuaParams(const Params& paramList);

    bool hasHandlers() const;

    const LogicMethodTable& logicMethods() const override;

    static void luaRegister(lua::Module& bindingModule);
    static void luaRegisterProtoRaw(lua::Module& bindingModule);

protected:
    void awake() override;
    void onDestroy() override;

private:
    void on_ProtoMsgParse(std::string msgName, engine::Bytes buffer);
    void on_BinaryMsgParse(std::string msgName, engine::Bytes buffer);
    void on_LuaEvent(Params args);
    void on_HttpMsgParse(std::string msgName, std::string json, std::string error);
    void on_RPCLuaEvent(std::string name, std::shared_ptr<engine::ValueList> args);
    void onEnterSpace(std::uint32_t mapID);
    void onLeaveSpace();
    void relayMainRoleProp(std::string eventName, engine::Value oldValue, engine::Value newValue);
    void onClientVertifySucceedRet(std::shared_ptr<Morvek::ClientVertifySucceedRet> ret);
    void unsubscribe();

    lua::Function luaProtoMsgParseFun;
    lua::Function luaBinaryMsgParseFun;
    lua::Function luaEventFun;
    lua::Function luaHttpMsgParseFun;
    bool subscribed_ = false;
};
