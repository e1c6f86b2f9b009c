/*
 * Drives a gallery whose items carry a value that curves turn into x position, scale and alpha,
 * with 0.5 as the centre. Refresh registers and places the items, drags and steps shift their
 * values, and world.step runs the closing animation while _anim is set; its end is reported
 * through MoveEnd with the centre item. The fixture builds the gallery with straight-line curves
 * so that expected values can be worked out by hand, and keeps the items in the order they were
 * made, which differs from list order after wrapping.
 */
#include "ui/ui_gallery.h"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "platform/assets/object_tree.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/lua/callback.h"
#include "platform/lua/class.h"
#include "platform/lua/vm.h"
#include "platform/ui/event_data.h"
#include "platform/ui/event_system.h"
#include "ui/ui_components.h"
#include "ui/ui_scripts.h"

using engine::GameObject;

namespace {

// Both tangents equal the slope b - a, which makes the curve a straight line between its two keys.
// linear(1, 1) is the constant 1, and linear(1, 3) reads 2.4 at 0.7.
engine::AnimationCurve linear(float a, float b) {
    return engine::AnimationCurve({{0, a, b - a, b - a}, {1, b, b - a, b - a}});
}

// A gallery whose content node holds the items; x = 500 v, scale = v, alpha = v, speed 1.
class GalleryFixture : public ::testing::Test {
protected:
    GalleryFixture() {
        events = GameObject::create("EventSystem")->addComponent<engine::ui::EventSystem>();
        GameObject* g = GameObject::createRect("gallery");
        gallery = g->addComponent<UIGallery>();
        content = GameObject::createRect("content");
        content->transform()->setParent(g->transform(), false);
        gallery->Rect = static_cast<engine::RectTransform*>(content->transform());
        gallery->PositionCurve = linear(0, 1);
        gallery->ScaleCurve = linear(0, 1);
        gallery->ApaCurve = linear(0, 1);
        gallery->SpeedCurve = linear(1, 1);
        gallery->MoveEnd.add([this](UIGalleryItem* i) { moveEnds.push_back(i); });
    }
    // A value set before Refresh acts as an offset to the place the item gets: 0.1 in the first
    // place ends at 0.6.
    UIGalleryItem* item(float templateV = 0) {
        GameObject* o = GameObject::createRect("item" + std::to_string(made.size()));
        o->transform()->setParent(content->transform(), false);
        auto* i = o->addComponent<UIGalleryItem>();
        i->v = templateV;
        made.push_back(i);
        return i;
    }
    void items(int n) {
        for (int k = 0; k < n; ++k) item();
    }
    std::vector<float> vs() const {
        std::vector<float> out;
        for (auto& i : gallery->Items) out.push_back(i->v);
        return out;
    }
    std::vector<UIGalleryItem*> order() const {
        std::vector<UIGalleryItem*> out;
        for (auto& i : gallery->Items) out.push_back(i.get());
        return out;
    }
    // Position and delta are separate, so that a test can move the pointer from its start while
    // reporting no movement for the items.
    static engine::ui::PointerEventPtr pointer(glm::vec2 position, float dx = 0) {
        auto e = std::make_shared<engine::ui::PointerEventData>();
        e->position = position;
        e->delta = {dx, 0};
        return e;
    }
    // One drag of dx pixels: begin, one move, end.
    void drag(float dx) {
        gallery->OnBeginDrag(pointer({0, 0}));
        gallery->OnDrag(pointer({dx, 0}, dx));
        gallery->OnEndDrag(pointer({dx, 0}));
    }
    int settle(double dt = 0.03) {
        int frames = 0;
        while (gallery->_anim && frames < 1000) {
            world.step(dt);
            ++frames;
        }
        return frames;
    }
    // ASSERT_EQ needs a void function and leaves just this helper, which keeps the loop from
    // reading past the end of want when the sizes differ.
    static void expectValues(const std::vector<float>& got, const std::vector<float>& want) {
        ASSERT_EQ(got.size(), want.size());
        for (size_t k = 0; k < got.size(); ++k) EXPECT_NEAR(got[k], want[k], 1e-5) << "item " << k;
    }

    engine::World world;
    engine::ui::EventSystem* events = nullptr;
    UIGallery* gallery = nullptr;
    GameObject* content = nullptr;
    std::vector<UIGalleryItem*> made;
    std::vector<UIGalleryItem*> moveEnds;
};

}  // namespace

TEST_F(GalleryFixture, RefreshPlacesItemsSetsBoundsAndWrapsTheOverflow) {
    struct Case {
        int n;
        float vmin, vmax;
        std::vector<int> order;  // registration index of each item in list order
        std::vector<float> v;
    };
    // Places start at 0.5 and go up by 0.2. With five or six items, those past VMax move down by
    // the count times 0.2: of five, the items at 1.1 and 1.3 lose 1.0 and lead the list at 0.1 and
    // 0.3; of six, those at 1.3 and 1.5 lose 1.2, while the one at 1.1 is within bounds and stays.
    const std::vector<Case> cases = {
        {0, 7, 8, {}, {}},
        {1, 0.3f, 0.7f, {0}, {0.5f}},
        {2, 0.3f, 0.7f, {0, 1}, {0.5f, 0.7f}},
        {3, 0.1f, 0.9f, {0, 1, 2}, {0.5f, 0.7f, 0.9f}},
        {4, -0.1f, 1.1f, {0, 1, 2, 3}, {0.5f, 0.7f, 0.9f, 1.1f}},
        {5, 0.1f, 0.9f, {3, 4, 0, 1, 2}, {0.1f, 0.3f, 0.5f, 0.7f, 0.9f}},
        {6, 0.1f, 1.1f, {4, 5, 0, 1, 2, 3}, {0.1f, 0.3f, 0.5f, 0.7f, 0.9f, 1.1f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        gallery->Clear();
        world.step(0);  // the cleared items go
        made.clear();
        moveEnds.clear();
        gallery->VMin = 7;  // an empty gallery keeps its bounds
        gallery->VMax = 8;
        items(c.n);
        gallery->Refresh();
        EXPECT_FLOAT_EQ(gallery->VMin, c.vmin);
        EXPECT_FLOAT_EQ(gallery->VMax, c.vmax);
        std::vector<UIGalleryItem*> want;
        for (int k : c.order) want.push_back(made[size_t(k)]);
        EXPECT_EQ(order(), want);
        expectValues(vs(), c.v);
        // The first item registered sits at 0.5 for the non-empty counts here; an empty gallery
        // still reports once, with null.
        UIGalleryItem* centre = c.n ? made[0] : nullptr;
        EXPECT_EQ(gallery->Current.get(), centre);
        EXPECT_EQ(moveEnds, std::vector<UIGalleryItem*>{centre});
    }
}

TEST_F(GalleryFixture, ItemsFollowTheCurvesKeepingTheirOwnColoursAndY) {
    gallery->MaxScale = 2;
    UIGalleryItem* i = item(0.1f);  // offset: v 0.6, off the centre
    auto* rt = static_cast<engine::RectTransform*>(i->transform());
    rt->setAnchoredPosition3D({1, 7, 3});
    i->img = GameObject::createRect("img")->addComponent<engine::ui::Image>();
    i->img->setColor({1, 0, 0, 1});
    i->imgList.emplace_back(GameObject::createRect("more")->addComponent<engine::ui::Image>());
    i->imgList[0]->setColor({0, 1, 0, 0.9f});
    i->txtList.emplace_back(GameObject::createRect("label")->addComponent<engine::ui::Text>());
    i->txtList[0]->setColor({0, 0, 1, 0.2f});
    gallery->Refresh();

    EXPECT_FLOAT_EQ(i->v, 0.6f);
    EXPECT_EQ(i->parent.get(), gallery);
    EXPECT_FLOAT_EQ(rt->anchoredPosition3D().x, 300);
    EXPECT_FLOAT_EQ(rt->anchoredPosition3D().y, 7);
    EXPECT_FLOAT_EQ(rt->anchoredPosition3D().z, 3);
    EXPECT_FLOAT_EQ(i->sv, 1.2f);
    EXPECT_EQ(i->transform()->localScale(), glm::vec3(i->sv, i->sv, 1));
    const engine::Color img = i->img->color(), more = i->imgList[0]->color(), label = i->txtList[0]->color();
    EXPECT_FLOAT_EQ(img.a, 0.6f);
    EXPECT_EQ(img.r, 1.f);
    // Alpha is replaced, not multiplied: the old 0.9 would have given 0.54.
    EXPECT_FLOAT_EQ(more.a, 0.6f);
    EXPECT_EQ(more.g, 1.f);
    EXPECT_FLOAT_EQ(label.a, 0.6f);
    EXPECT_EQ(label.b, 1.f);
    EXPECT_EQ(gallery->Current.get(), nullptr);  // 0.6 is not within 0.05 above the centre
    EXPECT_EQ(moveEnds, std::vector<UIGalleryItem*>{nullptr});
}

TEST_F(GalleryFixture, TheCentreMarkIsSignedAndTheLastItemUnderItWins) {
    // 0.1 and 0.3: neither is near 0.5, both lie below 0.55.
    item(-0.4f);
    UIGalleryItem* second = item(-0.4f);
    gallery->Refresh();
    expectValues(vs(), {0.1f, 0.3f});
    // The mark asks for a value below 0.55 and sets no lower limit, so 0.1 and 0.3 both qualify
    // and the later item in the list takes it.
    EXPECT_EQ(gallery->Current.get(), second);
    EXPECT_EQ(moveEnds, std::vector<UIGalleryItem*>{second});
}

TEST_F(GalleryFixture, ASecondRefreshRegistersTheItemsAgain) {
    items(2);
    gallery->Refresh();
    gallery->Refresh();
    // Refresh appends to the list instead of starting over, so the two items now hold four
    // entries.
    EXPECT_EQ(order(), (std::vector<UIGalleryItem*>{made[0], made[1], made[0], made[1]}));
    // each took start + spacing x (count - 1) + the value it had
    EXPECT_FLOAT_EQ(made[0]->v, 0.5f + 0.4f + 0.5f);
    EXPECT_FLOAT_EQ(made[1]->v, 0.5f + 0.6f + 0.7f);
    EXPECT_FLOAT_EQ(gallery->VMax, 1.1f);
}

TEST_F(GalleryFixture, DraggingWrapsItemsAtBothEnds) {
    items(6);
    gallery->Refresh();  // 4, 5, 0, 1, 2, 3 at 0.1 .. 1.1
    const std::vector<UIGalleryItem*> start = order();
    gallery->OnBeginDrag(pointer({0, 0}));
    gallery->OnDrag(pointer({-40, 0}, -40));  // -0.08: the first item at 0.02 stays
    EXPECT_EQ(order(), start);
    // The first item goes from 0.02 to -0.02, under the limit of VMin minus half a spacing, and
    // lands one spacing behind the last: 0.98 + 0.2 = 1.18. That lies above VMax and is left there
    // while the drag goes left.
    gallery->OnDrag(pointer({-60, 0}, -20));  // -0.04: below 0.0, behind the last
    std::vector<UIGalleryItem*> left(start.begin() + 1, start.end());
    left.push_back(start[0]);
    EXPECT_EQ(order(), left);
    expectValues(vs(), {0.18f, 0.38f, 0.58f, 0.78f, 0.98f, 1.18f});

    gallery->OnDrag(pointer({-50, 0}, 10));  // +0.02: 1.2 passes VMax 1.1, to the front
    EXPECT_EQ(order(), start);
    // The item at 1.18 reached 1.2 and went one spacing before the first: 0.2 - 0.2 = 0.
    expectValues(vs(), {0.0f, 0.2f, 0.4f, 0.6f, 0.8f, 1.0f});
    EXPECT_EQ(gallery->add_vect, glm::vec2(-50, 0));
}

TEST_F(GalleryFixture, FourItemsReleasedOutsideTheirBoundsReturnByTheOvershoot) {
    struct Case {
        float dx, shift;
    };
    // Four items reach from 0.5 to 1.1 within bounds of -0.1 to 1.1. Dragging 50 px adds 0.1, so
    // the last stands at 1.2 and must go back 0.1. Dragging -350 px takes away 0.7, so the first
    // stands at -0.2 and must rise by 0.1.
    for (Case c : {Case{50, -0.1f}, Case{-350, 0.1f}}) {
        SCOPED_TRACE(c.dx);
        gallery->Clear();
        world.step(0);
        made.clear();
        items(4);
        gallery->Refresh();
        moveEnds.clear();
        drag(c.dx);
        EXPECT_TRUE(gallery->_anim);
        EXPECT_NEAR(gallery->AddV, c.shift, 1e-6);
        settle();
        EXPECT_EQ(moveEnds.size(), 1u);
        if (c.dx > 0) EXPECT_NEAR(gallery->Items.back()->v, gallery->VMax, 1e-6);
        else EXPECT_NEAR(gallery->Items.front()->v, gallery->VMin, 1e-6);

        // the drag's travel is kept: a click now is ignored
        const float before = made[1]->v;
        events->pointerDown(0, {0, 0}, made[1]->gameObject());
        events->pointerUp(0, {0, 0}, made[1]->gameObject());
        EXPECT_FALSE(gallery->_anim);
        EXPECT_EQ(made[1]->v, before);
    }
}

TEST_F(GalleryFixture, ReleasingFiveOrMoreItemsSnapsToTheGridInTheDragsDirection) {
    struct Case {
        float dx, shift;
    };
    // On the grid exactly with no leftward travel: one full place to the right.
    for (Case c : {Case{15, 0.17f}, Case{-15, -0.17f}, Case{0, 0.2f}}) {
        SCOPED_TRACE(c.dx);
        gallery->Clear();
        world.step(0);
        made.clear();
        items(5);
        gallery->Refresh();  // 0.1 .. 0.9
        moveEnds.clear();
        drag(c.dx);
        // A drag of 15 px moves the items by 0.03, so 0.17 is left to the next place 0.2 away; the
        // left drag mirrors this.
        EXPECT_NEAR(gallery->AddV, c.shift, 1e-6);
        // With five items the release clears the travel, unlike in the shorter gallery, where it
        // is kept and can block a later click.
        EXPECT_EQ(gallery->add_vect, glm::vec2(0));
        settle();
        expectValues(vs(), {0.1f, 0.3f, 0.5f, 0.7f, 0.9f});
        ASSERT_EQ(moveEnds.size(), 1u);
        // After a full place the row shows the same five values again, so the shift can be seen in
        // which item stands in the middle, Items[2].
        EXPECT_EQ(moveEnds[0], gallery->Items[2].get());
        EXPECT_EQ(gallery->Current.get(), gallery->Items[2].get());
    }
}

TEST_F(GalleryFixture, AClickCentresThePressedItemAfterADragOfAtMostOnePixel) {
    items(3);
    gallery->Refresh();
    drag(1);  // past VMax by 0.002: back by that, the travel kept
    settle();
    moveEnds.clear();
    UIGalleryItem* target = made[2];  // at 0.9
    events->pointerDown(0, {0, 0}, target->gameObject());
    events->pointerUp(0, {0, 0}, target->gameObject());
    ASSERT_TRUE(gallery->_anim);
    EXPECT_NEAR(gallery->AddV, 0.5f - 0.9f, 1e-6);
    settle();
    EXPECT_NEAR(target->v, 0.5f, 1e-6);
    EXPECT_EQ(moveEnds, std::vector<UIGalleryItem*>{target});

    // a click on the gallery itself, not on an item, does nothing
    events->pointerDown(0, {0, 0}, gallery->gameObject());
    events->pointerUp(0, {0, 0}, gallery->gameObject());
    EXPECT_FALSE(gallery->_anim);

    // (1, 1) is more than a pixel away
    gallery->OnBeginDrag(pointer({0, 0}));
    gallery->OnDrag(pointer({1, 1}, 0));
    // The pointer is about 1.41 px from its start here, although delta was 0. made[0] is off the
    // centre at 0.1, so an accepted click would have started an animation.
    events->pointerDown(0, {0, 0}, made[0]->gameObject());
    events->pointerUp(0, {0, 0}, made[0]->gameObject());
    EXPECT_FALSE(gallery->_anim);
}

TEST_F(GalleryFixture, AnAnimationShiftsExactlyItsTotalAndReportsAtItsEnd) {
    items(3);
    gallery->Refresh();
    moveEnds.clear();
    gallery->ToNext();  // 0.5 - 0.2 - 0.5
    EXPECT_FLOAT_EQ(gallery->AddV, -0.2f);
    EXPECT_EQ(gallery->Vk, -1.f);
    for (int f = 0; f < 6; ++f) world.step(0.03);  // 0.18 done
    EXPECT_TRUE(gallery->_anim);
    EXPECT_TRUE(moveEnds.empty());
    world.step(0.03);  // would reach 0.21: the last step is cut to 0.02
    EXPECT_FALSE(gallery->_anim);
    EXPECT_NEAR(gallery->CurrentV, -0.02f, 1e-6);
    expectValues(vs(), {0.3f, 0.5f, 0.7f});
    EXPECT_EQ(gallery->Current.get(), made[1]);
    EXPECT_EQ(moveEnds, std::vector<UIGalleryItem*>{made[1]});
    EXPECT_NEAR(gallery->VT, -0.21f, 1e-6);

    // The next animation's first frame reads the speed where the last one ended: 0.21 / 0.3.
    gallery->SpeedCurve = linear(1, 3);
    gallery->AnimToEnd(-0.3f);
    world.step(0.03);
    // The 0.21 carried over from the last run, divided by the new total of 0.3, gives 0.7, where
    // the curve reads 2.4, so the first frame moves 0.072.
    EXPECT_NEAR(made[1]->v, 0.5f - 0.03f * (1 + 2 * 0.7f), 1e-6);

    // The running animation is stopped by hand; otherwise the flag would stay set and hide what a
    // shift of 0 does.
    gallery->_anim = false;
    gallery->AnimToEnd(0);  // starts nothing
    EXPECT_FALSE(gallery->_anim);
}

TEST_F(GalleryFixture, StepsStopAtTheEndsOfAShortGallery) {
    items(2);
    gallery->Refresh();   // 0.5, 0.7 in 0.3 .. 0.7
    gallery->ToBefore();  // the last item is at VMax
    EXPECT_FALSE(gallery->_anim);
    gallery->ToNext();
    EXPECT_FLOAT_EQ(gallery->AddV, -0.2f);
    // Once settled, the items stand at 0.3 and 0.5, so the first one touches VMin and blocks
    // another ToNext, while ToBefore has room again.
    settle();
    gallery->ToNext();  // the first item is at VMin now
    EXPECT_FALSE(gallery->_anim);
    gallery->ToBefore();
    EXPECT_NEAR(gallery->AddV, 0.2f, 1e-6);
}

TEST_F(GalleryFixture, AnEmptyOrClearedGalleryIgnoresEverything) {
    gallery->ToNext();
    gallery->ToBefore();
    drag(-80);
    gallery->OnPointerClick(pointer({0, 0}));
    world.step(0.03);
    EXPECT_FALSE(gallery->_anim);
    EXPECT_TRUE(moveEnds.empty());

    items(3);
    gallery->Refresh();
    gallery->Clear();
    EXPECT_TRUE(gallery->Items.empty());
    EXPECT_EQ(gallery->Current.get(), nullptr);  // not the item that goes at the end of the frame
    gallery->Refresh();                          // the doomed items are skipped
    EXPECT_TRUE(gallery->Items.empty());
    gallery->ToNext();
    gallery->ToBefore();
    EXPECT_FALSE(gallery->_anim);
    // Even a step of zero time ends a frame, which is when the cleared items leave the content.
    world.step(0);
    EXPECT_EQ(content->transform()->childCount(), 0u);

    // Items with no centre candidate: the steps have nothing to aim from.
    item(0.3f);
    gallery->Refresh();
    // The item stands at 0.8, past the limit of 0.55, so there is no current item to measure a
    // step from.
    EXPECT_EQ(gallery->Current.get(), nullptr);
    gallery->ToNext();
    gallery->ToBefore();
    EXPECT_FALSE(gallery->_anim);
}

TEST_F(GalleryFixture, ItemsInsideTheViewAreDrawnSmallestFirst) {
    gallery->ScaleCurve = linear(1, 0);  // larger on the left
    items(6);
    gallery->Refresh();  // 4, 5, 0, 1, 2 inside 0.1 .. 0.9; 3 at 1.1 outside
    world.step(0);
    // The scale is 1 minus the item's value here, so the item at 0.9 is the smallest in view and
    // comes first, and the one at 0.1 is the largest and comes last of those in view. The item at
    // 1.1 is smaller still, but it lies outside the view and stays behind them.
    EXPECT_EQ(made[2]->transform()->siblingIndex(), 0u);
    EXPECT_EQ(made[1]->transform()->siblingIndex(), 1u);
    EXPECT_EQ(made[0]->transform()->siblingIndex(), 2u);
    EXPECT_EQ(made[5]->transform()->siblingIndex(), 3u);
    EXPECT_EQ(made[4]->transform()->siblingIndex(), 4u);
    EXPECT_EQ(made[3]->transform()->siblingIndex(), 5u);
}

TEST_F(GalleryFixture, AScriptFunctionHearsMoveEnd) {
    auto vm = std::make_unique<lua::Vm>();
    items(3);
    UI::registerScripts(*vm);
    vm->doString("seen = 0; onMoveEnd = function(item) if item ~= nil then seen = seen + 1 end end");
    lua::Function fn;
    lua::protect(vm->state(), [&](lua_State* L) {
        lua_getglobal(L, "onMoveEnd");
        fn = lua::Stack<lua::Function>::get(L, -1);
        lua_pop(L, 1);
    });
    // This adds a handler beside the fixture's own, which still receives the reports.
    gallery->SetMoveEndActiong(lua::callback<void(UIGalleryItem*)>(fn));
    gallery->Refresh();
    gallery->ToNext();
    settle();
    // One report comes from Refresh with the item at the centre, the second from the end of
    // ToNext.
    EXPECT_EQ(vm->doString("return seen")[0].toString(), "2");
    // The callback is still registered with the gallery at this point, so a report after the close
    // must not reach into the closed Lua state.
    vm.reset();
    gallery->AnimToEnd(0.2f);
    settle();  // the script's handler is inert once its VM has closed
    EXPECT_EQ(moveEnds.size(), 3u);
}

TEST_F(GalleryFixture, OneDragOfAnyLengthLeavesTheItemsOnTheGrid) {
    items(6);
    gallery->Refresh();
    // Six places of 0.2 at a width of 500 make 600 px a full lap, so these drags cover many laps,
    // just under one, and three laps plus a pixel. Moving an item over once would not be enough
    // for the long ones.
    for (float dx : {10000.f, -10000.f, 599.f, -599.f, 3 * 600.f + 1, -1e7f}) {
        gallery->OnBeginDrag(pointer({0, 0}));
        gallery->OnDrag(pointer({dx, 0}, dx));
        const std::vector<float> v = vs();
        // the window a run of short drags keeps them in
        EXPECT_GE(v.front(), gallery->VMin - 1.5f * gallery->AddValue - 1e-3) << dx;
        EXPECT_LE(v.back(), gallery->VMax + gallery->AddValue + 1e-3) << dx;
        for (size_t k = 1; k < v.size(); ++k) EXPECT_NEAR(v[k] - v[k - 1], gallery->AddValue, 1e-3) << dx;
        gallery->OnEndDrag(pointer({dx, 0}));
        settle();
    }
}

TEST(GalleryTemplateTest, NoSpeedCurveSettlesAndAZeroWidthIsRefused) {
    engine::World world;
    // The component types must be registered before the template is instantiated, since it names
    // them by text.
    UI::registerUIComponents();
    // Both expected lines are logged while the template is instantiated, so the capture has to
    // start earlier.
    engine::Log::Capture log;
    std::string items;
    for (int k = 0; k < 6; ++k)
        items += std::string(k ? "," : "") + R"({"name": "i)" + std::to_string(k) +
                 R"(", "rect": {}, "components": [{"type": "UIGalleryItem"}]})";
    const std::string linear = R"({"keys": [{"time": 0, "value": 0, "inTangent": 1, "outTangent": 1},
                                            {"time": 1, "value": 1, "inTangent": 1, "outTangent": 1}]})";
    const std::string tree = R"({"name": "gallery", "rect": {}, "components": [{"type": "UIGallery", "fields": {
        "Rect": "content", "Width": 0, "PositionCurve": )" +
                             linear + R"(, "ScaleCurve": )" + linear + R"(, "ApaCurve": )" + linear + R"(}}],
        "children": [{"name": "content", "rect": {}, "children": [)" +
                             items + "]}]}";
    auto t = engine::assets::Template::parse("gallery.prefab", engine::Bytes(tree.begin(), tree.end()));
    auto* gallery = t->instantiate(nullptr)->getComponent<UIGallery>();
    ASSERT_NE(gallery, nullptr);
    EXPECT_EQ(gallery->Width, 500.f);
    EXPECT_EQ(log.count("UIGallery gallery(Clone): Width 0 refused, keeps 500"), 1u);
    EXPECT_EQ(log.count("UIGallery gallery(Clone): no SpeedCurve, settles at speed 1"), 1u);
    EXPECT_EQ(log.lines().size(), 2u);

    gallery->Refresh();
    gallery->ToNext();
    int frames = 0;
    for (; gallery->_anim && frames < 100; ++frames) world.step(0.05);
    EXPECT_FALSE(gallery->_anim) << "settled";
    EXPECT_EQ(frames, 4);  // 0.2 at speed 1
}
