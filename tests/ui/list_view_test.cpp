/*
 * Checks list views that show many items through a few elements recycled along a moving strip, and
 * a checker that mirrors an object by its side of zero. Refreshing lays elements out in slots,
 * dragging moves the strip and recycles elements as the first slot changes, and ending the drag
 * picks a target that later frames glide to. ListView tests run one frame before the first
 * refresh, while CycleListView tests call init themselves. The fixture records the index each
 * element was last told to show.
 */
#include "ui/list_view.h"

#include <cmath>
#include <map>
#include <memory>

#include <gtest/gtest.h>

#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/ui/event_data.h"

using UI::Component::MirrorChecker;
using UI::Component::ListView::CycleListView;
using UI::Component::ListView::ListElement;
using UI::Component::ListView::ListView;

namespace {

// view (300 wide) holding the strip, the focus marker and the left-edge marker at x = 0; the
// strip's first child is a 100-wide element template.
class ListFixture : public ::testing::Test {
protected:
    // A null parent leaves the object at the top level, as for the view itself.
    engine::GameObject* rect(const std::string& name, engine::GameObject* parent, float w) {
        engine::GameObject* o = engine::GameObject::createRect(name);
        if (parent) o->transform()->setParent(parent->transform(), false);
        static_cast<engine::RectTransform*>(o->transform())->setSizeDelta({w, 50});
        return o;
    }
    // Builds the object tree and wires it into a new list of either kind. The markers, strip and
    // creation callback are set right after the component is added, before the first frame or init
    // that uses them. The callback counts elements and makes each one record its index in shown.
    template <class L>
    L* build(float templateWidth = 100) {
        view = rect("view", nullptr, 300);
        engine::GameObject* strip = rect("start", view, 100);
        tmpl = rect("item", strip, templateWidth);
        engine::GameObject* focus = engine::GameObject::create("focus");
        focus->transform()->setParent(view->transform(), false);
        engine::GameObject* edge = engine::GameObject::create("edge");
        edge->transform()->setParent(view->transform(), false);
        L* l = view->addComponent<L>();
        l->strip = static_cast<engine::RectTransform*>(strip->transform());
        l->whereToFocusOn = focus->transform();
        l->leftEdgePoint = edge->transform();
        l->onElementCreated = [this](ListElement* e) {
            ++created;
            e->onRefresh = [this, e](int i) { shown[e] = i; };
        };
        return l;
    }
    // The index each element shows, in list order.
    template <class L>
    std::vector<int> showing(L* l) {
        std::vector<int> out;
        // Looking up an element that was never refreshed inserts 0, so it reads as showing item 0.
        for (auto& e : l->elements) out.push_back(shown[e.get()]);
        return out;
    }
    // Positions are relative to the strip, so moving the strip does not change them; recycling
    // does.
    template <class L>
    std::vector<float> xs(L* l) {
        std::vector<float> out;
        for (auto& e : l->elements) out.push_back(e->transform()->localPosition().x);
        return out;
    }
    std::shared_ptr<engine::ui::PointerEventData> drag(float dx) {
        auto e = std::make_shared<engine::ui::PointerEventData>();
        e->delta = {dx, 0};
        return e;
    }
    // A whole gesture: begin and end carry no movement, so the strip is moved by dx once.
    template <class L>
    void dragBy(L* l, float dx) {
        l->OnBeginDrag(drag(0));
        l->OnDrag(drag(dx));
        l->OnEndDrag(drag(0));
    }
    // Reads the strip through the template, which remains its child while it waits in the pool.
    float stripX() { return tmpl->transform()->parent()->localPosition().x; }
    void frames(int n, double dt = 0.05) {
        for (int i = 0; i < n; ++i) world.step(dt);
    }

    engine::World world;
    engine::GameObject* view = nullptr;
    engine::GameObject* tmpl = nullptr;
    int created = 0;
    std::map<ListElement*, int> shown;
};

}  // namespace

TEST_F(ListFixture, ListViewRefreshSizesTheViewAndKeepsOneSpareElement) {
    struct Case {
        int count, elements;
        float width;
        bool drag;
        int maxTarget;
    };
    // With three slots on show, ten items need four elements, one of them spare, and the last
    // target is 10 - 3 = 7. Two items fit without a spare, shrink the view to 200 and leave
    // nothing to drag.
    for (Case c : {Case{10, 4, 300, true, 7}, Case{2, 2, 200, false, 0}, Case{0, 0, 0, false, 0}}) {
        SCOPED_TRACE(c.count);
        engine::World::current().step(0);  // nothing else built yet
        shown.clear();
        created = 0;
        auto* l = build<ListView>();
        frames(1);
        EXPECT_FALSE(tmpl->activeSelf());  // the template waits in the pool
        l->maxDisplayedCount = 3;
        l->refresh(c.count);
        EXPECT_EQ(l->elements.size(), size_t(c.elements));
        // The template is itself turned into an element, so one is created even for an empty list.
        EXPECT_EQ(created, std::max(1, c.elements));
        EXPECT_FLOAT_EQ(l->rectTransform->rect().width, c.width);
        EXPECT_EQ(l->canDrag, c.drag);
        EXPECT_EQ(l->maxTargetIndex, c.maxTarget);
        std::vector<int> slots;
        for (int i = 0; i < c.elements; ++i) slots.push_back(i);
        EXPECT_EQ(showing(l), slots);
        EXPECT_EQ(l->targetPosition.x, 0.f);
        // Removes this case's list so that the next one starts in an otherwise empty world.
        engine::destroyNow(view);
    }
}

TEST_F(ListFixture, ListViewFocusStaysWithinTheItemsAndUndraggableListsGlideBack) {
    auto* l = build<ListView>();
    frames(1);
    l->maxDisplayedCount = 3;
    l->refresh(10);
    auto* strip = l->strip.get();
    strip->setLocalPosition({-1000, 0, 0});  // focus 10
    l->retarget();
    // Focus 10 is held at the last target index, 7, which is 700 to the left; a focus of -5 is
    // held at 0.
    EXPECT_FLOAT_EQ(l->targetPosition.x, -700);
    strip->setLocalPosition({500, 0, 0});  // focus -5
    l->retarget();
    EXPECT_FLOAT_EQ(l->targetPosition.x, 0);

    strip->setLocalPosition({0, 0, 0});
    // Two items fit in the three slots, so the drag that follows must be ignored.
    l->refresh(2);
    dragBy(l, -60);
    EXPECT_FALSE(l->isDragging);
    EXPECT_EQ(strip->localPosition().x, 0.f);
    EXPECT_EQ(l->targetPosition.x, 0.f);
}

TEST_F(ListFixture, UpdateIndexRecyclesElementsToExactSlots) {
    auto* l = build<ListView>();
    frames(1);
    l->maxDisplayedCount = 3;
    l->refresh(20);
    // The element leaving slot 0 is reused at slot 4; the other three keep their items.
    l->updateIndex(1);
    EXPECT_EQ(showing(l), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(xs(l), (std::vector<float>{100, 200, 300, 400}));
    l->updateIndex(10);  // further than there are elements
    EXPECT_EQ(showing(l), (std::vector<int>{10, 11, 12, 13}));
    // Compared exactly: each position must be slot times width, with no error built up over moves.
    EXPECT_EQ(xs(l), (std::vector<float>{1000, 1100, 1200, 1300}));
    // Moving back by two takes the elements of slots 12 and 13 to the front for 8 and 9.
    l->updateIndex(8);
    EXPECT_EQ(showing(l), (std::vector<int>{8, 9, 10, 11}));
    EXPECT_EQ(l->firstIndex, 8);
}

TEST_F(ListFixture, ListViewGlidesWithoutSnappingAndALongFrameLandsOnTheTarget) {
    auto* l = build<ListView>();
    l->left = engine::GameObject::create("left");
    l->right = engine::GameObject::create("right");
    frames(1);
    EXPECT_FALSE(l->left->activeSelf());
    l->maxDisplayedCount = 3;
    l->refresh(10);
    l->OnBeginDrag(drag(0));
    l->OnDrag(drag(-130));
    EXPECT_EQ(stripX(), -130.f);
    EXPECT_EQ(showing(l), (std::vector<int>{1, 2, 3, 4}));
    l->OnEndDrag(drag(0));
    // The strip is 1.3 widths along, so the nearest slot is 1.
    EXPECT_FLOAT_EQ(l->targetPosition.x, -100);
    frames(200);
    // closeToTarget stays true while the strip is gliding, so false means the glide has ended. It
    // ends within a small distance of the target and leaves the strip there, not exactly on -100.
    EXPECT_FALSE(l->closeToTarget);
    EXPECT_NEAR(stripX(), -100, 0.001);
    EXPECT_NE(stripX(), -100.f);
    EXPECT_TRUE(l->left->activeSelf());
    EXPECT_TRUE(l->right->activeSelf());

    l->OnBeginDrag(drag(0));
    l->OnDrag(drag(-70));
    l->OnEndDrag(drag(0));
    // From -170 the nearest slot is 2. A single five-second frame must stop at the target instead
    // of overshooting it.
    frames(1, 5.0);
    EXPECT_EQ(stripX(), -200.f);
}

TEST_F(ListFixture, AZeroWidthTemplateLaysOutNothing) {
    engine::Log::Capture log;
    auto* l = build<ListView>(0);
    frames(1);
    l->maxDisplayedCount = 3;
    l->refresh(10);
    EXPECT_TRUE(l->elements.empty());
    EXPECT_EQ(log.count("nothing laid out"), 1u);
    auto* c = build<CycleListView>(0);
    c->init();
    c->refresh(10);
    EXPECT_EQ(c->elements.size(), 1u);
    // The capture spans both lists, so the count adds up: one line from the ListView, two from
    // this list's init and refresh.
    EXPECT_EQ(log.count("nothing laid out"), 3u);
}

TEST_F(ListFixture, CycleSlotsShowItemsByTheirDistanceFromZero) {
    auto* c = build<CycleListView>();
    c->init();
    // Worked out by init from the widths, 300 / 100.
    EXPECT_EQ(c->maxDisplayedCount, 3);
    c->refresh(0);
    EXPECT_EQ(c->dataCount, 0);
    EXPECT_TRUE(shown.empty());
    c->refresh(5);
    EXPECT_EQ(showing(c), (std::vector<int>{0, 1, 2, 3}));
    // A cycle has no ends, so both directions are open even at slot 0.
    EXPECT_EQ(c->hasPre(), c->hasNext());
    EXPECT_TRUE(c->hasPre());
    // The item is the slot's absolute value modulo the count, so slots mirror around zero: slot -1
    // shows item 1, not item 4.
    const int want[] = {0, 4, 3, 2, 1, 0, 1, 2, 3, 4, 0, 1};
    for (int s = -5; s <= 6; ++s) EXPECT_EQ(c->getIndex(s), want[s + 5]) << s;
}

// The first slot is the floor of the edge's distance in widths, one lower while moving back
// within a hundredth past a slot left of zero, and held within +-2e9 far out.
TEST_F(ListFixture, CycleFirstSlotIsTheFloorOfTheEdgeDistance) {
    auto* c = build<CycleListView>();
    c->init();
    c->refresh(5);
    // With a width of 100, a strip at 30 puts the edge at -0.3, whose floor is -1. At 99.5 the
    // edge is at -0.995, within a hundredth of slot -1, so moving back gives -2; at 98 it is -0.98
    // and stays -1. The last two cases come to 3e9 widths, more than a 32-bit int can hold, hence
    // the limit.
    struct Case {
        float stripX;
        bool willPre;
        int first;
    } cases[] = {
        {-250, false, 2},
        {-200, true, 2},
        {0, true, 0},
        {30, false, -1},
        {100, false, -1},
        {100, true, -2},
        {100.5f, true, -2},
        {99.5f, true, -2},
        {99.5f, false, -1},
        {98, true, -1},
        {-1e11f, false, 1000000000},
        {3e11f, true, -2000000000},
        {-3e11f, false, 2000000000},
    };
    for (const Case& k : cases) {
        c->strip->setLocalPosition({k.stripX, 0, 0});
        c->checkIndex(k.willPre);
        EXPECT_EQ(c->firstIndex, k.first) << k.stripX << " " << k.willPre;
    }
}

TEST_F(ListFixture, CycleDragsBelowTheThresholdGlideBackAndAboveItMoveOneElement) {
    auto* c = build<CycleListView>();
    c->init();
    c->refresh(5);
    dragBy(c, 8);
    EXPECT_EQ(c->targetPosition.x, 0.f);
    frames(100);
    EXPECT_EQ(stripX(), 0.f);  // snapped

    dragBy(c, 12);
    // Twelve units are barely an eighth of the width, yet past the threshold the target is a full
    // element away in the direction of the drag.
    EXPECT_EQ(c->targetPosition.x, 100.f);
    frames(100);
    // Exactly equal: this list ends its glide on the target, whereas ListView stops just short of
    // it.
    EXPECT_EQ(stripX(), 100.f);
    EXPECT_EQ(c->getFocusIndex(), -1);
    EXPECT_EQ(c->getIndex(), 1);
    // Slots -1 and 1 both show item 1, so two elements hold the same item at once.
    EXPECT_EQ(showing(c), (std::vector<int>{1, 0, 1, 2}));

    dragBy(c, -12);
    EXPECT_EQ(c->targetPosition.x, 0.f);
}

TEST_F(ListFixture, StopDragLocksAndAimsAtTheNearestSlotShowingTheItem) {
    auto* c = build<CycleListView>();
    c->init();
    c->refresh(5);
    c->strip->setLocalPosition({100, 0, 0});  // focus slot -1
    c->stopDrag(2);
    EXPECT_EQ(c->targetPosition.x, 200.f);  // slot -2 shows item 2
    frames(100);
    EXPECT_EQ(c->getIndex(), 2);
    // The list is still locked by stopDrag, so this whole gesture must leave the strip where it
    // is.
    dragBy(c, 50);
    EXPECT_FALSE(c->isDragging);
    EXPECT_EQ(stripX(), 200.f);
    c->beginDrag();
    c->strip->setLocalPosition({-700, 0, 0});  // focus slot 7
    c->stopDrag(4);
    // Item 4 is shown at slots 4 and 9; from slot 7 the nearer is 9, which is 900 to the left.
    EXPECT_EQ(c->targetPosition.x, -900.f);
}

TEST_F(ListFixture, DisablingTheViewEndsTheDrag) {
    auto* c = build<CycleListView>();
    c->init();
    c->refresh(5);
    c->OnBeginDrag(drag(0));
    c->OnDrag(drag(-30));
    EXPECT_TRUE(c->isDragging);
    // Deactivating the view ends the drag as a release would: 30 to the left is past the
    // threshold, so the target is the next slot.
    view->setActive(false);
    EXPECT_FALSE(c->isDragging);
    EXPECT_EQ(c->targetPosition.x, -100.f);
}

TEST_F(ListFixture, AnElementDestroyedInUseRunsItsCallback) {
    auto* c = build<CycleListView>();
    c->init();
    c->refresh(5);
    int destroyed = 0;
    c->elements[1]->onDestroyed = [&] { ++destroyed; };
    engine::destroyNow(c->elements[1]->gameObject());
    EXPECT_EQ(destroyed, 1);
    // The list held four elements; once the index is updated, the destroyed one is gone from it.
    c->updateIndex(1);
    EXPECT_EQ(c->elements.size(), 3u);
}

TEST_F(ListFixture, ADragDropsADestroyedElementBeforeItRecycles) {
    auto* c = build<CycleListView>();
    c->init();
    c->refresh(5);
    // If the dead spare still counted as the last element, the recycled one would go to slot 4 and
    // leave slot 3 empty.
    engine::destroyNow(c->elements[3]->gameObject());  // the spare at slot 3
    c->OnBeginDrag(drag(0));
    c->OnDrag(drag(-30));  // still on slot 0
    c->OnDrag(drag(-80));  // slot 1 comes first: the front element goes to slot 3
    c->OnEndDrag(drag(0));
    ASSERT_EQ(c->elements.size(), 3u);
    EXPECT_EQ(showing(c), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(xs(c), (std::vector<float>{100, 200, 300}));
}

TEST(MirrorCheckerTest, FlipsWhileOnTheOtherSideOfZero) {
    engine::World world;
    engine::GameObject* o = engine::GameObject::create("piece");
    o->transform()->setPosition({2, 0, 0});
    o->transform()->setLocalScale({1, 2, 3});
    o->addComponent<MirrorChecker>();
    struct Case {
        float x, scaleX;
    };
    // Zero counts as the other side. The second negative case must stay flipped, so the sign
    // follows the position and is not toggled on each frame, and returning to 0.5 restores the
    // scale.
    for (Case c : {Case{2, 1}, Case{0, -1}, Case{-1, -1}, Case{0.5f, 1}}) {
        o->transform()->setPosition({c.x, 0, 0});
        world.step(0.02);
        EXPECT_EQ(o->transform()->localScale(), glm::vec3(c.scaleX, 2, 3)) << c.x;
    }
}

TEST_F(ListFixture, NegativeCountsAreEmptyAndTheGlideEndsFarFromTheOrigin) {
    auto* l = build<ListView>();
    frames(1);
    l->maxDisplayedCount = 3;
    l->refresh(-4);
    EXPECT_EQ(l->dataCount, 0);
    EXPECT_TRUE(l->elements.empty());
    l->refresh(10);
    EXPECT_EQ(showing(l), (std::vector<int>{0, 1, 2, 3}));
    for (auto& [e, i] : shown) EXPECT_GE(i, 0);

    // One float step from the target, where a step of the glide rounds to nothing.
    for (float x : {16384.5f, 20000.25f, -54321.f, 1e6f}) {
        // Moves the focus marker far out, so that the target lies where neighbouring floats are
        // wide apart: 0.0625 near 1e6. Moving a fraction of that gap rounds back to the same
        // value.
        l->whereToFocusOn->setLocalPosition({x, 0, 0});
        l->refresh(10);
        l->strip->setLocalPosition({std::nextafter(l->targetPosition.x, 1e9f), 0, 0});
        // Bounds the loop, so a glide that never arrives fails the check below instead of hanging
        // the test.
        int n = 0;
        while (l->closeToTarget && n < 1000) world.step(0.02), ++n;
        EXPECT_FALSE(l->closeToTarget) << x;
        EXPECT_EQ(stripX(), l->targetPosition.x) << x;
    }
}
