/*
 * Picks the function that turns an entry's raw bytes into an asset. All registrations share one
 * process-wide registry behind a mutex; decode looks for the full entry name first, then for the
 * longest matching suffix, and falls back to a TextAsset.
 */
#include <map>
#include <mutex>

#include "platform/assets/asset.h"
#include "platform/assets/asset_bundle_manifest.h"
#include "platform/assets/object_tree.h"

namespace engine::assets {

namespace {

struct Registry {
    std::mutex mu;
    std::map<std::string, AssetDecoder> suffixes;
    std::map<std::string, AssetDecoder> names;

    Registry() {
        names["AssetBundleManifest"] = [](const std::string& n, Bytes b) -> std::shared_ptr<Asset> {
            return AssetBundleManifest::parse(n, b);
        };
        suffixes[".prefab"] = [](const std::string& n, Bytes b) -> std::shared_ptr<Asset> {
            return Template::parse(n, b);
        };
        suffixes[".unity"] = [](const std::string& n, Bytes b) -> std::shared_ptr<Asset> {
            return SceneAsset::parse(n, b);
        };
    }
};

// Built on first use, so a registration made during static initialisation elsewhere still finds a
// ready registry.
Registry& registry() {
    static Registry r;
    return r;
}

}  // namespace

// Registering a suffix again replaces its decoder.
void AssetDecoders::addSuffix(const std::string& suffix, AssetDecoder decoder) {
    auto& r = registry();
    std::lock_guard lock(r.mu);
    r.suffixes[suffix] = std::move(decoder);
}

void AssetDecoders::addName(const std::string& name, AssetDecoder decoder) {
    auto& r = registry();
    std::lock_guard lock(r.mu);
    r.names[name] = std::move(decoder);
}

std::shared_ptr<Asset> AssetDecoders::decode(const std::string& name, Bytes bytes) {
    AssetDecoder decoder;
    {
        auto& r = registry();
        std::lock_guard lock(r.mu);
        if (auto it = r.names.find(name); it != r.names.end()) {
            decoder = it->second;
        } else {
            size_t best = 0;  // the longest matching suffix wins
            for (const auto& [suffix, d] : r.suffixes) {
                // With ".mat" and ".ui.mat" registered, "x.ui.mat" goes to the second whatever the
                // map's order. An empty suffix is never chosen.
                if (suffix.size() > best && name.size() >= suffix.size() &&
                    name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
                    decoder = d;
                    best = suffix.size();
                }
            }
        }
    }
    // Runs on a copy after the lock is released, so a decoder may itself call addSuffix or decode
    // without deadlocking.
    if (decoder) return decoder(name, std::move(bytes));
    return std::make_shared<TextAsset>(name, std::move(bytes));
}

}  // namespace engine::assets
