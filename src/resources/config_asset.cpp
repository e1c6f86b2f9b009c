/*
 * Decodes JSON configuration assets into objects of registered classes. Registration stores a
 * factory by class name, and decode() looks it up, builds the object and lets it read its own
 * fields.
 */
#include "resources/config_asset.h"

#include <map>
#include <mutex>

#include "platform/runtime/errors.h"

namespace {

struct Classes {
    std::mutex mu;
    std::map<std::string, ConfigAsset::Factory, std::less<>> factories;
};
Classes& classes() {
    // Built on first use, so classes can register during static initialisation in any order.
    static Classes c;
    return c;
}

std::shared_ptr<engine::assets::Asset> decode(const std::string& name, const engine::Bytes& bytes) {
    // With exceptions turned off, bad JSON yields a discarded value, which the next check reports.
    nlohmann::json doc = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) throw engine::FormatError("configuration asset is not a JSON object");
    auto cls = doc.find("class");
    if (cls == doc.end() || !cls->is_string()) throw engine::FormatError("configuration asset names no class");
    ConfigAsset::Factory make;
    {
        auto& c = classes();
        std::lock_guard lock(c.mu);
        auto it = c.factories.find(cls->get<std::string>());
        if (it == c.factories.end())
            throw engine::FormatError("unknown configuration class " + cls->get<std::string>());
        // The factory is copied out so that construction and readFields() run without the lock.
        make = it->second;
    }
    auto obj = make(name);
    auto fields = doc.find("fields");
    try {
        if (fields != doc.end()) obj->readFields(*fields);
    } catch (const nlohmann::json::exception& e) {
        throw engine::FormatError(std::string("configuration asset fields: ") + e.what());
    }
    return obj;
}

}  // namespace

void ConfigAsset::registerFactory(const std::string& className, Factory f) {
    installDecoder();
    auto& c = classes();
    std::lock_guard lock(c.mu);
    // Registering a name again replaces its factory.
    c.factories[className] = std::move(f);
}

void ConfigAsset::installDecoder() {
    static std::once_flag once;
    std::call_once(once, [] { engine::assets::AssetDecoders::addSuffix(".asset", decode); });
}
