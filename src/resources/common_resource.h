// CommonResource: the common-object loader: every template under "ScriptPrefab" lies in the one
// archive "scriptprefab.ab" by its file name. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/ref.h"
#include "resources/resource_loader.h"

class CommonResource : public ResourceLoader {
public:
    using Template = engine::assets::Template;

    // Set when the component is created.
    static engine::Ref<CommonResource> instance;

    void load() override;
    void unload(bool flag) override;
    engine::Routine unloadScene() override;
    std::string getRoot() override;
    FolderABType getFileABType(const std::string& objectPath) override;

    // ".prefab" is appended when path lacks it.
    engine::GameObject* loadGameObject(const std::string& path, engine::Transform* parent);
    // path is used unchanged; an absent path or callback is logged. Calls back only with an
    // instance: a missing template gives no call at all.
    void loadGameObjectAsync(const std::optional<std::string>& path, engine::Ref<engine::Transform> parent,
                             std::function<void(engine::GameObject*)> callback);
    engine::GameObject* loadCamera(const std::string& cameraName, engine::Transform* parent);

protected:
    void awake() override;
};
