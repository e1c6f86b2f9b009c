/*
 * Checks the Extension helpers: time, name and path texts, emptiness tests, random, search and
 * loop over sequences, and adding, finding and removing components. The text tests are mostly
 * tables of input and expected output, with nullopt for "no result" as distinct from an empty
 * string. The component tests share a fixture with a live world, a root object and a captured log,
 * and step the world where a removal waits for the end of the frame.
 */
#include "foundation/extension.h"

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/tdebug.h"
#include "platform/engine/application.h"
#include "platform/engine/component_registry.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"

namespace extension_test {

// Empty component types. Marker is the one that gets added, found and removed; Other serves as the
// holder through which the component overloads are called.
struct Marker : engine::Component {};
struct Other : engine::Component {};

using std::nullopt;
using Text = std::optional<std::string>;

// Up to and including 3600 seconds the text is minutes and seconds with unpadded minutes, so 3600
// gives "60:00"; from 3601 on, hours appear, padded to two digits. Hours don't wrap at a day:
// 90061 = 25 * 3600 + 61 gives "25:01:01".
TEST(ExtensionText, ToTime) {
    const std::vector<std::pair<int, const char*>> cases = {
        {0, "0:00"},         {59, "0:59"},        {61, "1:01"},          {600, "10:00"},
        {3599, "59:59"},     {3600, "60:00"},     {3601, "01:00:01"},    {86399, "23:59:59"},
        {86400, "24:00:00"}, {90061, "25:01:01"}, {360000, "100:00:00"},
    };
    for (auto [seconds, text] : cases) EXPECT_EQ(Extension::toTime(seconds), text) << seconds;
    // The largest 16-bit value: 65535 = 18 * 3600 + 12 * 60 + 15.
    EXPECT_EQ(Extension::toTime(std::uint16_t{65535}), "18:12:15");
}

TEST(ExtensionText, NamesAndLetters) {
    struct Case {
        const char* in;
        Text upper, panel, trimmed;
    };
    // The first two helpers trim the ends, while trimAll also removes blanks inside the text but
    // leaves "\r" and the Unicode blanks. An ending "panel" in whatever case is replaced by
    // "Panel" and not doubled, so "loginpanel" gives "LoginPanel". Only an ASCII first letter is
    // raised; "é" stays as it is.
    const std::vector<Case> cases = {
        {"", nullopt, nullopt, nullopt},
        {"a", "A", "APanel", "a"},
        {" ", " ", " Panel", ""},  // one character is not trimmed
        {"  ", "", "Panel", ""},   // blank text gives ""
        {" login ", "Login", "LoginPanel", "login"},
        {"login", "Login", "LoginPanel", "login"},
        {"loginPanel", "LoginPanel", "LoginPanel", "loginPanel"},
        {"loginpanel", "Loginpanel", "LoginPanel", "loginpanel"},
        {"panel", "Panel", "Panel", "panel"},
        {"PANEL", "PANEL", "Panel", "PANEL"},
        {"a b\tc\nd\r", "A b\tc\nd", "A b\tc\ndPanel", "abcd\r"},
        {"é", "é", "éPanel", "é"},
        {"\xE3\x80\x80x\xC2\xA0", "X", "XPanel", "\xE3\x80\x80x\xC2\xA0"},  // Unicode blanks trim
    };
    for (const auto& c : cases) {
        // Adds the input to failure messages, since the loop checks many cases on the same lines.
        SCOPED_TRACE(c.in);
        EXPECT_EQ(Extension::firstLetterUpper(c.in), c.upper);
        EXPECT_EQ(Extension::getPanelName(c.in), c.panel);
        EXPECT_EQ(Extension::trimAll(c.in), c.trimmed);
    }
    // Only ASCII letters count, and an empty text is not a letter text.
    EXPECT_TRUE(Extension::isLetter("abcXYZ"));
    EXPECT_FALSE(Extension::isLetter(""));
    EXPECT_FALSE(Extension::isLetter("ab1"));
    EXPECT_FALSE(Extension::isLetter("ab c"));
    EXPECT_FALSE(Extension::isLetter("é"));
}

TEST(ExtensionText, Paths) {
    struct Case {
        const char* in;
        Text directory, directoryName, fileName;
    };
    // Both separators count, and the last one of either kind splits the path. The file name loses
    // only its last extension, so "b.c.d" gives "b.c". A path without a separator has an empty
    // directory, whereas an empty path has no result.
    const std::vector<Case> cases = {
        {"", nullopt, nullopt, nullopt},
        {"b", "", "b", "b"},
        {"a/b.c.d", "a", "b.c.d", "b.c"},
        {"a\\b", "a", "b", "b"},
        {"x\\y/z.txt", "x\\y", "z.txt", "z"},
        {"x/y\\z", "x/y", "z", "z"},
        {"a/b/", "a/b", "", ""},
        {"a.b/c", "a.b", "c", "c"},  // a "." before the last separator is not an extension
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(Extension::getDirectory(c.in), c.directory);
        EXPECT_EQ(Extension::getDirectoryName(c.in), c.directoryName);
        EXPECT_EQ(Extension::getFileName(c.in), c.fileName);
    }
    EXPECT_EQ(Extension::getRelativePath(""), nullopt);
    // The result starts at "Assets" and has forward slashes; without "Assets", as in the next
    // check, only the slashes change.
    EXPECT_EQ(Extension::getRelativePath("C:\\game\\Assets/ui\\a.png"), "Assets/ui/a.png");
    EXPECT_EQ(Extension::getRelativePath("x\\y"), "x/y");
}

TEST(ExtensionText, ObsolutePath) {
    engine::World world;
    engine::Application::setPaths("/opt/game", "/tmp/w");
    // A path that already starts with the data path comes back unchanged.
    EXPECT_EQ(Extension::getObsolutePath("/opt/game/ui/a.png"), "/opt/game/ui/a.png");
    // Both occurrences of "Assets" are dropped, not just the leading one, which leaves the double
    // slash: "/opt/game" + "/ui//b.png".
    EXPECT_EQ(Extension::getObsolutePath("Assets\\ui/Assets/b.png"), "/opt/game/ui//b.png");
}

TEST(ExtensionText, Emptiness) {
    std::vector<int> none, some{1};
    EXPECT_TRUE(Extension::isNullOrEmpty(""));
    EXPECT_FALSE(Extension::isNullOrEmpty("x"));
    EXPECT_TRUE(Extension::isNullOrEmpty(std::string()));
    // The cast gives the null pointer an element type, which the template needs for deduction.
    EXPECT_TRUE(Extension::isNullOrEmpty(static_cast<const std::vector<int>*>(nullptr)));
    EXPECT_TRUE(Extension::isNullOrEmpty(&none));
    EXPECT_FALSE(Extension::isNullOrEmpty(some));
    EXPECT_TRUE(Extension::isNull(nullptr));
    EXPECT_TRUE(Extension::isNull(engine::Value()));
    // Null means that no value is held; a stored zero is a value.
    EXPECT_FALSE(Extension::isNull(engine::Value(0)));
    EXPECT_TRUE(Extension::isNull(std::shared_ptr<int>()));
}

TEST(ExtensionSequences, RandomIndexOfForEach) {
    const std::vector<int> empty;
    const std::vector<int> one{7};
    const std::vector<int> values{3, 5, 3};
    EXPECT_EQ(Extension::random(static_cast<const std::vector<int>*>(nullptr)), nullopt);
    EXPECT_EQ(Extension::random(empty), nullopt);
    EXPECT_EQ(Extension::random(one), 7);
    for (int i = 0; i < 20; ++i) {
        auto v = Extension::random(values);
        // An empty optional equals neither number, so this also checks that a value was drawn. It
        // doesn't require both numbers to turn up, so the test can't fail by chance.
        ASSERT_TRUE(v == 3 || v == 5);
    }

    // With duplicates the first position wins: 3 is at 0 and 2.
    EXPECT_EQ(Extension::indexOf(values, 3), 0);
    EXPECT_EQ(Extension::indexOf(values, 5), 1);
    EXPECT_EQ(Extension::indexOf(values, 4), nullopt);
    EXPECT_EQ(Extension::indexOf(empty, 4), nullopt);
    EXPECT_EQ(Extension::indexOf(static_cast<const std::vector<int>*>(nullptr), 4), nullopt);
    auto a = std::make_shared<int>(1);
    const std::vector<std::shared_ptr<int>> ptrs{nullptr, a};
    EXPECT_EQ(Extension::indexOf(ptrs, a), 1);
    // Searching for null finds nothing, even though element 0 is null.
    EXPECT_EQ(Extension::indexOf(ptrs, std::shared_ptr<int>()), nullopt);

    std::vector<std::string> seen;
    Extension::forEach(values, [&](int v) { seen.push_back(std::to_string(v)); });
    // A callable with two parameters gets the value first and the index second.
    Extension::forEach(values, [&](int v, int i) { seen.push_back(std::to_string(i) + "=" + std::to_string(v)); });
    Extension::forEach(static_cast<const std::vector<int>*>(nullptr), [&](int) { seen.push_back("null"); });
    EXPECT_EQ(seen, (std::vector<std::string>{"3", "5", "3", "0=3", "1=5", "2=3"}));

    int calls = 0;
    EXPECT_THROW(Extension::forEach(values,
                                    [&](int) {
                                        ++calls;
                                        throw std::runtime_error("stop");
                                    }),
                 std::runtime_error);
    // The exception reaches the caller and ends the loop at the first element; the other two are
    // not visited.
    EXPECT_EQ(calls, 1);
}

// Registers the marker types, captures the log and gives each test a fresh root object.
class ExtensionComponents : public ::testing::Test {
protected:
    void SetUp() override {
        engine::ComponentRegistry::instance().add<Marker>();
        engine::ComponentRegistry::instance().add<Other>();
        saved_ = TDebug::currentMode;
        // Error mode lets the error lines through that AddComponentByName counts. The mode is
        // static, so TearDown restores the old value for later tests.
        TDebug::currentMode = DebugMode::error;
        root_ = engine::GameObject::create("root");
    }
    void TearDown() override { TDebug::currentMode = saved_; }

    // Attaches a new object without keeping its world position, and returns it for further set-up.
    engine::GameObject* child(engine::GameObject* parent, const char* name) {
        auto* o = engine::GameObject::create(name);
        o->transform()->setParent(parent->transform(), false);
        return o;
    }

    engine::World world_;
    engine::Log::Capture log_;
    engine::GameObject* root_ = nullptr;
    int saved_ = 15;
};

// getType hands back the registered name itself. Unregistered, undotted and empty names all give
// nullopt.
TEST_F(ExtensionComponents, GetTypeFindsOnlyRegisteredNames) {
    const std::string marker = engine::typeName<Marker>();
    EXPECT_EQ(Extension::getType(marker), marker);
    EXPECT_EQ(Extension::getType("extension_test.Missing"), nullopt);
    EXPECT_EQ(Extension::getType("libsomething.Type"), nullopt);
    EXPECT_EQ(Extension::getType("NoDot"), nullopt);
    EXPECT_EQ(Extension::getType(""), nullopt);
}

TEST_F(ExtensionComponents, AddComponentByName) {
    const std::string marker = engine::typeName<Marker>();
    engine::Component* added = Extension::addComponent(root_, marker);
    ASSERT_NE(dynamic_cast<Marker*>(added), nullptr);
    // Goes in through the transform but reaches the same object, so the component added above is
    // returned and no second one is made.
    EXPECT_EQ(Extension::addComponent(root_->transform(), marker), added) << "the existing one is kept";
    EXPECT_EQ(root_->getComponents<Marker>().size(), 1u);
    EXPECT_EQ(Extension::addComponent(root_, "extension_test.Missing"), nullptr);
    // Has to come before the error cases below, which do write to the log.
    EXPECT_TRUE(log_.lines().empty()) << "an unknown type is silent";

    // Elements of a braced list are evaluated from left to right, so the n-th log line belongs to
    // the n-th entry. The loop below relies on this.
    const std::vector<std::pair<engine::Component*, const char*>> errors = {
        {Extension::addComponent(engine::Ref<engine::GameObject>(), marker), "addComponent go is null"},
        {Extension::addComponent(engine::Ref<engine::Transform>(), marker), "addComponent trans is null"},
        {Extension::addComponent(root_, ""), "addComponent name is null"},
        {Extension::addComponent(root_->transform(), ""), "addComponent name is null"},
    };
    auto lines = log_.lines();
    ASSERT_EQ(lines.size(), errors.size());
    for (std::size_t i = 0; i < errors.size(); ++i) {
        EXPECT_EQ(errors[i].first, nullptr);
        EXPECT_EQ(lines[i].level, engine::LogLevel::Error);
        // Only the end is compared, so a prefix added by the logger doesn't matter.
        EXPECT_TRUE(lines[i].text.ends_with(errors[i].second)) << lines[i].text;
    }

    engine::destroyNow(root_);
    EXPECT_EQ(Extension::addComponent(root_, marker), nullptr);  // destroyed reads as not set
}

TEST_F(ExtensionComponents, RemoveByNameAndByTypeAtTheEndOfTheFrame) {
    // Two components of one type on the same object show whether a removal takes one or both.
    auto* a = root_->addComponent<Marker>();
    auto* b = root_->addComponent<Marker>();
    auto* kid = child(root_, "kid");
    kid->setActive(false);
    auto* inKid = kid->addComponent<Marker>();
    // A Ref turns false once its component is destroyed, so it can be tested where the raw pointer
    // could no longer be used.
    engine::Ref<Marker> ra(a), rb(b), rk(inKid);

    Extension::removeComponent(root_, engine::typeName<Marker>());
    EXPECT_TRUE(ra) << "deferred to the end of the frame";
    world_.step(0.1);
    EXPECT_FALSE(ra);
    EXPECT_TRUE(rb);

    auto* holder = root_->addComponent<Other>();
    // With true, the holder's object and its descendants are cleared: `b` on the root and the one
    // on the inactive child both go.
    Extension::removeComponent<Marker>(holder, true);
    world_.step(0.1);
    EXPECT_FALSE(rb);
    EXPECT_FALSE(rk) << "inactive descendants are included";

    auto* c = root_->addComponent<Marker>();
    auto* d = root_->addComponent<Marker>();
    engine::Ref<Marker> rc(c), rd(d);
    // With false, only the holder's own object is searched and only its first match removed, so
    // `d` stays.
    Extension::removeComponent<Marker>(holder, false);
    world_.step(0.1);
    EXPECT_FALSE(rc);
    EXPECT_TRUE(rd) << "only the first";
}

// Given a game object instead of a component, the removal takes effect at once, so there is no
// world step before the checks.
TEST_F(ExtensionComponents, RemoveFromAnObjectIsImmediate) {
    auto* kid = child(root_, "kid");
    kid->setActive(false);
    engine::Ref<Marker> top(root_->addComponent<Marker>()), low(kid->addComponent<Marker>());

    Extension::removeComponent<Marker>(root_, false);
    EXPECT_FALSE(top);
    EXPECT_TRUE(low);
    // The root has no Marker left by now; the call still goes on to the inactive child.
    Extension::removeComponent<Marker>(root_, true);
    EXPECT_FALSE(low);
    Extension::removeComponent<Marker>(engine::Ref<engine::GameObject>(), true);  // nothing
}

TEST_F(ExtensionComponents, AddComponentOfType) {
    auto* holder = root_->addComponent<Other>();
    Marker* m = Extension::addComponent<Marker>(holder);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(Extension::addComponent<Marker>(holder), m);
    // Destroys only the component, not the root object, so the null below comes from the holder
    // being gone.
    engine::destroyNow(holder);
    EXPECT_EQ(Extension::addComponent<Marker>(holder), nullptr);
}

TEST_F(ExtensionComponents, AddChildFindAndFindChilds) {
    // The parent's offset and scale make local and world values differ: local (1, 2, 3) is (12, 4,
    // 6) in the world. The checks below would fail if addChild kept world values.
    root_->transform()->setLocalPosition({10, 0, 0});
    root_->transform()->setLocalScale({2, 2, 2});
    Marker* made = Extension::addChild<Marker>(root_->transform(), "made", {1, 2, 3});
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->gameObject()->name(), "made");
    EXPECT_EQ(made->transform()->parent(), root_->transform());
    EXPECT_EQ(made->transform()->localPosition(), glm::vec3(1, 2, 3));
    EXPECT_EQ(made->transform()->localScale(), glm::vec3(1, 1, 1));

    auto* deep = child(made->gameObject(), "deep");
    EXPECT_EQ(Extension::find<Marker>(root_->transform(), "made", false), made);
    // The child exists but has no Marker. With false that gives null; the next call, with true,
    // adds one and returns it.
    EXPECT_EQ(Extension::find<Marker>(root_->transform(), "made/deep", false), nullptr);
    Marker* added = Extension::find<Marker>(root_->transform(), "made/deep", true);
    EXPECT_EQ(added, deep->getComponent<Marker>());
    // The flag adds a missing component, not a missing child.
    EXPECT_EQ(Extension::find<Marker>(root_->transform(), "absent", true), nullptr);
    EXPECT_EQ(Extension::find<Marker>(root_->transform(), "", true), nullptr);
    EXPECT_EQ(Extension::find<Marker>(engine::Ref<engine::Transform>(), "made", true), nullptr);

    auto* twin1 = child(root_, "twin");
    // A trailing blank makes this a different name; it must not show up among the twins.
    child(root_, "twin ");
    auto* twin2 = child(root_, "twin");
    Marker* onSecond = twin2->addComponent<Marker>();
    auto found = Extension::findChilds<Marker>(root_->transform(), "twin", false);
    ASSERT_TRUE(found.has_value());
    // Without adding, a match that lacks the component keeps its place as null, so positions still
    // correspond to the children in order.
    EXPECT_EQ(*found, (std::vector<Marker*>{nullptr, onSecond}));
    found = Extension::findChilds<Marker>(root_->transform(), "twin", true);
    EXPECT_EQ(*found, (std::vector<Marker*>{twin1->getComponent<Marker>(), onSecond}));
    // Needed because the comparison above would also hold if no component had been added: both
    // sides would then be null.
    EXPECT_NE(found->front(), nullptr);
    // An empty name or missing parent gives nullopt, not an empty list.
    EXPECT_EQ(Extension::findChilds<Marker>(root_->transform(), "", true), nullopt);
    EXPECT_EQ(Extension::findChilds<Marker>(engine::Ref<engine::Transform>(), "twin", true), nullopt);
}

}  // namespace extension_test
