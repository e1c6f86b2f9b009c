/*
 * Fills the tables and opens the log before each model test, and restores the log mode after it.
 */
#include "model_fixtures.h"

#include "platform/engine/game_object.h"
#include "resources/table_resource.h"
#include "support/table_files.h"

namespace model_test {

void loadTables() {
    // A second call finds the tables in place and returns without adding another component.
    if (TableResource::instance) return;
    auto* tables = engine::GameObject::create("ResourceManager")->addComponent<TableResource>();
    cfg::Chess::tb chessFile;
    for (std::uint32_t id = 100; id <= 103; ++id) {
        auto* row = chessFile.add_chess();
        row->set_id(id);
        row->set_model("hero/knight");
    }
    testsupport::loadTable(*tables, "chess", chessFile);
    cfg::Board::tb boardFile;
    boardFile.add_board()->set_id(7);
    testsupport::loadTable(*tables, "board", boardFile);
}

void ModelTest::SetUp() {
    savedMode_ = TDebug::currentMode;
    TDebug::currentMode = 15;
    loadTables();
    // Clearing comes last, so lines logged while the tables load do not count in a test.
    log.clear();
}

void ModelTest::TearDown() { TDebug::currentMode = savedMode_; }

}  // namespace model_test
