// Morvek::LuaRPC: the argument types of the scripts' entity calls, declared once per server type
// and function name, and the checked call through the session manager. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "net/messages/msg_helper.h"
#include "platform/runtime/value.h"

namespace Morvek {

class LuaRPC {
public:
    using FuncMap = std::map<std::string, std::vector<ArgType>>;
    using RpcMaps = std::map<std::uint8_t, FuncMap>;

    // The first non-empty definition of a call wins; a null or empty list leaves it empty.
    static void Define(std::uint8_t serverType, const std::string& funcName,
                       const std::optional<engine::Bytes>& argTypes);
    static void Clear();
    // Checks the call against its definition and sends it through Ivrel's typed rpc. A null
    // args stands for no arguments.
    static void Call(std::uint8_t serverType, const std::string& funcName, const engine::ValueList* args);
    static void Call(std::uint8_t serverType, const std::string& funcName, const engine::ValueList& args) {
        Call(serverType, funcName, &args);
    }
    // Null when the server type or the function is not defined.
    static const std::vector<ArgType>* GetArgTypes(std::uint8_t serverType, const std::string& funcName);

    template <class K, class V>
    static V& GetOrAdd(std::map<K, V>& map, const K& key) {
        return map.try_emplace(key).first->second;
    }

private:
    static RpcMaps& _rpcMaps();
};

}  // namespace Morvek
