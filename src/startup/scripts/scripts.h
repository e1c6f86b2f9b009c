// One function per class the script modules offer, grouped by the area the class comes from.
// They live in start-up because it is the one layer above every area they reach, while the binding
// they use sits in platform/lua below them all.
#pragma once

#include <optional>
#include <string>

#include "platform/lua/class.h"
#include "platform/runtime/value.h"

namespace Startup::scripts {

// Optional texts and byte blocks: nil (or anything else) is absent.
inline std::optional<std::string> textOf(const engine::Value& v) {
    if (v.is<std::string>()) return v.as<std::string>();
    return std::nullopt;
}

inline std::optional<engine::Bytes> bytesOf(const engine::Value& v) {
    if (v.is<engine::Bytes>()) return v.as<engine::Bytes>();
    if (v.is<std::string>()) return engine::Bytes(v.as<std::string>().begin(), v.as<std::string>().end());
    return std::nullopt;
}

// foundation.cpp
void registerExtension(const lua::Module& global);
void registerTDebug(const lua::Module& global);
void registerHttpHelper(const lua::Module& global);
void registerParamComponent(const lua::Module& global);
void registerIOSApplication(const lua::Module& global);
void registerVantorManager(const lua::Module& global);
void registerManagerBases(const lua::Module& global);

// resources.cpp
void registerAvatarResource(const lua::Module& global);
void registerResourceLoader(const lua::Module& global);
void registerEffectResource(const lua::Module& global);
void registerModelResource(const lua::Module& global);
void registerCommonResource(const lua::Module& global);
void registerUIResource(const lua::Module& global);
void registerGameSceneLoader(const lua::Module& global);
void registerShaderResource(const lua::Module& global);
void registerSceneResource(const lua::Module& global);
void registerResourceManager(const lua::Module& global);
void registerBasicScene(const lua::Module& global);

// battle_model.cpp
void registerPlayer(const lua::Module& global);
void registerMainPlayer(const lua::Module& global);
void registerCard(const lua::Module& global);
void registerCardBag(const lua::Module& global);
void registerRoundboard(const lua::Module& global);
void registerCheckerboard(const lua::Module& global);
void registerRoundboardManager(const lua::Module& global);
void registerPigeonComponent(const lua::Module& global);

// net.cpp
void registerLuaRPC(const lua::Module& m);
void registerBytesStream(const lua::Module& m);
void registerMsgInfo(const lua::Module& m);
void registerMsgDefined(const lua::Module& m);
void registerIvrel(const lua::Module& m);
void registerBelun(const lua::Module& m);
void registerRawProto(const lua::Module& m);
void registerClientToken(const lua::Module& m);
void registerEntityCreator(const lua::Module& m);
void registerFrames(const lua::Module& m);
void registerEntity(const lua::Module& m);
void registerSpace(const lua::Module& m);
void registerBaseBelun(const lua::Module& m);
void registerIRpcLaunch(const lua::Module& m);

// startup.cpp
void registerGame(const lua::Module& global);
void registerLuaLayerMask(const lua::Module& m);
void registerLuaPhysics(const lua::Module& m);
void registerRaycastHit(const lua::Module& m);

}  // namespace Startup::scripts
