/*
 * Feeds small JSON documents to the bundle manifest parser and checks the order of bundles, the
 * direct and the full dependency lists, writing back to JSON, and the refusal of anything of
 * another shape. Every test goes through the parse helper, which turns text into the bytes the
 * parser takes and lets its errors through.
 */
#include "platform/assets/asset_bundle_manifest.h"

#include <gtest/gtest.h>

#include "platform/runtime/errors.h"

using engine::assets::AssetBundleManifest;

namespace {

std::shared_ptr<AssetBundleManifest> parse(const std::string& json) {
    return AssetBundleManifest::parse("AssetBundleManifest", engine::Bytes(json.begin(), json.end()));
}

}  // namespace

TEST(AssetBundleManifest, KeepsOrderAndDirectDependencies) {
    auto m = parse(R"({"AssetBundles": [
        {"name": "ui/panel/login.ab", "dependencies": ["common/shared.ab", "fx/tree.ab"]},
        {"name": "common/shared.ab"},
        {"name": "fx/tree.ab", "dependencies": ["common/shared.ab"]}]})");
    EXPECT_EQ(m->GetAllAssetBundles(),
              (std::vector<std::string>{"ui/panel/login.ab", "common/shared.ab", "fx/tree.ab"}));
    EXPECT_EQ(m->GetDirectDependencies("ui/panel/login.ab"),
              (std::vector<std::string>{"common/shared.ab", "fx/tree.ab"}));
    // A bundle without a dependencies key and an unknown bundle both give an empty list, not an
    // error.
    EXPECT_TRUE(m->GetDirectDependencies("common/shared.ab").empty());
    EXPECT_TRUE(m->GetDirectDependencies("unknown.ab").empty());
    // common/shared.ab is reached twice, directly and through fx/tree.ab, but is listed once.
    EXPECT_EQ(m->GetAllDependencies("ui/panel/login.ab"), (std::vector<std::string>{"common/shared.ab", "fx/tree.ab"}));
}

TEST(AssetBundleManifest, AllDependenciesEndOnCycles) {
    auto m = parse(R"({"AssetBundles": [{"name": "a", "dependencies": ["b"]},
                                         {"name": "b", "dependencies": ["c"]},
                                         {"name": "c", "dependencies": ["a", "b"]}]})");
    // From a the walk goes to b, then c, which points back to both. Bundles already seen are not
    // followed again, so it ends, and a is not listed as its own dependency.
    EXPECT_EQ(m->GetAllDependencies("a"), (std::vector<std::string>{"b", "c"}));
}

TEST(AssetBundleManifest, RoundTripsThroughJson) {
    auto m = parse(R"({"AssetBundles": [{"name": "x.ab", "dependencies": ["y.ab"]}, {"name": "y.ab"}]})");
    auto again = parse(m->toJson());
    EXPECT_EQ(again->GetAllAssetBundles(), m->GetAllAssetBundles());
    EXPECT_EQ(again->GetDirectDependencies("x.ab"), std::vector<std::string>{"y.ab"});
}

TEST(AssetBundleManifest, RefusesOtherShapes) {
    // Each text breaks one rule: not JSON, the wrong container, a missing, empty or non-string
    // name, dependencies that are not a list of strings, a bundle named twice, or a missing
    // closing brace.
    for (const char* bad : {
             "",
             "not json",
             "[]",
             "{}",
             R"({"AssetBundles": {}})",
             R"({"AssetBundles": [1]})",
             R"({"AssetBundles": [{}]})",
             R"({"AssetBundles": [{"name": ""}]})",
             R"({"AssetBundles": [{"name": 3}]})",
             R"({"AssetBundles": [{"name": "a", "dependencies": "b"}]})",
             R"({"AssetBundles": [{"name": "a", "dependencies": [null]}]})",
             R"({"AssetBundles": [{"name": "a"}, {"name": "a"}]})",
             R"({"AssetBundles": [{"name": "a"}])",
         }) {
        EXPECT_THROW(parse(bad), engine::FormatError) << bad;
    }
    // Well-formed JSON, with 5000 nested arrays under a key the manifest does not use. It still
    // has to end in a FormatError instead of exhausting the stack.
    std::string deep =
        R"({"AssetBundles": [{"name": "a", "x": )" + std::string(5000, '[') + std::string(5000, ']') + "}]}";
    EXPECT_THROW(parse(deep), engine::FormatError);
}
