/*
 * Runs Lua snippets against a live scene to check what registerScripts exposes. The fixture puts
 * card 11 on cell 40, steps frames and then registers the bindings in its own Lua state; run()
 * executes a snippet there. Both tests join their findings into one string, so a single comparison
 * covers them.
 */
#include <gtest/gtest.h>

#include "battle/view/view_scripts.h"
#include "platform/lua/vm.h"
#include "view_fixture.h"

using namespace view_test;

namespace {

class SceneScriptsTest : public ViewFixture {
protected:
    SceneScriptsTest() {
        Morvek::Space& space = session(100);
        me = player<MainPlayer>(100, 0);
        space.es[100] = me;
        makeRoot();
        frames(1);
        me->checkboard()->AddCard(card(11), 40, 0);
        frames(5);
        GameSceneView::registerScripts(vm);
    }
    // Gives the first value the snippet returns, or an empty value if it returns none.
    engine::Value run(const std::string& code) {
        auto r = vm.doString(code);
        return r.empty() ? engine::Value() : r.front();
    }
    std::shared_ptr<MainPlayer> me;
    lua::Vm vm;
};

TEST_F(SceneScriptsTest, ScriptsWalkFromTheRootToAPieceAndOperate) {
    EXPECT_EQ(run(R"(
        local root = GameSceneView.GameSceneView.Instance
        local board = root:GetSelfRoundScene()
        local piece = board:GetPlayerCard(11)
        local seen = {}
        board.OnRemovePlayerCard = board.OnRemovePlayerCard + function(id) seen[#seen + 1] = id end
        root:MovePlayerCard(piece, 45)
        local moved = piece:GetGridIdx()
        local hp = piece:GetHP()
        root:UnBattlePlayerCard(piece)
        return root.GridCount .. " " .. board:GetRoundIdx() .. " " .. moved .. " " .. hp .. " " .. seen[1] ..
               " " .. tostring(root:IsSelfRoundScene(board))
    )")
                  .toString(),
              "64 0 45 500 11 true");
    // Taking the piece off the board raised the remove event at once and left this request as the
    // last message.
    EXPECT_EQ(ivrel->rpcMsg->methodName, "PlaceChessFromGridToSlotReq");
}

// pcall gives false when the assignment raises an error. Cell 17 is 2 * 8 + 1 for column 1, row 2.
TEST_F(SceneScriptsTest, TheBoardShapeIsReadOnlyForScripts) {
    // Cells, offsets and the own half all follow the 8 x 8 board.
    EXPECT_EQ(run(R"(
        local root = GameSceneView.GameSceneView.Instance
        local w = pcall(function() root.Width = 9 end)
        local h = pcall(function() root.Height = 4 end)
        return tostring(w) .. " " .. tostring(h) .. " " .. root.Width .. " " .. root.Height .. " " .. root.GridCount ..
               " " .. root:XY2Grid(1, 2) .. " " .. root:Offset2Grid(root:Grid2Offset(17))
    )")
                  .toString(),
              "false false 8 8 64 17 17");
}

}  // namespace
