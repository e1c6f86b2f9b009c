// testrefsh and the gallery refresh it runs.
#include "ui/testrefsh.h"

#include <gtest/gtest.h>

#include "platform/engine/world.h"

namespace {

using engine::GameObject;

TEST(TestrefshTest, RefreshesItsGalleryOnStart) {
    engine::World world;
    GameObject* g = GameObject::createRect("gallery");
    auto* gallery = g->addComponent<UIGallery>();
    GameObject* content = GameObject::createRect("content");
    content->transform()->setParent(g->transform(), false);
    gallery->Rect = static_cast<engine::RectTransform*>(content->transform());
    auto item = [&](const char* name) {
        GameObject* o = GameObject::createRect(name);
        o->transform()->setParent(content->transform(), false);
        return o->addComponent<UIGalleryItem>();
    };
    UIGalleryItem* a = item("a");
    UIGalleryItem* off = item("off");
    off->gameObject()->setActive(false);
    GameObject::createRect("plain")->transform()->setParent(content->transform(), false);  // no gallery item
    UIGalleryItem* b = item("b");
    std::vector<UIGalleryItem*> moveEnds;
    gallery->MoveEnd.add([&](UIGalleryItem* i) { moveEnds.push_back(i); });

    auto* t = GameObject::create("t")->addComponent<testrefsh>();
    // Setting the gallery after addComponent is early enough, because the refresh waits for the
    // first step.
    t->_ScrollFlow = gallery;
    EXPECT_TRUE(gallery->Items.empty());  // not before start
    world.step(0.016);

    ASSERT_EQ(gallery->Items.size(), 2u);
    EXPECT_EQ(gallery->Items[0].get(), a);
    EXPECT_EQ(gallery->Items[1].get(), b);
    // The inactive item lies between a and b, so b shows whether it takes up a place: 0.5 plus one
    // spacing of 0.2 gives 0.7, while counting the inactive item would give 0.9.
    EXPECT_FLOAT_EQ(b->v, 0.7f);
    // Refresh reports the item at the centre, and a sits there at 0.5.
    EXPECT_EQ(moveEnds, (std::vector<UIGalleryItem*>{a}));

    GameObject::create("t2")->addComponent<testrefsh>();  // no gallery set: nothing
    world.step(0.016);
    // Two entries also show that the first component did not refresh again in the second step,
    // since a repeated Refresh appends the items once more.
    EXPECT_EQ(gallery->Items.size(), 2u);
}

}  // namespace
