/*
 * Ties the configuration loader to its component's life: awake publishes the instance and installs
 * the asset decoder, while unload leaves pathToCfg filled.
 */
#include "resources/config_resource.h"

engine::Ref<ConfigResource> ConfigResource::instance;

void ConfigResource::awake() {
    instance = this;
    ConfigAsset::installDecoder();
}

void ConfigResource::unload(bool flag) {
    _scriptObjects = {};
    removeAllAssetbundles(flag);
}

std::string ConfigResource::getRoot() { return "ScriptAssets"; }

FolderABType ConfigResource::getFileABType(const std::string&) { return FolderABType::Root; }
