/*
 * Checks that the view of a dropped item loads its model as a child and copes with a model that
 * comes late or not at all. The views hang below a board object, Init starts the load, and frames
 * have to run before the model can appear. The tests then count model instances in the whole
 * world, so that one left outside its view is noticed too.
 */
#include "battle/view/equipment.h"

#include <gtest/gtest.h>

#include "../../resources/resource_fixture.h"
#include "resources/model_resource.h"

namespace {

using engine::GameObject;
using GameSceneView::Equipment;

class EquipmentTest : public ResourceFixture {
protected:
    // Only the sword is installed, so any other model path fails to load.
    EquipmentTest() {
        install.archive("models/items/sword.ab", {{"sword.prefab", R"({"name":"sword"})"}});
        loader<ModelResource>();
        board = GameObject::create("board");
    }
    Equipment* drop(uint32_t id, uint8_t cell, const std::string& model) {
        GameObject* o = GameObject::create("DropItem:" + std::to_string(id));
        o->transform()->setParent(board->transform());
        auto* e = o->addComponent<Equipment>();
        e->Init(id, cell, model);
        return e;
    }
    // Objects named like the model anywhere in the world.
    size_t models() {
        // The comparison adds 1 for each match; instances carry the prefab name with (Clone) after
        // it.
        size_t n = 0;
        for (GameObject* o : world.objects()) n += o->name() == "sword(Clone)";
        return n;
    }
    GameObject* board = nullptr;
};

TEST_F(EquipmentTest, ModelLoadsUnderTheItemView) {
    Equipment* e = drop(7, 33, "items/sword/sword.prefab");
    frames(4);
    EXPECT_EQ(e->GetID(), 7u);
    EXPECT_EQ(e->GetGridIdx(), 33);
    ASSERT_EQ(e->transform()->childCount(), 1u);
    EXPECT_EQ(e->transform()->getChild(0)->name(), "sword(Clone)");
    e->Destroy();
    frames(1);
    EXPECT_EQ(models(), 0u);
}

TEST_F(EquipmentTest, AModelArrivingAfterItsViewWasDestroyedIsDestroyed) {
    Equipment* e = drop(7, 33, "items/sword/sword.prefab");
    // No frame has run since Init, so the load is still open when the view goes.
    e->Destroy();
    frames(4);
    EXPECT_EQ(models(), 0u);
}

TEST_F(EquipmentTest, AFailedLoadIsLoggedAndTheItemStays) {
    Equipment* e = drop(9, 40, "items/axe/axe.prefab");
    engine::Ref<Equipment> ref(e);
    frames(4);
    EXPECT_TRUE(log.contains("loadGameObjectAsync a is null:items/axe/axe.prefab"));
    // The reference turns false once the item is destroyed, so this guards the reads through e
    // below.
    ASSERT_TRUE(ref);
    EXPECT_EQ(e->GetGridIdx(), 40);
    EXPECT_EQ(e->GetGameObject()->name(), "DropItem:9");
    EXPECT_EQ(e->transform()->childCount(), 0u);
}

}  // namespace
