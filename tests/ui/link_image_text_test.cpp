/*
 * Checks how text with href links and quad images turns into rewritten text, clickable boxes and
 * pooled images. Setting the text rewrites the markup, records link spans and quad positions as
 * vertex indices, and sizes the images. Building the mesh then turns the spans into boxes and
 * places the images, so tests that click or read boxes build first. The sprite loader is a static
 * hook shared by all instances, which the fixture clears after each test.
 */
#include "ui/link_image_text.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../platform/ui/ui_fixture.h"
#include "platform/assets/object_tree.h"
#include "platform/engine/log.h"
#include "platform/ui/default_controls.h"
#include "ui/ui_components.h"

using engine::GameObject;
using engine::Rect;

namespace {

// Text of font size 20 (units 10 wide, 20 high) centred on the 1280 x 720 overlay canvas: its
// local point is the screen point minus (640, 360).
class LinkImageTextTest : public ui_test::CanvasFixture {
protected:
    LinkImageTextTest() { UI::registerUIComponents(); }
    // The loader is static and the tests set lambdas that capture their locals by reference, so
    // one left in place would outlive what it refers to.
    ~LinkImageTextTest() override { LinkImageText::funLoadSprite = nullptr; }

    // The pooled images are made before the component is added, so they are already children when
    // it first looks for images. Placing the label at (640, 360) puts its local origin on the
    // canvas centre, the offset that click adds back.
    LinkImageText* text(float w, float h, int children = 0) {
        GameObject* o = GameObject::createRect("label");
        o->transform()->setParent(canvasObject->transform(), false);
        auto* rt = dynamic_cast<engine::RectTransform*>(o->transform());
        rt->setSizeDelta({w, h});
        rt->setPosition({640, 360, 0});
        for (int i = 0; i < children; ++i) engine::ui::createImage("pooled" + std::to_string(i), rt);
        auto* t = o->addComponent<LinkImageText>();
        t->fontSize = 20;
        return t;
    }
    // The checked at() makes a vertex outside the mesh throw, which fails the test instead of
    // reading past the end.
    static glm::vec2 pos(const LinkImageText* t, int vertex) { return t->mesh().vertices.at(size_t(vertex)).position; }
    static glm::vec2 size(const engine::ui::Image* i) { return i->rectTransform()->sizeDelta(); }
    void click(LinkImageText* t, glm::vec2 local) {
        auto e = std::make_shared<engine::ui::PointerEventData>();
        e->position = local + glm::vec2(640, 360);
        t->OnPointerClick(e);
    }
};

}  // namespace

// A span runs from the first vertex of the link's first unit to the last vertex of its last unit,
// four vertices a unit. In the first case "abc" and the 12-unit colour tag put "xyz" at units 15
// to 17, so 15 * 4 = 60 and 17 * 4 + 3 = 71. An empty link ends one below its start: 56 and 55.
TEST_F(LinkImageTextTest, LinksAreRewrittenBlueWithMeshVerticesInUtf16Units) {
    struct Case {
        std::string in, out;
        std::vector<std::pair<int, int>> spans;
        std::vector<std::string> names;
    };
    // Malformed bytes shift the later links. The cut three-byte form counts a unit for each of its
    // two bytes: (21 + 2 + 12) * 4 = 140. The overlong and the surrogate count one unit each: (44
    // + 2 + 12) * 4 = 232. A target that is empty or holds a space leaves the markup as it stands.
    const Case cases[] = {
        {"abc<a href=w>xyz</a>", "abc<color=blue>xyz</color>", {{60, 71}}, {"w"}},
        {"<a href=w>xyz</a>", "<color=blue>xyz</color>", {{48, 59}}, {"w"}},
        {"ab<a href=w></a>c", "ab<color=blue></color>c", {{56, 55}}, {"w"}},
        {"<a href=t>x\ny</a>", "<color=blue>x\ny</color>", {{48, 59}}, {"t"}},
        // one unit, then a surrogate pair
        {"\xe4\xb8\xad<a href=w>\xf0\x9f\x98\x80</a>",
         "\xe4\xb8\xad<color=blue>\xf0\x9f\x98\x80</color>",
         {{52, 59}},
         {"w"}},
        // lazy: two links, not one from the first "<a" to the last "</a>"
        {"<a href=1>a</a><a href=2>b</a>",
         "<color=blue>a</color><color=blue>b</color>",
         {{48, 51}, {132, 135}},
         {"1", "2"}},
        // a malformed byte before a link counts one unit; inside one it stops the match
        {"\xff<a href=w>x</a>", "\xff<color=blue>x</color>", {{52, 55}}, {"w"}},
        {"<a href=w>x\xffy</a>", "<a href=w>x\xffy</a>", {}, {}},
        // links on both sides of malformed bytes (a cut three-byte form, an overlong, a surrogate)
        {"<a href=1>a</a>\xe4\xb8<a href=2>b</a>\xc0\xaf\xed\xa0\x80<a href=3>c</a>",
         "<color=blue>a</color>\xe4\xb8<color=blue>b</color>\xc0\xaf\xed\xa0\x80<color=blue>c</color>",
         {{48, 51}, {140, 143}, {232, 235}},
         {"1", "2", "3"}},
        {"<a href=w>x\xed\xa0\x80</a>", "<a href=w>x\xed\xa0\x80</a>", {}, {}},
        {"<a href=>x</a><a href=a b>y</a>", "<a href=>x</a><a href=a b>y</a>", {}, {}},
    };
    // One component serves all the cases, so each GetOutputText call must replace the links of the
    // one before; the cases that expect no spans rely on that.
    LinkImageText* t = text(1000, 100);
    for (const Case& c : cases) {
        EXPECT_EQ(t->GetOutputText(c.in), c.out) << c.in;
        // Asserted rather than expected, because the loop below indexes hrefInfos by the expected
        // count.
        ASSERT_EQ(t->hrefInfos().size(), c.spans.size()) << c.in;
        for (size_t i = 0; i < c.spans.size(); ++i) {
            EXPECT_EQ(t->hrefInfos()[i].startIndex, c.spans[i].first) << c.in;
            EXPECT_EQ(t->hrefInfos()[i].endIndex, c.spans[i].second) << c.in;
            EXPECT_EQ(t->hrefInfos()[i].name, c.names[i]) << c.in;
        }
    }
}

TEST_F(LinkImageTextTest, AClickInsideALinkRaisesItsTarget) {
    LinkImageText* t = text(1000, 100);  // one line, top at 50
    std::vector<std::string> got;
    t->onHrefClick()->addListener([&](std::string s) { got.push_back(s); });
    // The colour tags take up units in this layout like other text, so they count when working out
    // where a link lies.
    t->setText("abc<a href=w>xyz</a> <a href=next>n</a>");
    t->rebuild();
    ASSERT_EQ(t->hrefInfos().size(), 2u);
    // "xyz" is units 15..17: x from -500 + 150
    ASSERT_EQ(t->hrefInfos()[0].boxes, (std::vector<Rect>{{-350, 30, 30, 20}}));

    click(t, {-340, 40});
    // Unit 39 is 3 + 12 + 3 + 8 + 1 + 12, the text and tags ahead of "n"; the added 5 aims at the
    // middle of its 10-wide unit.
    click(t, {-500 + 10 * 39 + 5, 40});  // "n": unit 39
    click(t, {-360, 40});                // on "<color=blue>", not on the link text
    // Below the line: the link's box covers y from 30 to 50.
    click(t, {-340, 20});
    EXPECT_EQ(got, (std::vector<std::string>{"w", "next"}));
}

TEST_F(LinkImageTextTest, AWrappedLinkGetsABoxPerLine) {
    LinkImageText* t = text(160, 100);  // 16 units a line: "xyz" wraps after "x"
    std::string clicked;
    t->onHrefClick()->addListener([&](std::string s) { clicked = s; });
    t->setText("abc<a href=w>xyz</a>");
    t->rebuild();
    // "x" is unit 15, the last of the first line, at -80 + 150 = 70. "yz" starts the second line
    // at the left edge, -80, one line height lower.
    EXPECT_EQ(t->hrefInfos().at(0).boxes, (std::vector<Rect>{{70, 30, 10, 20}, {-80, 10, 20, 20}}));
    click(t, {-75, 15});
    EXPECT_EQ(clicked, "w");
}

TEST_F(LinkImageTextTest, ALinkOutsideTheMeshGetsNoBox) {
    LinkImageText* t = text(1000, 100);
    t->setText("<a href=w>x</a>");
    t->rebuild();
    EXPECT_EQ(t->hrefInfos().at(0).boxes.size(), 1u);
    // GetOutputText replaces the links but not the displayed text. The new link starts at vertex
    // (26 + 12) * 4 = 152, while the mesh has 21 units and so 84 vertices.
    t->GetOutputText("abcdefghijklmnopqrstuvwxyz<a href=w>x</a>");  // links for a text the mesh is not of
    t->rebuild();
    EXPECT_TRUE(t->hrefInfos().at(0).boxes.empty());
}

// The expected vertex is the last one of the quad's first unit, 4 * unit + 3, counted in the
// rewritten text: after "ab" it is 4 * 2 + 3 = 11, and after a one-letter link 4 * 21 + 3. The
// image is a square of the size attribute; a width of 0.5 does not narrow it.
TEST_F(LinkImageTextTest, QuadSizesAndTheirGlyphVertex) {
    struct Case {
        std::string text;
        glm::vec2 size;
        int vertex;
    };
    const Case cases[] = {
        {"ab<quad name=Knob size=12 width=1 />", {12, 12}, 11},
        {"<quad name=Knob size=12.5 width=1 />", {12.5f, 12.5f}, 3},
        {"<quad name=Knob size=.5 width=0.5 />", {0.5f, 0.5f}, 3},
        {"<a href=w>x</a><quad name=Knob size=8 width=1 />", {8, 8}, 4 * 21 + 3},
        {"\xe4\xb8\xad\xf0\x9f\x98\x80<quad name=Knob size=8 width=1 />", {8, 8}, 4 * 3 + 3},
    };
    for (const Case& c : cases) {
        LinkImageText* t = text(1000, 100);
        t->setText(c.text);
        // The indices are there straight after setText, before any build.
        EXPECT_EQ(t->imagesVertexIndex(), std::vector<int>{c.vertex}) << c.text;
        ASSERT_EQ(t->imagesPool().size(), 1u);
        engine::ui::Image* image = t->imagesPool()[0].get();
        EXPECT_EQ(size(image), c.size) << c.text;
        EXPECT_TRUE(image->enabled());
        EXPECT_EQ(image->sprite(), engine::ui::builtinSprite("Knob"));
    }
}

TEST_F(LinkImageTextTest, APercentSizeKeepsTheImageSizeWithOneLogLine) {
    LinkImageText* t = text(1000, 100);
    engine::Log::Capture log;
    t->setText("<quad name=Knob size=50% width=1 />");
    engine::ui::Image* image = t->imagesPool().at(0).get();
    // "50%" is not taken as a number, so the new image stays at 100 x 100 and is still shown.
    EXPECT_EQ(size(image), glm::vec2(100, 100));
    EXPECT_TRUE(image->enabled());
    EXPECT_EQ(log.count("quad size 50%"), 1u);
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(LinkImageTextTest, QuadNamesReachOnlyTheLoaderOrTheBuiltInSprites) {
    LinkImageText* t = text(1000, 100);
    // With no loader set, names that look like paths find no built-in sprite and leave the image
    // without one; they are not opened as assets.
    t->setText("<quad name=../../Knob size=1 width=1 /><quad name=ui/panel/main.ab size=1 width=1 />");
    ASSERT_EQ(t->imagesPool().size(), 2u);
    EXPECT_EQ(t->imagesPool()[0]->sprite(), nullptr);
    EXPECT_EQ(t->imagesPool()[1]->sprite(), nullptr);

    std::vector<std::string> asked;
    auto made = engine::ui::builtinSprite("Checkmark");
    LinkImageText::funLoadSprite = [&](const std::string& n) {
        asked.push_back(n);
        return made;
    };
    t->setText("<quad name=star size=1 width=1 />");
    EXPECT_EQ(asked, std::vector<std::string>{"star"});
    EXPECT_EQ(t->imagesPool()[0]->sprite(), made);
}

TEST_F(LinkImageTextTest, TwoQuadsOverThreePooledImages) {
    LinkImageText* t = text(1000, 100, 3);
    // Set before any image is made, so that the check on the replacement image's layer below means
    // something.
    t->gameObject()->setLayer(5);
    int loads = 0;
    LinkImageText::funLoadSprite = [&](const std::string& n) {
        ++loads;
        return engine::ui::builtinSprite(n);
    };
    t->setText("<quad name=Knob size=10 width=1 /> and <quad name=UIMask size=20 width=1 />");
    // A reference to the live pool, so the checks after each later setText see its current
    // content.
    const auto& pool = t->imagesPool();
    ASSERT_EQ(pool.size(), 3u);
    EXPECT_EQ(pool[0]->gameObject()->name(), "pooled0");
    EXPECT_TRUE(pool[0]->enabled());
    EXPECT_TRUE(pool[1]->enabled());
    // The pooled image without a quad is disabled but kept in the pool.
    EXPECT_FALSE(pool[2]->enabled());
    EXPECT_EQ(pool[1]->sprite()->name(), "UIMask");
    EXPECT_EQ(loads, 2);

    // Same names again: the sprites stay, nothing is loaded.
    t->setText("x<quad name=Knob size=10 width=1 /> and <quad name=UIMask size=20 width=1 />");
    EXPECT_EQ(loads, 2);

    // The pool's images all gone: a new one is made under the text, on its layer.
    for (const auto& i : pool) world.destroyNow(i->gameObject());
    t->setText("<quad name=Knob size=10 width=1 />");
    ASSERT_EQ(pool.size(), 1u);
    EXPECT_EQ(pool[0]->transform()->parent(), t->transform());
    EXPECT_EQ(pool[0]->gameObject()->layer(), 5);
    EXPECT_EQ(pool[0]->transform()->localScale(), glm::vec3(1));
}

TEST_F(LinkImageTextTest, TheQuadGlyphCollapsesInTheFirstBuildOnly) {
    LinkImageText* t = text(1000, 100);
    t->setText("ab<quad name=Knob size=12 width=1 />");  // the quad's glyph: unit 2, vertices 8..11
    t->rebuild();
    // The first build uses up the indices. The second build below has none left, so the quad's
    // glyph keeps its own corners there.
    EXPECT_TRUE(t->imagesVertexIndex().empty());
    for (int v : {9, 10, 11}) EXPECT_EQ(pos(t, v), pos(t, 8)) << v;
    // Placed on vertex 11 (x -500 + 30, y 30) plus half its size.
    EXPECT_EQ(t->imagesPool().at(0)->rectTransform()->anchoredPosition(), glm::vec2(-464, 36));

    t->rebuild();
    EXPECT_EQ(pos(t, 11), glm::vec2(-470, 30));
    EXPECT_NE(pos(t, 10), pos(t, 8));
}

TEST_F(LinkImageTextTest, UnclosedMarkupPastTheStepLimitGivesUpWithOneLogLine) {
    LinkImageText* t = text(1000, 100);
    engine::Log::Capture log;
    // 60 unclosed anchors already need more than 8 steps a byte
    for (int n : {60, 2000}) {
        // From each unclosed anchor the search can run to the end of the text. For 60 copies of 23
        // bytes that adds up to about 23 * (60 + ... + 1) = 42090 steps over 1380 bytes, some 30 a
        // byte.
        std::string markup;
        for (int i = 0; i < n; ++i) markup += "<a href=x>never closed ";
        log.clear();
        // Compared inside EXPECT_TRUE so that a failure does not print both texts, up to 46000
        // bytes each.
        EXPECT_TRUE(t->GetOutputText(markup) == markup);
        EXPECT_TRUE(t->hrefInfos().empty());
        EXPECT_EQ(log.count("markup search gave up"), 1u) << n;
    }

    // As long a text of closed markup is rewritten whole.
    log.clear();
    std::string many;
    // Each tag here closes within a few bytes, so the work grows in step with the length and no
    // limit is reached at 27000 bytes.
    for (int i = 0; i < 500; ++i) many += "<a href=x>label</a> <quad name=Knob size=1 width=1 /> ";
    t->setText(many);
    EXPECT_EQ(t->hrefInfos().size(), 500u);
    EXPECT_EQ(t->imagesVertexIndex().size(), 500u);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(LinkImageTextTest, ATemplateWiresTheClickAndPoolsItsOwnImages) {
    std::vector<std::string> got;
    // Registered under the same type and method names that the template's onHrefClick entry uses;
    // the click at the end reaches the lambda through them.
    engine::ui::UIMethods::add("LinkImageText", "testRecord",
                               [&](engine::Component&, const engine::Value& v) { got.push_back(v.toString()); });
    const std::string tree = R"({"name": "chat", "rect": {"sizeDelta": [1000, 100]},
      "components": [{"type": "LinkImageText", "fields": {"fontSize": 20,
        "text": "<quad name=Knob size=16 width=1 /><a href=guild>join</a>",
        "onHrefClick": [{"type": "LinkImageText", "method": "testRecord"}]}}],
      "children": [{"name": "icon", "rect": {}, "components": [{"type": "engine.ui.Image"}]}]})";
    auto t = engine::assets::Template::parse("chat.prefab", engine::Bytes(tree.begin(), tree.end()));
    GameObject* chat = t->instantiate(canvasObject->transform());
    auto* text = chat->getComponent<LinkImageText>();
    ASSERT_NE(text, nullptr);
    // The step builds the mesh, which gives the link its box, so this test needs no rebuild of its
    // own.
    world.step(0.02f);
    ASSERT_EQ(text->imagesPool().size(), 1u);
    // The template's own child image is taken into the pool, so the quad needs no new one.
    EXPECT_EQ(text->imagesPool()[0]->gameObject()->name(), "icon");
    EXPECT_EQ(size(text->imagesPool()[0].get()), glm::vec2(16, 16));
    // "join" follows the quad (34 units) and "<color=blue>".
    click(text, {-500 + 10 * (34 + 12) + 5, 40});
    EXPECT_EQ(got, std::vector<std::string>{"guild"});
}
