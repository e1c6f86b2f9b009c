// AvatarResource: the avatar loader: one archive per folder under the root "Avatar". Its
// dependency archives (all but the shaders) live in the normal cache and are reopened after
// every scene unload. Only the scripts add and use it. Main thread only.
#pragma once

#include "platform/engine/ref.h"
#include "resources/resource_loader.h"

class AvatarResource : public ResourceLoader {
public:
    // Set when the component is created.
    static engine::Ref<AvatarResource> inst;

    void load() override;
    void unload(bool flag) override;
    engine::Routine preloadAsync(Step step) override;
    engine::Routine unloadScene() override;
    void loadSingleDpnImp(const std::string& name, const std::string& abName) override;
    std::string getRoot() override;
    FolderABType getFileABType(const std::string& objectPath) override;

protected:
    void awake() override;
};

// The avatar part names.
struct AvatarInfo {
    static constexpr const char* Hair = "hair";
    static constexpr const char* Armet = "armet";
    static constexpr const char* Armours = "armours";
    static constexpr const char* BackPack = "backpack";
    static constexpr const char* Face = "face";
    static constexpr const char* Jacket = "upper";
    static constexpr const char* Panst = "lower";
    static constexpr const char* Shoes = "shoes";
    static constexpr const char* Body = "body";
};
