/*
 * Feeds the table files of one archive to the index. getPreloadFileCount must run before
 * preloadAsync, because it fills the list of paths that the preload walks.
 */
#include "resources/table_resource.h"

#include <memory>

#include "foundation/extension.h"

engine::Ref<TableResource> TableResource::instance;

void TableResource::awake() { instance = this; }

int TableResource::getPreloadFileCount() {
    allAsseetNames.clear();
    dataAB = getAssetbundle("data.ab");
    if (!dataAB) return 0;
    // Keeps only the part after the last slash: "x/y/chess.bytes" becomes "Data/chess.bytes".
    // Without a slash, npos + 1 wraps to 0 and the whole name stays.
    for (const std::string& name : dataAB->GetAllAssetNames())
        allAsseetNames.push_back("Data/" + name.substr(name.rfind('/') + 1));
    return static_cast<int>(allAsseetNames.size());
}

engine::Routine TableResource::preloadAsync(Step step) {
    engine::Ref<TableResource> self(this);
    for (std::size_t i = 0; i < allAsseetNames.size(); ++i) {
        auto loaded = std::make_shared<bool>(false);
        std::string path = allAsseetNames[i];
        loadResourceAsync<engine::assets::TextAsset>(
            path, [self, loaded, step, path](std::shared_ptr<engine::assets::TextAsset> asset) {
                *loaded = true;
                // Called before the checks, so a file that fails to load still counts as progress.
                if (step) step();
                if (!asset || !self) return;
                self->loadData(Extension::getFileName(path).value_or(""), asset->bytes());
            });
        while (!*loaded) co_await engine::NextFrame{};
    }
}

void TableResource::load() {}

void TableResource::unload(bool flag) {
    // The assignment also changes the map's version, which invalidates the lookups remembered per
    // thread.
    tableDatas = {};
    removeAllAssetbundles(flag);
}

std::string TableResource::getRoot() { return "Data"; }

FolderABType TableResource::getFileABType(const std::string&) { return FolderABType::Folder; }
