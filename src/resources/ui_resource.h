// UIResource: the interface loader under the root "ui": panel templates and their assets, icons,
// shared assets, sprites looked up in the common atlases that the preload collected, and
// pictures downloaded into images. Its lines go to the platform log. Main thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/assets/render_assets.h"
#include "platform/engine/log.h"
#include "platform/engine/ref.h"
#include "platform/runtime/value.h"
#include "platform/ui/image.h"
#include "platform/ui/sprite.h"
#include "resources/recorder_sprite.h"
#include "resources/resource_loader.h"
#include "resources/ui_atlas.h"

class UIResource : public ResourceLoader {
public:
    using Sprite = engine::ui::Sprite;
    using Material = engine::assets::Material;
    using Template = engine::assets::Template;
    using SpriteCallback = std::function<void(std::shared_ptr<Sprite>, std::shared_ptr<Material>)>;

    // A function of the scripts, called with one argument. Made explicitly by the script
    // binding, so that host lambdas pick the typed overloads.
    struct ScriptFunction {
        ScriptFunction() = default;
        explicit ScriptFunction(std::function<void(const engine::Value&)> f) : fn(std::move(f)) {}
        explicit operator bool() const { return static_cast<bool>(fn); }
        void operator()(const engine::Value& v) const { fn(v); }
        std::function<void(const engine::Value&)> fn;
    };

    struct AtlasLoader {
        std::string name;
        bool loading = false;
    };

    std::vector<std::shared_ptr<AtlasLoader>> atlasLoaders;
    std::vector<std::shared_ptr<UIAtlas>> atlass;
    // Set when the component is created.
    static engine::Ref<UIResource> instance;
    std::vector<std::string> preloadPaths;
    std::vector<BundlePtr> commonAtlasABs;

    // Largest picture setSpriteFromUrl accepts.
    static constexpr size_t kMaxPictureBytes = 8u << 20;
    // Picture downloads run at most this many at a time, the rest waiting in order; the bytes
    // their bodies hold together stay within the cap, past which the newest fails.
    size_t maxPictureDownloads = 4;
    std::uint64_t maxPictureBytesHeld = 32u << 20;

    void load() override;
    void unload(bool flag) override;
    std::string getRoot() override;
    FolderABType getFileABType(const std::string& objectPath) override;

    // The preload list "config.bytes" of "ui/common/commonconfig.ab".
    void loadCommonconfig();
    // The archive paths of a preload list; empty, with its line written, for a list of another
    // kind or version or one that is damaged.
    static std::vector<std::string> readCommonconfig(const engine::Bytes& bytes);
    int getPreloadFileCount() override;
    engine::Routine preloadAsync(Step step) override;

    void loadPanel(const std::string& name, std::function<void(std::shared_ptr<Template>)> callback);
    void loadPanelSync(const std::string& name, std::function<void(std::shared_ptr<Template>)> callback);
    void unloadPanel(const std::string& name);
    template <class T>
    void loadPanelAsset(const std::string& panelName, const std::string& assetName,
                        std::function<void(std::shared_ptr<T>)> callback) {
        loadResourceAsync<T>("ui/panel/" + panelName + "/" + assetName, std::move(callback));
    }
    void loadPanelAsset(const std::string& panelName, const std::string& assetName, ScriptFunction func);
    void loadPanelSprite(const std::string& panelName, const std::string& assetName, ScriptFunction func);

    std::shared_ptr<Sprite> loadIcon(const std::string& name);
    void loadIcon(const std::string& name, std::function<void(std::shared_ptr<Sprite>)> callback);
    void loadIcon(const std::string& name, ScriptFunction func);
    template <class T>
    void loadOtherAsset(const std::string& name, std::function<void(std::shared_ptr<T>)> callback) {
        if (name.empty()) return engine::Log::error("loadOtherAsset name is null");
        if (!callback) return engine::Log::error("loadOtherAsset callback is null");
        loadResourceAsync<T>("ui/common/other/" + name, std::move(callback));
    }
    void loadOtherAsset(const std::string& name, ScriptFunction func);

    // Sprite lookups; sprite null stands for an absent record.
    void loadSprite(const RecorderSprite* sprite, SpriteCallback callback);
    bool loadSpriteFromAtlas(const RecorderSprite* sprite, const SpriteCallback& callback);
    engine::Routine loadSpriteFromAB(const RecorderSprite* sprite, SpriteCallback callback);
    engine::Routine loadAtlas(BundlePtr ab);
    void unloadAtlas();

    void setSpriteFromUrl(const std::string& url, engine::ui::Image* image);
    engine::Routine loadSpriteFromUrl(std::string url, engine::Ref<engine::ui::Image> image);

    // Retired: NotSupportedError.
    void loadSprite(const std::string& sprite);
    void LoadItemIcon(uint32_t itemId);

    // The name an archive was built under: its path below the patch or install folder.
    std::string builtName(const BundlePtr& ab);

protected:
    void awake() override;

private:
    struct PicturePool;
    std::shared_ptr<PicturePool> pictures_;
    // Counts unloads: an atlas build that outlives one records nothing.
    std::uint64_t unloads_ = 0;
    engine::Routine lookUpInAtlasABs(std::optional<RecorderSprite> record, SpriteCallback callback);
};
