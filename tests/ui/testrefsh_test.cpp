// testrefsh and the gallery refresh it runs.
#include "ui/testrefsh.h"

#include <gtest/gtest.h>

#include "platform/engine/world.h"
#include "platform/runtime/errors.h"

namespace {

using engine::GameObject;

class GalleryTest : public ::testing::Test {
protected:
    GalleryTest() {
        GameObject* g = GameObject::create("gallery");
        gallery = g->addComponent<UIGallery>();
        content = GameObject::create("content");
        content->transform()->setParent(g->transform(), false);
        gallery->content = content->transform();
        gallery->startValue = 10;
        gallery->step = -2;
        gallery->onMoveEnd = [this](UIGalleryItem* item) { moveEnds.push_back(item); };
    }
    UIGalleryItem* item(const char* name) {
        GameObject* o = GameObject::create(name);
        o->transform()->setParent(content->transform(), false);
        return o->addComponent<UIGalleryItem>();
    }
    engine::World world;
    UIGallery* gallery = nullptr;
    GameObject* content = nullptr;
    std::vector<UIGalleryItem*> moveEnds;
};

TEST_F(GalleryTest, TestrefshRefreshesItsGalleryOnStart) {
    UIGalleryItem* a = item("a");
    UIGalleryItem* old = item("old");
    UIGalleryItem* off = item("off");
    off->gameObject()->setActive(false);
    GameObject::create("plain")->transform()->setParent(content->transform(), false);  // no gallery item
    UIGalleryItem* b = item("b");
    gallery->oldChildren.emplace_back(old->transform());

    auto* t = GameObject::create("t")->addComponent<testrefsh>();
    t->_ScrollFlow = gallery;
    EXPECT_TRUE(gallery->items().empty());  // not before start
    world.step(0.016);

    ASSERT_EQ(gallery->items().size(), 2u);
    EXPECT_EQ(gallery->items()[0].get(), a);
    EXPECT_EQ(gallery->items()[1].get(), b);
    EXPECT_EQ(b->index(), 1);
    EXPECT_EQ(b->value(), 8.f);
    EXPECT_EQ(b->transform()->localPosition().x, 8.f);
    EXPECT_EQ(gallery->minValue(), 8.f);
    EXPECT_EQ(gallery->maxValue(), 10.f);
    EXPECT_EQ(moveEnds, (std::vector<UIGalleryItem*>{a}));
    EXPECT_EQ(gallery->layoutChecks(), 1);
    EXPECT_EQ(a->refreshCount(), 1);
    EXPECT_TRUE(gallery->oldChildren.empty());

    // the next refresh adopts the formerly old child once, without adding the others again
    gallery->Refresh();
    ASSERT_EQ(gallery->items().size(), 3u);
    EXPECT_EQ(gallery->items()[2].get(), old);
    EXPECT_EQ(old->value(), 6.f);
    EXPECT_EQ(a->refreshCount(), 2);
}

TEST_F(GalleryTest, NothingToRefresh) {
    auto* t = GameObject::create("t")->addComponent<testrefsh>();
    world.step(0.016);  // no gallery set
    t->_ScrollFlow = gallery;
    gallery->content = nullptr;
    gallery->Refresh();
    EXPECT_TRUE(gallery->items().empty());
    EXPECT_EQ(moveEnds, (std::vector<UIGalleryItem*>{nullptr}));
}

}  // namespace
