/*
 * Checks that PigeonComponent takes its fields from named template values, refuses values of the
 * wrong kind or range, and can be created by type name once RoundboardManager::Init has run.
 */
#include "battle/model/pigeon_component.h"

#include <gtest/gtest.h>

#include "battle/model/roundboard_manager.h"
#include "net/space/space.h"
#include "platform/engine/component_registry.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/runtime/errors.h"

namespace {

TEST(PigeonComponentTest, TakesItsFieldsFromTheTemplate) {
    engine::World world;
    auto* pigeon = engine::GameObject::create("piece")->addComponent<PigeonComponent>();
    // The owner id is the largest unsigned 64-bit value, so a detour through a signed type would
    // show.
    pigeon->applyFields({{"ownerEntityID", 18446744073709551615ull}, {"boardIndex", 3}, {"param", "shop"}});
    EXPECT_EQ(pigeon->ownerEntityID, 18446744073709551615ull);
    EXPECT_EQ(pigeon->boardIndex, 3);
    EXPECT_EQ(pigeon->param, "shop");
    // A negative id, 2^40 as a board index and a number in place of text are each refused, and the
    // boardIndex of 3 set earlier must survive.
    EXPECT_THROW(pigeon->applyFields({{"ownerEntityID", -1}}), engine::FormatError);
    EXPECT_THROW(pigeon->applyFields({{"boardIndex", 1ll << 40}}), engine::FormatError);
    EXPECT_THROW(pigeon->applyFields({{"param", 4}}), engine::FormatError);
    EXPECT_EQ(pigeon->boardIndex, 3);
}

TEST(PigeonComponentTest, TemplatesCanNameItOnceTheBattleModelIsSetUp) {
    engine::World world;
    Morvek::Space space;
    RoundboardManager manager(&space);
    manager.Init();
    auto* piece = engine::GameObject::create("piece");
    // The cast yields null unless the registry built this very type from the name.
    EXPECT_NE(dynamic_cast<PigeonComponent*>(
                  engine::ComponentRegistry::instance().addTo(*piece, engine::typeName<PigeonComponent>())),
              nullptr);
    manager.Destroy();
}

}  // namespace
