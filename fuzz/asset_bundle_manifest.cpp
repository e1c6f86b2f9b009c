// Dependency manifest: malformed JSON or shapes are refused with FormatError, nothing else.
#include "platform/assets/asset_bundle_manifest.h"

#include <cstdint>

#include "platform/runtime/errors.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        auto m = engine::assets::AssetBundleManifest::parse("AssetBundleManifest", engine::Bytes(data, data + size));
        for (const auto& b : m->GetAllAssetBundles()) m->GetAllDependencies(b);
    } catch (const engine::FormatError&) {}
    return 0;
}
