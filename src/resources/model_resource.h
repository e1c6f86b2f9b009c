// ModelResource: the model loader: one archive per folder under the root "Models". The preload
// keeps the "common" dependency archives of the model manifest open until unload; scene unloads
// close only the model archives. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/assets/render_assets.h"
#include "platform/engine/ref.h"
#include "resources/resource_loader.h"

class ModelResource : public ResourceLoader {
public:
    using Template = engine::assets::Template;
    using ObjectCallback = std::function<void(engine::GameObject*)>;

    // Set when the component is created.
    static engine::Ref<ModelResource> instance;

    void load() override;
    void unload(bool flag) override;
    int getPreloadFileCount() override;
    engine::Routine preloadAsync(Step step) override;
    engine::Routine loadScene() override;
    engine::Routine unloadScene() override;
    std::string getRoot() override;
    FolderABType getFileABType(const std::string& objectPath) override;

    // An instance of "Models/" + path under parent (top level when parent is gone by then);
    // the callback gets null when the template is missing.
    void loadGameObjectAsync(const std::string& path, engine::Ref<engine::Transform> parent, ObjectCallback callback);
    void loadGameObjectAsyncByID(int id, const std::string& path, engine::Ref<engine::Transform> parent,
                                 std::function<void(int, engine::GameObject*)> callback);
    // path is the full object path ("Models/...").
    std::shared_ptr<engine::assets::Material> loadMaterial(const std::string& path);
    void loadAnimationAsync(const std::string& path,
                            std::function<void(std::shared_ptr<engine::assets::AnimationClip>)> callback);

protected:
    void awake() override;
};
