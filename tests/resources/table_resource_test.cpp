/*
 * Runs TableResource against a data.ab archive written to a temporary directory: it counts the
 * files, steps the preload routine frame by frame and then looks up rows. The fixture points the
 * engine's paths at its directories before a loader is made, and its world moves the routine on.
 * The tests ask for the file count before they preload, and tables, archive and file list are then
 * compared before and after unloading.
 */
#include "resources/table_resource.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/tdebug.h"
#include "platform/engine/application.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "resources/table_schemas.h"
#include "support/temp_dir.h"

namespace {

std::string chessFile() {
    cfg::Chess::tb tb;
    auto* row = tb.add_chess();
    row->set_id(101);
    row->set_model("hero/knight");
    tb.add_chess()->set_id(102);
    return tb.SerializeAsString();
}

std::string skillFile() {
    cfg::Skill::tb tb;
    tb.add_skill()->set_id(1);
    auto* buff = tb.add_buff();
    buff->set_id(7);
    buff->set_effect(42);
    return tb.SerializeAsString();
}

class TableResourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The mode is static and so shared by the whole program; TearDown puts the old value back
        // for the tests that follow.
        saved_ = TDebug::currentMode;
        TDebug::currentMode = DebugMode::log | DebugMode::error | DebugMode::warning;
        engine::Application::setPaths(install_.str(), writable_.str());
    }
    void TearDown() override { TDebug::currentMode = saved_; }

    TableResource* makeLoader() {
        auto* go = engine::GameObject::create("ResourceManager");
        return go->addComponent<TableResource>();
    }

    // Runs the preload to its end; the step records how many tables were known at each call.
    std::vector<std::size_t> preload(TableResource* loader) {
        std::vector<std::size_t> steps;
        // The callback holds steps by reference, so the routine has to end before this method
        // returns.
        auto handle = loader->startRoutine(loader->preloadAsync([&] { steps.push_back(loader->tableDatas.size()); }));
        // The limit of 100 frames turns a preload that does not end into a failed check instead of
        // a hang.
        for (int frame = 0; frame < 100 && !handle.done(); ++frame) world_.step(1.0 / 30);
        EXPECT_TRUE(handle.done());
        return steps;
    }

    // Declared ahead of the world, so the directories are destroyed after it.
    testsupport::TempDir install_, writable_;
    engine::World world_;
    engine::Log::Capture log_;
    int saved_ = 15;
};

TEST_F(TableResourceTest, PreloadsEveryFileOnePerStepAndIndexesTheRows) {
    install_.archive("data.ab", {{"chess.bytes", chessFile()},
                                 {"skill.bytes", skillFile()},
                                 {"skilleffect.bytes", skillFile()},  // names no container
                                 {"Map.bytes", "\xff\xff"}});
    TableResource* loader = makeLoader();
    EXPECT_EQ(TableResource::instance.get(), loader);
    EXPECT_EQ(loader->getRoot(), "Data");
    EXPECT_EQ(loader->getFileABType("Data/chess.bytes"), FolderABType::Folder);

    EXPECT_EQ(loader->getTableItem<cfg::Chess::Chess_item>(101), nullptr);
    EXPECT_TRUE(log_.contains("can not find table:Chess.Chess_item"));
    log_.clear();

    ASSERT_EQ(loader->getPreloadFileCount(), 4);
    EXPECT_EQ(loader->allAsseetNames, (std::vector<std::string>{"Data/chess.bytes", "Data/skill.bytes",
                                                                "Data/skilleffect.bytes", "Data/Map.bytes"}));
    // Each step comes before its own file is decoded.
    EXPECT_EQ(preload(loader), (std::vector<std::size_t>{0, 1, 4, 4}));

    auto knight = loader->getTableItem<cfg::Chess::Chess_item>(101);
    ASSERT_NE(knight, nullptr);
    EXPECT_EQ(knight->model(), "hero/knight");
    ASSERT_NE(loader->getTableItem<cfg::Skill::buff_item>(7), nullptr);
    EXPECT_EQ(loader->getTableItem<cfg::Skill::buff_item>(7)->effect(), 42u);
    EXPECT_EQ(loader->getTableItem<cfg::SkillEffect::SkillEffect_item>(1), nullptr);
    EXPECT_EQ(log_.count("table file does not decode tablename:Map"), 1u);
    EXPECT_EQ(loader->getTableItem<cfg::Map::Map_item>(1), nullptr);

    // Unloading drops the tables and the opened archive, but neither the file list nor the row
    // held in knight.
    loader->unload(true);
    EXPECT_EQ(loader->getTableItem<cfg::Chess::Chess_item>(101), nullptr);
    EXPECT_TRUE(log_.contains("can not find table:Chess.Chess_item"));
    EXPECT_TRUE(loader->systemBundles().empty());
    EXPECT_EQ(loader->allAsseetNames.size(), 4u) << "the file list stays until the next count";
    EXPECT_NE(knight, nullptr);
    EXPECT_EQ(knight->model(), "hero/knight") << "a row handed out stays readable";
}

TEST_F(TableResourceTest, MissingOrEmptyArchiveCountsNothing) {
    TableResource* loader = makeLoader();
    EXPECT_EQ(loader->getPreloadFileCount(), 0);
    EXPECT_EQ(loader->dataAB, nullptr);
    EXPECT_TRUE(log_.contains("想加载AB包？不存在的！:"));
    EXPECT_TRUE(preload(loader).empty());

    install_.archive("data.ab", {});
    TableResource* other = makeLoader();
    EXPECT_EQ(other->getPreloadFileCount(), 0);
    // dataAB tells the two cases apart: null when there is no archive, set when the archive exists
    // but has no entries. Both count 0 and make no step.
    EXPECT_NE(other->dataAB, nullptr);
    EXPECT_TRUE(preload(other).empty());
}

}  // namespace
