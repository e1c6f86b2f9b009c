/*
 * Opens the foundation helpers and the manager classes to scripts: text, path and vector helpers,
 * logging, HTTP requests and the singleton bases of the managers. Most entries are thin lambdas
 * around static functions that convert between host types and script values, with an absent text
 * turned into nil. The manager part is built from one template, which registers VantorSingleton
 * for a given manager and an alias for its longer name.
 */
#include <optional>
#include <string>

#include "foundation/extension.h"
#include "foundation/http_helper.h"
#include "foundation/ios_application.h"
#include "foundation/param_component.h"
#include "foundation/tdebug.h"
#include "foundation/vantor_manager.h"
#include "foundation/vantor_singleton.h"
#include "net/stream/bytes_stream.h"
#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/lua/class.h"
#include "resources/basic_scene.h"
#include "resources/game_scene_loader.h"
#include "resources/resource_manager.h"
#include "startup/game.h"
#include "startup/scripts/scripts.h"
#include "ui/ui_manager.h"

namespace Startup::scripts {

namespace {

// VantorSingleton<T> (and the same class under its full name, with the factory) for scripts.
template <class T>
void singletonBases(const lua::Module& global, std::string_view typeName) {
    using S = VantorSingleton<T>;
    // With Game as type name this gives VantorSingleton_Game, derived from VantorManager. The
    // instance is read through a function, so a script asks the singleton at each access and does
    // not keep the value from registration time, when the manager may not exist yet.
    lua::Class<S, VantorManager>(global, lua::genericName("VantorSingleton", {typeName}))
        .staticFn("create", [] { return S::create(); })
        .staticFn("terminate", [] { S::terminate(); })
        .staticReadonly("instance", [] { return S::instance(); })
        .method("init", [](S& s) { s.init(); })
        .method("unInit", [](S& s) { s.unInit(); })
        .readonly("Initialized", &S::Initialized);
    std::string factory = lua::genericName("VantorManagerFactory", {typeName});
    // The second name points to the same class. It nests one generic name in another: for Game the
    // factory is VantorManagerFactory_Game, and that becomes the second type argument of
    // VantorSingleton. Scripts that use either name reach the same functions.
    lua::alias<S>(global, lua::genericName("VantorSingleton", {typeName, factory}));
}

}  // namespace

void registerExtension(const lua::Module& global) {
    // Absent results reach scripts as nil.
    auto opt = [](std::optional<std::string> s) { return s ? engine::Value(*s) : engine::Value(); };
    // The lambdas capture opt by value because they outlive this function; a reference would
    // dangle after registration. Functions without opt, such as toTime and getObsolutePath, pass
    // their result on as it comes. Reading a vector needs two names, readVector2 and readVector3,
    // since the stream argument is the same for both, while write can share one name because the
    // vec2 or vec3 argument tells the forms apart.
    lua::Class<Extension>(global, "Extension")
        .staticFn("isNullOrEmpty", [](const std::string& s) { return Extension::isNullOrEmpty(std::string_view(s)); })
        .staticFn("isLetter", [](const std::string& s) { return Extension::isLetter(s); })
        .staticFn("firstLetterUpper", [opt](const std::string& s) { return opt(Extension::firstLetterUpper(s)); })
        .staticFn("getPanelName", [opt](const std::string& s) { return opt(Extension::getPanelName(s)); })
        .staticFn("trimAll", [opt](const std::string& s) { return opt(Extension::trimAll(s)); })
        .staticFn("toTime", [](int seconds) { return Extension::toTime(seconds); })
        .staticFn("getDirectory", [opt](const std::string& s) { return opt(Extension::getDirectory(s)); })
        .staticFn("getDirectoryName", [opt](const std::string& s) { return opt(Extension::getDirectoryName(s)); })
        .staticFn("getFileName", [opt](const std::string& s) { return opt(Extension::getFileName(s)); })
        .staticFn("getRelativePath", [opt](const std::string& s) { return opt(Extension::getRelativePath(s)); })
        .staticFn("getObsolutePath", [](const std::string& s) { return Extension::getObsolutePath(s); })
        .staticFn("isNull", [](const engine::Value& o) { return Extension::isNull(o); })
        .staticFn("getType", [opt](const std::string& s) { return opt(Extension::getType(s)); })
        .staticFn("addComponent", [](engine::Ref<engine::GameObject> go,
                                     const std::string& type) { return Extension::addComponent(go, type); })
        .staticFn("removeComponent", [](engine::Ref<engine::GameObject> go,
                                        const std::string& type) { Extension::removeComponent(go, type); })
        .staticFn("readVector2", [](Morvek::BytesStream& s) { return Extension::readVector2(s); })
        .staticFn("readVector3", [](Morvek::BytesStream& s) { return Extension::readVector3(s); })
        .staticFn("write", [](Morvek::BytesStream& s, const glm::vec2& v) { Extension::write(s, v); })
        .staticFn("write", [](Morvek::BytesStream& s, const glm::vec3& v) { Extension::write(s, v); });
}

// There are two ways to set the mode: initTDebugMode calls the host function, while writing
// currentMode assigns the static field and runs nothing else.
void registerTDebug(const lua::Module& global) {
    lua::Class<TDebug>(global, "TDebug")
        .staticFn("logDebug", [](const std::string& s) { TDebug::logDebug(s); })
        .staticFn("logInfo", [](const std::string& s) { TDebug::logInfo(s); })
        .staticFn("logWarning", [](const std::string& s) { TDebug::logWarning(s); })
        .staticFn("logError", [](const std::string& s) { TDebug::logError(s); })
        .staticFn("initTDebugMode", [](int mode) { TDebug::initTDebugMode(mode); })
        .staticProperty(
            "currentMode", [] { return TDebug::currentMode; }, [](int mode) { TDebug::currentMode = mode; });
}

// ins hands out the component that is current when the script reads it, and request is called on
// that object.
void registerHttpHelper(const lua::Module& global) {
    lua::Class<HttpHelper, engine::Component>(global, "HttpHelper")
        .staticReadonly("ins", [] { return HttpHelper::ins; })
        .method("request", [](HttpHelper& h, const std::string& url, const std::string& json, const std::string& method,
                              const engine::Value& httpMode) {
            std::optional<std::string> mode;
            // The mode is optional. A string is passed on; another kind of value, nil included,
            // leaves it as std::nullopt and raises no error here. So request(url, json, method,
            // nil) reaches the host without a mode, which is different from passing an empty
            // string.
            if (httpMode.is<std::string>()) mode = httpMode.as<std::string>();
            h.request(url, json, method, mode);
        });
}

// param goes through a getter and a setter lambda, and the setter takes a string, so scripts
// exchange text here and not tables.
void registerParamComponent(const lua::Module& global) {
    lua::Class<ParamComponent, engine::Component>(global, "ParamComponent")
        .property(
            "param", [](ParamComponent& p) { return p.param; },
            [](ParamComponent& p, const std::string& v) { p.param = v; });
}

// Both entries bind the static functions directly, so their parameter types are the ones scripts
// have to match.
void registerIOSApplication(const lua::Module& global) {
    lua::Class<iOSApplication>(global, "iOSApplication")
        .staticFn("setHomeIndicatorState", &iOSApplication::setHomeIndicatorState)
        .staticFn("setStatusBarState", &iOSApplication::setStatusBarState);
}

// The common part of the managers. Both the outer steps init and unInit and the hooks onInit and
// onUnInit are callable from scripts; canDestroy is a method on the host but reads like a field in
// Lua.
void registerVantorManager(const lua::Module& global) {
    lua::Class<VantorManager, engine::Component>(global, "VantorManager")
        .method("init", [](VantorManager& m) { m.init(); })
        .method("unInit", [](VantorManager& m) { m.unInit(); })
        .method("onInit", [](VantorManager& m) { m.onInit(); })
        .method("onUnInit", [](VantorManager& m) { m.onUnInit(); })
        .method("load", [](VantorManager& m) { m.load(); })
        .method("unload", [](VantorManager& m) { m.unload(); })
        .readonly("canDestroy", [](VantorManager& m) { return m.canDestroy(); });
}

// The type name strings are what scripts see, so UIManager keeps its UI prefix in the generic
// name. The template already names VantorManager as base in the first call, before the class
// itself is registered on the next line.
void registerManagerBases(const lua::Module& global) {
    singletonBases<UI::UIManager>(global, "UI.UIManager");
    registerVantorManager(global);
    singletonBases<GameSceneLoader>(global, "GameSceneLoader");
    singletonBases<ResourceManager>(global, "ResourceManager");
    singletonBases<Game>(global, "Game");
    singletonBases<BasicScene>(global, "BasicScene");
}

}  // namespace Startup::scripts
