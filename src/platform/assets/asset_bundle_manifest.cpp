/*
 * Reads a JSON list of archives with their dependencies, writes it back and answers dependency
 * queries. parse checks the whole document before it builds the object, so a parsed manifest has
 * unique, non-empty archive names, though a dependency need not be listed as an archive itself.
 * Queries go through find, and an unknown archive yields an empty list, not an error.
 */
#include "platform/assets/asset_bundle_manifest.h"

#include <set>

#include <nlohmann/json.hpp>

#include "platform/runtime/errors.h"

namespace engine::assets {

namespace {

// The format itself needs only four nested containers: the outer object, its array, an entry and
// that entry's dependencies.
constexpr int kMaxDepth = 16;

std::string str(const nlohmann::json& v, const char* what) {
    if (!v.is_string() || v.get_ref<const std::string&>().empty())
        throw FormatError(std::string("manifest: ") + what + " must be a non-empty string");
    return v.get<std::string>();
}

}  // namespace

AssetBundleManifest::AssetBundleManifest(std::string name, std::vector<Entry> entries)
    : Asset(std::move(name)), entries_(std::move(entries)) {}

std::shared_ptr<AssetBundleManifest> AssetBundleManifest::parse(const std::string& name, const Bytes& bytes) {
    nlohmann::json doc;
    bool tooDeep = false;
    try {
        doc = nlohmann::json::parse(bytes.begin(), bytes.end(),
                                    [&](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
                                        // Returning false makes the parser discard a value, not
                                        // fail, so the flag carries the verdict out of parse. Once
                                        // set, everything that follows is discarded too.
                                        if (depth > kMaxDepth) tooDeep = true;
                                        return !tooDeep;
                                    });
    } catch (const nlohmann::json::exception& e) {
        throw FormatError(std::string("manifest: ") + e.what());
    }
    if (tooDeep) throw FormatError("manifest: nested too deeply");
    if (!doc.is_object() || !doc.contains("AssetBundles") || !doc["AssetBundles"].is_array())
        throw FormatError("manifest: \"AssetBundles\" array expected");

    std::vector<Entry> entries;
    std::set<std::string> seen;
    for (const auto& item : doc["AssetBundles"]) {
        // item is const, and operator[] on a const object is undefined for a missing key, so
        // contains must come first.
        if (!item.is_object() || !item.contains("name")) throw FormatError("manifest: archive entry without a name");
        Entry e{str(item["name"], "archive name"), {}};
        // find returns the first match, so a second entry of the same name would never be seen.
        if (!seen.insert(e.name).second) throw FormatError("manifest: archive listed twice " + e.name);
        if (item.contains("dependencies")) {
            const auto& deps = item["dependencies"];
            if (!deps.is_array()) throw FormatError("manifest: dependencies must be an array");
            for (const auto& d : deps) e.dependencies.push_back(str(d, "dependency"));
        }
        entries.push_back(std::move(e));
    }
    return std::make_shared<AssetBundleManifest>(name, std::move(entries));
}

std::string AssetBundleManifest::toJson() const {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& e : entries_) list.push_back({{"name", e.name}, {"dependencies", e.dependencies}});
    return nlohmann::json{{"AssetBundles", list}}.dump(2);
}

const AssetBundleManifest::Entry* AssetBundleManifest::find(const std::string& bundle) const {
    for (const auto& e : entries_)
        if (e.name == bundle) return &e;
    return nullptr;
}

std::vector<std::string> AssetBundleManifest::GetAllAssetBundles() const {
    std::vector<std::string> out;
    out.reserve(entries_.size());
    for (const auto& e : entries_) out.push_back(e.name);
    return out;
}

std::vector<std::string> AssetBundleManifest::GetDirectDependencies(const std::string& bundle) const {
    const Entry* e = find(bundle);
    return e ? e->dependencies : std::vector<std::string>{};
}

// Walks depth first with its own stack. If A needs B and C, and B needs D, the result for A is B,
// D, C: an archive comes before what it pulls in. Starting seen with the bundle itself keeps it
// out of its own list and, with the check in the loop, ends cycles.
std::vector<std::string> AssetBundleManifest::GetAllDependencies(const std::string& bundle) const {
    std::vector<std::string> out;
    std::set<std::string> seen{bundle};
    std::vector<std::string> stack;
    auto pushDeps = [&](const std::string& b) {
        auto deps = GetDirectDependencies(b);
        // Pushed in reverse, so the first listed dependency is popped first.
        for (auto it = deps.rbegin(); it != deps.rend(); ++it) stack.push_back(*it);
    };
    pushDeps(bundle);
    while (!stack.empty()) {
        std::string d = std::move(stack.back());
        stack.pop_back();
        // The stack may hold a name twice when two archives share a dependency; only the first one
        // popped counts.
        if (!seen.insert(d).second) continue;
        out.push_back(d);
        pushDeps(d);
    }
    return out;
}

}  // namespace engine::assets
