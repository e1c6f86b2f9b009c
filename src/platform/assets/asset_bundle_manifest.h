// AssetBundleManifest: the dependency manifest asset of a set of archives, a JSON document
//   {"AssetBundles": [{"name": "ui/panel/login.ab", "dependencies": ["common/shared.ab"]}, ...]}
// Archives keep the document's order; dependencies are the direct ones, in order.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/assets/asset.h"

namespace engine::assets {

class AssetBundleManifest : public Asset {
public:
    struct Entry {
        std::string name;
        std::vector<std::string> dependencies;
    };

    AssetBundleManifest(std::string name, std::vector<Entry> entries);

    // FormatError for anything but the shape above (names must be non-empty strings, each
    // archive listed once).
    static std::shared_ptr<AssetBundleManifest> parse(const std::string& name, const Bytes& json);
    std::string toJson() const;

    std::vector<std::string> GetAllAssetBundles() const;
    // Direct dependencies; empty for an archive that is not listed.
    std::vector<std::string> GetDirectDependencies(const std::string& bundle) const;
    // Every archive reachable through dependencies, each once, depth first; cycles end.
    std::vector<std::string> GetAllDependencies(const std::string& bundle) const;

    std::string typeName() const override { return "AssetBundleManifest"; }

private:
    const Entry* find(const std::string& bundle) const;
    std::vector<Entry> entries_;
};

}  // namespace engine::assets
