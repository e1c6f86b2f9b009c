/*
 * Checks how JSON documents become live object trees: prefab templates, single nodes and scenes
 * are parsed, instantiated and read back through the engine's accessors. A test component appends
 * to a shared event list when it wakes, which lets a test compare the order of loading fields and
 * waking. The fixture empties that list and registers the component's type name before each of its
 * tests, since the documents refer to the component by that name. The round-trip and refusal tests
 * only parse, so they run without the fixture.
 */
#include "platform/assets/object_tree.h"

#include <gtest/gtest.h>

#include "platform/engine/component_registry.h"
#include "platform/engine/layer_mask.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/runtime/errors.h"

using engine::GameObject;
using engine::assets::ObjectNode;
using engine::assets::SceneAsset;
using engine::assets::Template;

namespace {

// Filled by Labelled::awake and emptied in SetUp; without that reset, lines from an earlier test
// in the same process would break the exact comparisons.
std::vector<std::string> events;

// Logs the label it holds at the moment it wakes, so an awake that ran before applyFields would
// show up as a line with an empty label.
class Labelled : public engine::Component, public engine::assets::SerializedFields {
public:
    std::string label;
    int count = 0;
    // A missing key falls back to its default: the child "title" gives no count and keeps 0. A key
    // of the wrong type makes nlohmann's value() throw.
    void applyFields(const nlohmann::json& f) override {
        label = f.value("label", "");
        count = f.value("count", 0);
    }

protected:
    void awake() override { events.push_back("awake " + gameObject()->name() + " " + label); }
};

engine::Bytes bytes(const std::string& s) { return engine::Bytes(s.begin(), s.end()); }

// Each child covers one case: waking with fields, starting inactive, and naming a component type
// that SetUp does not register.
const char* kPanel = R"({
  "name": "login", "layer": 5, "tag": "Panel",
  "transform": {"position": [1, 2, 3], "rotation": [0, 0, 0, 1], "scale": [2, 2, 2]},
  "components": [{"type": "Test.Labelled", "fields": {"label": "root", "count": 3}}],
  "children": [
    {"name": "title", "components": [{"type": "Test.Labelled", "fields": {"label": "t"}}]},
    {"name": "hidden", "active": false, "components": [{"type": "Test.Labelled"}]},
    {"name": "odd", "components": [{"type": "Test.Unknown"}]}
  ]})";

class ObjectTreeTest : public ::testing::Test {
protected:
    void SetUp() override {
        events.clear();
        // The registry outlives a single test, so add must accept the same name again when several
        // tests run in one process.
        engine::ComponentRegistry::instance().add<Labelled>("Test.Labelled");
    }
    engine::World world;
};

}  // namespace

TEST_F(ObjectTreeTest, InstantiatesTheTreeWithFieldsBeforeAwake) {
    // Opened before parsing and instantiating, so the message about the unknown type is caught
    // whichever step writes it.
    engine::Log::Capture log;
    auto t = Template::parse("login.prefab", bytes(kPanel));
    GameObject* parent = GameObject::create("parent");
    GameObject* o = t->instantiate(parent->transform());

    EXPECT_EQ(o->name(), "login(Clone)");
    EXPECT_EQ(o->parentObject(), parent);
    EXPECT_EQ(o->layer(), 5);
    EXPECT_EQ(o->tag(), "Panel");
    EXPECT_EQ(o->transform()->localPosition(), glm::vec3(1, 2, 3));
    EXPECT_EQ(o->transform()->localScale(), glm::vec3(2, 2, 2));
    EXPECT_EQ(o->getComponent<Labelled>()->count, 3);

    auto kids = o->childObjects();
    // Three, because "odd" is still created although its component type is unknown. The assertion
    // stops the test before kids is indexed out of range.
    ASSERT_EQ(kids.size(), 3u);
    EXPECT_EQ(kids[0]->name(), "title");
    EXPECT_FALSE(kids[1]->activeSelf());
    // Awake saw the fields; the inactive child's awake waits for its activation.
    EXPECT_EQ(events, (std::vector<std::string>{"awake login(Clone) root", "awake title t"}));
    EXPECT_TRUE(log.contains("Test.Unknown"));
}

TEST_F(ObjectTreeTest, InstantiateNodeKeepsTheNameAndAnInactiveRootStaysAsleep) {
    auto node = ObjectNode::fromJson(
        nlohmann::json::parse(R"({"name": "n", "active": false, "components": [{"type": "Test.Labelled"}]})"));
    GameObject* o = engine::assets::instantiateNode(node, nullptr);
    EXPECT_EQ(o->name(), "n");
    EXPECT_FALSE(o->activeSelf());
    EXPECT_TRUE(events.empty());
    o->setActive(true);
    // The first activation delivers the postponed awake, exactly once.
    EXPECT_EQ(events.size(), 1u);
}

TEST_F(ObjectTreeTest, SceneDocumentsListTheirRoots) {
    auto s = SceneAsset::parse("battle.unity", bytes(R"({"name": "Battle", "roots": [{"name": "a"}, {"name": "b"}]})"));
    EXPECT_EQ(s->sceneName(), "Battle");
    ASSERT_EQ(s->roots().size(), 2u);
    EXPECT_EQ(s->roots()[1].name, "b");
}

TEST_F(ObjectTreeTest, SceneDocumentsNameTheProjectsLayers) {
    auto s = SceneAsset::parse("main.unity", bytes(R"({"name": "Main", "layers": {"8": "Map", "9": "Player"},
        "roots": [{"name": "board", "layer": 8}]})"));
    EXPECT_EQ(s->layerNames(), (std::map<int, std::string>{{8, "Map"}, {9, "Player"}}));
    s->instantiate();
    EXPECT_EQ(engine::LayerMask::NameToLayer("Player"), 9);
    engine::GameObject* board = world.find("board");
    ASSERT_TRUE(board);
    EXPECT_EQ(engine::LayerMask::LayerToName(board->layer()), "Map");
    // Each value breaks one rule: the table must be an object, its keys plain numbers without
    // trailing characters, its names non-empty strings. Layers 0 and 32 are refused, while 8 and 9
    // pass above.
    for (const char* layers :
         {R"([])", R"({"0": "Default"})", R"({"32": "X"})", R"({"8x": "X"})", R"({"8": ""})", R"({"8": 1})"})
        EXPECT_THROW(SceneAsset::parse("s", bytes(std::string(R"({"name": "S", "layers": )") + layers + "}")),
                     engine::FormatError)
            << layers;
}

TEST(ObjectTree, RoundTripsThroughJson) {
    auto node = ObjectNode::fromJson(nlohmann::json::parse(kPanel));
    // Compares two written forms rather than the source text, so toJson may spell defaults
    // differently as long as reading its output back changes nothing.
    auto again = ObjectNode::fromJson(node.toJson());
    EXPECT_EQ(again.toJson(), node.toJson());
}

TEST(ObjectTree, RefusesMalformedDocuments) {
    // Covers broken syntax, a missing name, wrong types and short vectors. 1e300 is a valid JSON
    // number and fits a double, but lies beyond a float's range of about 3.4e38.
    for (const char* bad : {
             "",
             "{",
             "[]",
             R"({"active": true})",
             R"({"name": 1})",
             R"({"name": "a", "layer": 40})",
             R"({"name": "a", "layer": 1.5})",
             R"({"name": "a", "active": 1})",
             R"({"name": "a", "transform": {"position": [1, 2]}})",
             R"({"name": "a", "transform": {"scale": [1, 2, "x"]}})",
             R"({"name": "a", "transform": {"position": [1e300, 0, 0]}})",
             R"({"name": "a", "components": [{"fields": {}}]})",
             R"({"name": "a", "components": [{"type": "T", "fields": []}]})",
             R"({"name": "a", "children": {}})",
             R"({"name": "a", "children": [3]})",
         }) {
        EXPECT_THROW(Template::parse("x.prefab", bytes(bad)), engine::FormatError) << bad;
    }
    // Wraps a leaf in 100 parents, 101 levels of well-formed JSON, so the refusal concerns depth
    // and not syntax.
    std::string deep;
    for (int i = 0; i < 100; ++i) deep += R"({"name": "n", "children": [)";
    deep += R"({"name": "leaf"})";
    for (int i = 0; i < 100; ++i) deep += "]}";
    EXPECT_THROW(Template::parse("x.prefab", bytes(deep)), engine::FormatError);
}
