// ShaderResource: the shader loader: shaders and variant collections in "shaders.ab". Shaders
// found are cached by name; the variant collections are warmed up once between two unloads.
// Main thread only.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/assets/render_assets.h"
#include "platform/engine/ref.h"
#include "resources/resource_loader.h"

class ShaderResource : public ResourceLoader {
public:
    // Set when the component is created.
    static engine::Ref<ShaderResource> instance;

    bool shaderWarmUp = false;
    std::map<std::string, std::shared_ptr<engine::assets::Shader>> shaderList;

    void load() override;
    void unload(bool flag) override;
    int getPreloadFileCount() override;
    engine::Routine preloadAsync(Step step) override;
    engine::Routine loadScene() override;
    void warmupAllShaders();
    // A missing shader is not remembered: the next call looks again.
    std::shared_ptr<engine::assets::Shader> getShader(const std::string& shaderName);
    std::string getRoot() override;
    FolderABType getFileABType(const std::string& objectPath) override;

protected:
    void awake() override;
};
