/*
 * Binds the resource classes to Lua, one register function per class, each building a lua::Class
 * on the module it is given. Each chain names the C++ class, its base and the string scripts look
 * it up by. A member pointer is used where the method can be bound with its own signature. A
 * lambda is used where the call needs shaping first: dropping a result, fixing the argument list,
 * converting an argument or starting a routine. The functions keep no state of their own; scripts
 * mostly reach the live objects through the static instance entries.
 */
#include <functional>
#include <string>

#include "foundation/vantor_singleton.h"
#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/lua/class.h"
#include "resources/avatar_resource.h"
#include "resources/basic_scene.h"
#include "resources/common_resource.h"
#include "resources/effect_resource.h"
#include "resources/game_scene_loader.h"
#include "resources/model_resource.h"
#include "resources/resource_loader.h"
#include "resources/resource_manager.h"
#include "resources/scene_resource.h"
#include "resources/shader_resource.h"
#include "resources/ui_resource.h"
#include "startup/scripts/scripts.h"

namespace Startup::scripts {

namespace {

// Converts the std::function form the UIResource bindings take from scripts into the
// ScriptFunction type that UIResource expects. Keeping the conversion in one place means the four
// loading bindings that use it differ only in their other arguments.
UIResource::ScriptFunction scriptFunction(std::function<void(const engine::Value&)> f) {
    // f is taken by value and moved on, so the callable's captured state is handed over rather
    // than copied again.
    return UIResource::ScriptFunction(std::move(f));
}

using ObjectCallback = std::function<void(engine::GameObject*)>;

}  // namespace

// The getter reads AvatarResource::inst when it is called, so scripts see the object current at
// that moment and not the one present at registration. The entry is called inst here, while the
// other loaders with such an entry use instance, so the two spellings are not interchangeable in
// scripts.
void registerAvatarResource(const lua::Module& global) {
    lua::Class<AvatarResource, ResourceLoader>(global, "AvatarResource").staticReadonly("inst", [] {
        return AvatarResource::inst;
    });
}

// Methods that produce a routine (preloadAsync, loadScene, unloadScene, getAssetbundleAsync) are
// wrapped in startRoutine, and the lambdas return nothing. A script therefore gets no handle or
// result from them; with preloadAsync and getAssetbundleAsync it passes a callback instead.
// unloadAssetBundle is registered twice, with and without the flag, so both call forms exist for
// scripts. Calls made through a lambda can also leave out C++ default arguments, which a member
// pointer cannot.
void registerResourceLoader(const lua::Module& global) {
    // The routines scripts ask for run on the loader itself.
    lua::Class<ResourceLoader, engine::Component>(global, "ResourceLoader")
        .method("getPreloadFileCount", [](ResourceLoader& l) { return l.getPreloadFileCount(); })
        .method("preloadAsync",
                [](ResourceLoader& l, std::function<void()> step) { l.startRoutine(l.preloadAsync(std::move(step))); })
        .method("load", [](ResourceLoader& l) { l.load(); })
        .method("unload", [](ResourceLoader& l, bool flag) { l.unload(flag); })
        .method("loadScene", [](ResourceLoader& l) { l.startRoutine(l.loadScene()); })
        .method("unloadScene", [](ResourceLoader& l) { l.startRoutine(l.unloadScene()); })
        .method("unloadAssetBundle", [](ResourceLoader& l, const std::string& name) { l.unloadAssetBundle(name); })
        .method("unloadAssetBundle",
                [](ResourceLoader& l, const std::string& name, bool flag) { l.unloadAssetBundle(name, flag); })
        .method("forceUnloadAssetBundle", &ResourceLoader::forceUnloadAssetBundle)
        .method("removeAllAssetbundles", [](ResourceLoader& l, bool force) { l.removeAllAssetbundles(force); })
        .method("checkFileExist", &ResourceLoader::checkFileExist)
        .method("clearCache", &ResourceLoader::clearCache)
        .method("getAssetbundle", &ResourceLoader::getAssetbundle)
        .method("getAssetbundleAsync",
                [](ResourceLoader& l, const std::string& path, ResourceLoader::BundleCallback cb) {
                    // The callback is moved into the routine, since the loader needs it after this
                    // binding call has returned.
                    l.startRoutine(l.getAssetbundleAsync(path, std::move(cb)));
                })
        .method("loadPrefabAsync", &ResourceLoader::loadPrefabAsync)
        .method("loadPrefab", &ResourceLoader::loadPrefab)
        .method("removeDependency", [](ResourceLoader& l, const std::string& ab) { l.removeDependency(ab); })
        .method("checkDependency", [](ResourceLoader& l, const std::string& ab) { l.checkDependency(ab); })
        .method("getRoot", [](ResourceLoader& l) { return l.getRoot(); })
        .staticReadonly("WriteablePath", [] { return ResourceLoader::WriteablePath(); })
        .staticReadonly("StreamingAssetsPath", [] { return ResourceLoader::StreamingAssetsPath(); });
}

// Unlike the other loaders here, instance can also be assigned from scripts: the setter wraps the
// raw pointer in an engine::Ref before storing it in the static. loadGameObjectAsync takes its
// path as an engine::Value and passes it through textOf, so nil, or anything else that is not a
// string, reaches the loader as an absent path instead of being converted to text.
void registerEffectResource(const lua::Module& global) {
    lua::Class<EffectResource, ResourceLoader>(global, "EffectResource")
        .staticProperty(
            "instance", [] { return EffectResource::instance; },
            [](EffectResource* r) { EffectResource::instance = engine::Ref<EffectResource>(r); })
        .method("loadGameObject", &EffectResource::loadGameObject)
        .method("loadGameObjectAsync",
                [](EffectResource& r, const engine::Value& path, engine::Ref<engine::Transform> parent,
                   ObjectCallback cb) { r.loadGameObjectAsync(textOf(path), parent, std::move(cb)); })
        .method("FetchEffectGameObject", &EffectResource::FetchEffectGameObject)
        .method("RecyleEffectGameObject", [](EffectResource& r, std::uint32_t id, engine::Ref<engine::GameObject> o) {
            // The id and the object are passed on together and unchanged; the binding does not
            // check that they belong to each other, so that is up to the script.
            r.RecyleEffectGameObject(id, o);
        });
}

// All four loading methods are bound straight by member pointer, so a change to one of their
// parameter lists in ModelResource changes what scripts must pass, with no wrapper here to absorb
// it.
void registerModelResource(const lua::Module& global) {
    lua::Class<ModelResource, ResourceLoader>(global, "ModelResource")
        .staticReadonly("instance", [] { return ModelResource::instance; })
        .method("loadGameObjectAsync", &ModelResource::loadGameObjectAsync)
        .method("loadGameObjectAsyncByID", &ModelResource::loadGameObjectAsyncByID)
        .method("loadMaterial", &ModelResource::loadMaterial)
        .method("loadAnimationAsync", &ModelResource::loadAnimationAsync);
}

// loadGameObjectAsync follows the EffectResource binding: textOf turns a path that is not a string
// into an absent one, and the callback is moved on to the loader. The synchronous loadGameObject
// is bound directly and gets no such conversion here.
void registerCommonResource(const lua::Module& global) {
    lua::Class<CommonResource, ResourceLoader>(global, "CommonResource")
        .staticReadonly("instance", [] { return CommonResource::instance; })
        .method("loadGameObject", &CommonResource::loadGameObject)
        .method("loadGameObjectAsync",
                [](CommonResource& r, const engine::Value& path, engine::Ref<engine::Transform> parent,
                   ObjectCallback cb) { r.loadGameObjectAsync(textOf(path), parent, std::move(cb)); })
        .method("loadCamera", &CommonResource::loadCamera);
}

// The loaders for panel assets, panel sprites, icons and other assets accept a plain function from
// the script and pass it through scriptFunction, because UIResource takes its own ScriptFunction
// type. The callback receives an engine::Value, so one signature serves every asset kind.
// loadSprite is wrapped to take just the sprite name and gives nothing back to the script.
void registerUIResource(const lua::Module& global) {
    using Fn = std::function<void(const engine::Value&)>;
    lua::Class<UIResource, ResourceLoader>(global, "UIResource")
        .staticReadonly("instance", [] { return UIResource::instance; })
        .method("unloadPanel", &UIResource::unloadPanel)
        .method("loadPanelAsset", [](UIResource& r, const std::string& panel, const std::string& asset,
                                     Fn f) { r.loadPanelAsset(panel, asset, scriptFunction(std::move(f))); })
        .method("loadPanelSprite", [](UIResource& r, const std::string& panel, const std::string& asset,
                                      Fn f) { r.loadPanelSprite(panel, asset, scriptFunction(std::move(f))); })
        .method("loadIcon",
                [](UIResource& r, const std::string& name, Fn f) { r.loadIcon(name, scriptFunction(std::move(f))); })
        .method("loadOtherAsset", [](UIResource& r, const std::string& name,
                                     Fn f) { r.loadOtherAsset(name, scriptFunction(std::move(f))); })
        .method("setSpriteFromUrl", &UIResource::setSpriteFromUrl)
        .method("loadSprite", [](UIResource& r, const std::string& sprite) { r.loadSprite(sprite); })
        .method("LoadItemIcon", &UIResource::LoadItemIcon);
}

// The declared base is VantorSingleton<GameSceneLoader>, not ResourceLoader, and the instance
// comes from calling instance() rather than reading a static field. Both methods hand the script's
// done callback over by move and return nothing, so a script learns the outcome through that
// callback.
void registerGameSceneLoader(const lua::Module& global) {
    lua::Class<GameSceneLoader, VantorSingleton<GameSceneLoader>>(global, "GameSceneLoader")
        .staticReadonly("instance", [] { return GameSceneLoader::instance(); })
        .method("LoadScene", [](GameSceneLoader& g, const std::string& name,
                                GameSceneLoader::Callback done) { g.LoadScene(name, std::move(done)); })
        .method("UnloadScene",
                [](GameSceneLoader& g, GameSceneLoader::Callback done) { g.UnloadScene(std::move(done)); });
}

// Both methods go straight to ShaderResource by member pointer. As with the other loaders,
// instance is read through a lambda, so a later change of the static is seen by scripts.
void registerShaderResource(const lua::Module& global) {
    lua::Class<ShaderResource, ResourceLoader>(global, "ShaderResource")
        .staticReadonly("instance", [] { return ShaderResource::instance; })
        .method("warmupAllShaders", &ShaderResource::warmupAllShaders)
        .method("getShader", &ShaderResource::getShader);
}

// curSceneName is registered with property rather than readonly, so scripts may assign it as well
// as read it. LoadGameObjectAsync starts with a capital here, unlike the loadGameObjectAsync of
// the other loaders, and Lua names are case-sensitive.
void registerSceneResource(const lua::Module& global) {
    lua::Class<SceneResource, ResourceLoader>(global, "SceneResource")
        .staticReadonly("instance", [] { return SceneResource::instance; })
        .property("curSceneName", &SceneResource::curSceneName)
        .method("getMiniMap", &SceneResource::getMiniMap)
        .method("getMiniMapSmall", &SceneResource::getMiniMapSmall)
        .method("loadSkyBoxPrefab", &SceneResource::loadSkyBoxPrefab)
        .method("LoadGameObjectAsync", &SceneResource::LoadGameObjectAsync);
}

// removeUnusedAssetsAsync, unloadScene and loadScene start their routines on the manager itself
// and return to the script without a handle. Code that follows such a call in a script must not
// assume the work has finished. The two preload counters are read-only, so scripts can poll them
// but not change them.
void registerResourceManager(const lua::Module& global) {
    lua::Class<ResourceManager, VantorSingleton<ResourceManager>>(global, "ResourceManager")
        .method("onInit", [](ResourceManager& r) { r.onInit(); })
        .method("onUnInit", [](ResourceManager& r) { r.onUnInit(); })
        .method("load", [](ResourceManager& r) { r.load(); })
        .method("unload", [](ResourceManager& r, bool flag) { r.unload(flag); })
        .method("preload", &ResourceManager::preload)
        .method("removeUnusedAssets", &ResourceManager::removeUnusedAssets)
        .method("removeUnusedAssetsAsync", [](ResourceManager& r) { r.startRoutine(r.removeUnusedAssetsAsync()); })
        .method("clearFileCache", &ResourceManager::clearFileCache)
        .method("unloadScene", [](ResourceManager& r) { r.startRoutine(r.unloadScene()); })
        .method("loadScene", [](ResourceManager& r) { r.startRoutine(r.loadScene()); })
        .readonly("preloadTotalCount", &ResourceManager::preloadTotalCount)
        .readonly("preloadProcessCount", &ResourceManager::preloadProcessCount);
}

// loadScene and unloadScene take a done callback and call BasicScene directly, without a
// startRoutine here. This differs from the methods of the same name on ResourceLoader and
// ResourceManager, which take no callback.
void registerBasicScene(const lua::Module& global) {
    lua::Class<BasicScene, VantorSingleton<BasicScene>>(global, "BasicScene")
        .staticReadonly("instance", [] { return BasicScene::instance(); })
        .method("loadScene", [](BasicScene& b, const std::string& name,
                                BasicScene::Callback done) { b.loadScene(name, std::move(done)); })
        .method("unloadScene", [](BasicScene& b, BasicScene::Callback done) { b.unloadScene(std::move(done)); })
        .method("emptySceneContents", &BasicScene::emptySceneContents);
}

}  // namespace Startup::scripts
