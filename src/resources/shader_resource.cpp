/*
 * Loads shaders by name and keeps those it finds, so a second request skips the archive.
 * Preloading opens the archive, a scene load then triggers the warm-up, and unloading resets both
 * the cache and the warm-up flag. Creating the component also makes it the shader source of the
 * helper tools.
 */
#include "resources/shader_resource.h"

#include "foundation/helper_tool.h"
#include "foundation/tdebug.h"
#include "platform/engine/time.h"
#include "platform/ui/sprite.h"

using engine::Routine;
using engine::assets::Shader;
using engine::assets::ShaderVariantCollection;

engine::Ref<ShaderResource> ShaderResource::instance;

void ShaderResource::awake() {
    engine::ui::registerAssetDecoders();
    instance = this;
    // The helper tools take their shaders from whichever shader loader is current.
    HelperTool::setShaderSource([](const std::string& name) -> std::optional<std::shared_ptr<Shader>> {
        // An empty optional means there is no loader; a null pointer inside a filled one means the
        // loader found no such shader.
        if (ShaderResource* loader = instance.get()) return loader->getShader(name);
        return std::nullopt;
    });
}

void ShaderResource::load() {}

void ShaderResource::unload(bool flag) {
    removeAllAssetbundles(flag);
    shaderList.clear();
    shaderWarmUp = false;
}

// Must match the single step call in preloadAsync.
int ShaderResource::getPreloadFileCount() { return 1; }

Routine ShaderResource::preloadAsync(Step step) {
    TDebug::logInfo("ShaderResource loaded");
    getAssetbundle("Shaders.ab");
    if (step) step();
    co_await engine::NextFrame{};
}

Routine ShaderResource::loadScene() {
    co_await engine::NextFrame{};
    warmupAllShaders();
}

void ShaderResource::warmupAllShaders() {
    // Each scene load comes through here, so the flag limits the work to the first one after an
    // unload.
    if (shaderWarmUp) return;
    TDebug::logDebug("WarmupShader begin: {0}", static_cast<float>(engine::Time::unscaledTime()));
    for (const char* path : {"Shaders/Objects.shadervariants", "Shaders/Scene.shadervariants"})
        if (auto collection = loadResource<ShaderVariantCollection>(path)) collection->WarmUp();
    shaderWarmUp = true;
    TDebug::logDebug("WarmupShader end: {0}", static_cast<float>(engine::Time::unscaledTime()));
}

std::shared_ptr<Shader> ShaderResource::getShader(const std::string& shaderName) {
    if (auto it = shaderList.find(shaderName); it != shaderList.end()) return it->second;
    auto shader = loadResource<Shader>("Shaders/" + shaderName + ".shader");
    // Storing a null here would make the lookup above return it until the next unload.
    if (shader) shaderList[shaderName] = shader;
    return shader;
}

std::string ShaderResource::getRoot() { return "Shaders"; }

FolderABType ShaderResource::getFileABType(const std::string&) { return FolderABType::Folder; }
