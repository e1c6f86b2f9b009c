/*
 * Keeps a table of argument types per server type and function name, and checks scripted calls
 * against it. Define fills the table, GetArgTypes reads it, and Call compares the argument count
 * before sending through the live Ivrel.
 */
#include "net/space/lua_rpc.h"

#include "net/space/ivrel.h"
#include "platform/runtime/errors.h"

namespace Morvek {

LuaRPC::RpcMaps& LuaRPC::_rpcMaps() {
    static RpcMaps maps;
    return maps;
}

void LuaRPC::Define(std::uint8_t serverType, const std::string& funcName,
                    const std::optional<engine::Bytes>& argTypes) {
    // The entry is made even for a null list, so the function counts as defined without arguments
    // and GetArgTypes returns an empty list, not null.
    auto& funcs = GetOrAdd(_rpcMaps(), serverType);
    auto& list = GetOrAdd(funcs, funcName);
    if (!argTypes || !list.empty()) return;
    for (std::uint8_t code : *argTypes) list.push_back(static_cast<ArgType>(code));
}

void LuaRPC::Clear() { _rpcMaps().clear(); }

// The pointer leads into the table: later definitions of other calls leave it valid, Clear does
// not.
const std::vector<ArgType>* LuaRPC::GetArgTypes(std::uint8_t serverType, const std::string& funcName) {
    auto& maps = _rpcMaps();
    auto funcs = maps.find(serverType);
    if (funcs == maps.end()) return nullptr;
    auto it = funcs->second.find(funcName);
    return it == funcs->second.end() ? nullptr : &it->second;
}

void LuaRPC::Call(std::uint8_t serverType, const std::string& funcName, const engine::ValueList* args) {
    const std::vector<ArgType>* def = GetArgTypes(serverType, funcName);
    if (!def)
        throw engine::Error("serverType:" + std::to_string(serverType) + " funcName:" + funcName +
                            " 未注册定义,请先在RpcDefine.lua中定义!");
    const std::size_t given = args ? args->size() : 0;
    // Null args pass only when the definition is empty.
    if ((!args && !def->empty()) || (args && def->size() != args->size()))
        throw engine::Error("参数数量不匹配,需要" + std::to_string(def->size()) + "个，传入:" + std::to_string(given));
    Ivrel* ivrel = Ivrel::inst.get();
    if (!ivrel) throw engine::InvalidOperationError("LuaRPC.Call: no session manager");
    static const engine::ValueList none;
    if (!args) {
        ivrel->rpc(serverType, funcName, *def, none);
        return;
    }
    // Scripts hold a uint64 of 2^63 or more as a negative integer: it goes back as the same bits.
    std::optional<engine::ValueList> bits;
    for (std::size_t i = 0; i < def->size(); ++i) {
        const engine::Value& v = (*args)[i];
        // Only negative integers in uint64 places are converted: -1 becomes 18446744073709551615.
        if ((*def)[i] != ArgType::typeUint64 || !v.is<std::int64_t>() || v.as<std::int64_t>() >= 0) continue;
        // The list is copied at the first such value, so the caller's list stays unchanged.
        if (!bits) bits = *args;
        (*bits)[i] = engine::Value(static_cast<std::uint64_t>(v.as<std::int64_t>()));
    }
    ivrel->rpc(serverType, funcName, *def, bits ? *bits : *args);
}

}  // namespace Morvek
