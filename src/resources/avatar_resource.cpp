/*
 * Supplies the avatar-specific root, folder layout and dependency handling to the shared
 * ResourceLoader. Dependencies are opened at preload and again one frame after a scene unload has
 * removed the archives.
 */
#include "resources/avatar_resource.h"

#include "resources/archive_path.h"

using engine::Routine;

engine::Ref<AvatarResource> AvatarResource::inst;

void AvatarResource::awake() { inst = this; }

void AvatarResource::load() {}

void AvatarResource::unload(bool flag) { removeAllAssetbundles(flag); }

Routine AvatarResource::preloadAsync(Step step) {
    loadDependenciesAB(getRoot());
    if (step) step();
    co_await engine::NextFrame{};
}

Routine AvatarResource::unloadScene() {
    removeAllAssetbundles(true);
    co_await engine::NextFrame{};
    loadDependenciesAB(getRoot());
}

void AvatarResource::loadSingleDpnImp(const std::string& name, const std::string& abName) {
    const std::string shaders = "shaders.ab";
    // Compares the end of the name, so a prefixed "x/shaders.ab" is skipped too. Otherwise
    // "Avatar" and "Hair.ab" open "avatar/hair.ab".
    if (abName.size() >= shaders.size() && abName.compare(abName.size() - shaders.size(), shaders.size(), shaders) == 0)
        return;
    getAssetbundle(archive_path::lower(name) + "/" + archive_path::lower(abName));
}

std::string AvatarResource::getRoot() { return "Avatar"; }

FolderABType AvatarResource::getFileABType(const std::string&) { return FolderABType::Folder; }
