// Asset: one object loaded from a packed archive. Assets are shared; when their archive is
// unloaded with the destroy flag they are marked destroyed and read as gone.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "platform/runtime/object.h"
#include "platform/runtime/value.h"

namespace engine::assets {

class Asset : public Object {
public:
    explicit Asset(std::string name) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }
    bool destroyed() const { return destroyed_.load(std::memory_order_acquire); }
    void destroy() { destroyed_.store(true, std::memory_order_release); }
    std::string typeName() const override { return "Object"; }
    std::string toString() const override { return name_; }

private:
    std::string name_;
    std::atomic<bool> destroyed_{false};
};

// Raw bytes of any asset that no decoder claims (tables, lists, scripts, sounds).
class TextAsset : public Asset {
public:
    TextAsset(std::string name, Bytes bytes) : Asset(std::move(name)), bytes_(std::move(bytes)) {}
    const Bytes& bytes() const { return bytes_; }
    std::string text() const { return std::string(bytes_.begin(), bytes_.end()); }
    std::string typeName() const override { return "TextAsset"; }

private:
    Bytes bytes_;
};

// Turns an entry's bytes into its asset; FormatError for bytes it cannot read.
using AssetDecoder = std::function<std::shared_ptr<Asset>(const std::string& name, Bytes bytes)>;

// Decoders by entry-name suffix (".prefab") or by exact entry name ("AssetBundleManifest");
// entries that match none become TextAssets. Register at start-up, before any load.
class AssetDecoders {
public:
    static void addSuffix(const std::string& suffix, AssetDecoder decoder);
    static void addName(const std::string& name, AssetDecoder decoder);
    static std::shared_ptr<Asset> decode(const std::string& name, Bytes bytes);
};

}  // namespace engine::assets
