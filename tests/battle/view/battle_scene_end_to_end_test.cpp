// One round played through the client against the test gateway peer with the battle scene up:
// every player gets a board view, the restored and created pieces stand and jump where the frames
// say, a cast triggers its animation and takes its effects from the pool, which get them back,
// the clip's hit reaches the target, the dead fall and hide, the result's camp takes its win pose,
// and only the focused board makes sounds. Everything is read from the stand-in's records.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "../model/model_fixtures.h"
#include "audio/audio_ctrl.h"
#include "audio/audio_manager.h"
#include "audio/listener_manager.h"
#include "battle/model/main_player.h"
#include "battle/model/roundboard_manager.h"
#include "battle/view/game_scene_view.h"
#include "battle/view/player_card.h"
#include "battle/view/round_scene.h"
#include "battle/view/view_components.h"
#include "foundation/tdebug.h"
#include "net/messages/msg_const.h"
#include "net/space/entity_creator.h"
#include "net/space/space.h"
#include "platform/engine/animator.h"
#include "platform/engine/application.h"
#include "platform/engine/layer_mask.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/sound/sound_components.h"
#include "platform/sound/sound_engine.h"
#include "resources/effect_resource.h"
#include "resources/model_resource.h"
#include "resources/scene_resource.h"
#include "resources/table_resource.h"
#include "resources/tables/board.pb.h"
#include "resources/tables/chess.pb.h"
#include "resources/tables/effect.pb.h"
#include "resources/tables/skill.pb.h"
#include "support/session_test_util.h"
#include "support/space_test_util.h"
#include "support/table_files.h"
#include "support/temp_dir.h"

namespace {

using namespace Morvek;
using namespace servermsg;
using GameSceneView::PlayerCard;

constexpr std::uint32_t kSkill = 7, kBuff = 900, kSlash = 20, kAura = 30, kSpark = 31;

const char* knight = R"({"name":"knight","layer":9,
  "components":[
    {"type":"engine.Animator","fields":{"layers":[{"name":"Base","states":[{"name":"idle"},{"name":"attack"},
        {"name":"hit"},{"name":"win"},{"name":"death"}]}],
      "parameters":[{"name":"attack","type":"trigger"},{"name":"hit","type":"trigger"},{"name":"win","type":"trigger"},
        {"name":"death","type":"trigger"},{"name":"move","type":"int"},{"name":"attackSpeed","type":"float"}]}},
    {"type":"engine.BoxCollider","fields":{"center":[0,1,0],"size":[1,2,1]}}],
  "children":[{"name":"fx_root"},{"name":"fx_hurt","transform":{"position":[0,1,0]}}]})";

const char* board = R"({"name":"b1","layer":8,"components":[{"type":"engine.BoxCollider","fields":{"size":[8,0.1,8]}}],
  "children":[{"name":"Origin","transform":{"position":[10,0,0]}},{"name":"Camera","transform":{"position":[14,10,-12]}}]})";

std::string effect(const char* name, float lifeTime) {
    return std::string(R"({"name":")") + name +
           R"(","components":[{"type":"GameSceneView.EffectRecycler","fields":{"lifeTime":)" +
           std::to_string(lifeTime) + "}}]}";
}

Bytes stateArgs(std::uint8_t state, std::int32_t round) { return Args().u8(state).i32(round); }
Bytes recordArgs(int msgID, const google::protobuf::Message& m) { return Args().record(msgID, m); }

protoMsg::ActionData jump(std::uint32_t hero, std::int32_t from, std::int32_t to) {
    protoMsg::ActionJump j;
    j.set_srcgrid(from);
    j.set_destgrid(to);
    j.set_jumpspeed(4);
    j.set_destangle(90);
    j.set_rotespeed(360);
    return action(hero, 1, &j);
}
protoMsg::ActionData cast(std::uint32_t hero, std::uint32_t target) {
    protoMsg::ActionCastSkill c;
    c.set_skillid(kSkill);
    c.set_targetid(target);
    return action(hero, 2, &c);
}
protoMsg::ActionData beHit(std::uint32_t hero, std::uint32_t attacker) {
    protoMsg::ActionBeHit h;
    h.set_attackid(attacker);
    return action(hero, 8, &h);
}

// Board b's defender front piece jumps, casts at the attacker's piece from board b + 1 and buffs it;
// on board 0 the attacker falls, on board 2 the defender's back piece.
constexpr std::uint32_t kJumpFrame = 3, kCastFrame = 20, kDeathFrame = 40;
protoMsg::ReplayData framesOf(int b) {
    const int a = b + 1;
    return replayData(
        b, {{0, {createAction(front(a), 100, 50, 0)}},
            {kJumpFrame, {jump(front(b), 30, 38), jump(front(a), 50, 41)}},
            {kCastFrame, {cast(front(b), front(a)), addBuffAction(front(a), kBuff), beHit(front(a), front(b))}},
            {kDeathFrame, {dieAction(b == 0 ? front(a) : back(b))}}});
}

class BattleSceneEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        savedMode_ = TDebug::currentMode;
        TDebug::currentMode = 15;
        model_test::registerRoundPlayers();
        engine::Application::setPaths(install.str(), writable.str());
        GameSceneView::RegisterComponents();
        engine::LayerMask::setLayerName(8, "Map");
        engine::LayerMask::setLayerName(9, "Player");
        engine::LayerMask::setLayerName(10, "Equipment");
        install.archive("models/heroes/knight.ab", {{"knight.prefab", knight}});
        install.archive("map/boards/b1.ab", {{"b1.prefab", board}});
        install.archive("effects.ab", {{"Slash.prefab", effect("Slash", 0.3f)},
                                       {"Spark.prefab", effect("Spark", 0.2f)},
                                       {"Aura.prefab", effect("Aura", 60)}});
        engine::GameObject* host = engine::GameObject::create("loaders");
        loadTables(*host->addComponent<TableResource>());
        host->addComponent<ModelResource>();
        host->addComponent<SceneResource>();
        pool = host->addComponent<EffectResource>();

        Sorvane::ListenerManager::reset();
        sound.init({});
        engine::GameObject* facade = engine::GameObject::create("ResourceManager");
        facade->addComponent<AudioCtrl>();
        sound.registerObject(facade, "Global SoundObject");
        Sorvane::AudioManager::Instance()->Init(facade);
    }
    void TearDown() override {
        Sorvane::AudioManager::destroy();
        Sorvane::ListenerManager::reset();
        TDebug::currentMode = savedMode_;
    }
    static void loadTables(TableResource& t) {
        cfg::Chess::tb chess;
        auto* k = chess.add_chess();
        k->set_id(100);
        k->set_model("heroes/knight/knight.prefab");
        k->set_hp(500);
        k->set_atkspeed(150);  // percent
        k->set_clientdisappeartime(1000);
        testsupport::loadTable(t, "chess", chess);
        cfg::Board::tb boards;
        auto* b = boards.add_board();
        b->set_id(7);
        b->set_boardpath("boards/b1");
        testsupport::loadTable(t, "board", boards);
        cfg::Skill::tb skills;
        auto* s = skills.add_skill();
        s->set_id(kSkill);
        s->set_animation("attack");
        s->set_effect(kSlash);
        s->set_targettype(1);
        s->set_isattack(1);
        auto* buff = skills.add_buff();
        buff->set_id(kBuff);
        buff->set_effect(kAura);
        testsupport::loadTable(t, "skill", skills);
        cfg::Effect::tb effects;
        auto row = [&](std::uint32_t id, const char* name) {
            auto* r = effects.add_effect();
            r->set_id(id);
            r->set_effect(name);
            return r;
        };
        row(kSlash, "Slash")->set_dialogue("Play_Skill_Slash");
        row(kSpark, "Spark");
        row(kAura, "Aura");
        testsupport::loadTable(t, "effect", effects);
    }

    void call(std::uint64_t id, const std::string& method, const Bytes& args) { s.entityCall(id, method, args); }
    // Steps the frame loop at 30 fps until ms after the playback started.
    void playUntil(double ms) { s.stepAt30FpsUntil(manager->replay()->startTime() + ms / 1000.0); }
    // A piece by board, as the attacker's pieces keep their ids on the defender's board.
    PlayerCard* piece(int board, std::uint32_t id) {
        return dynamic_cast<PlayerCard*>(root->GetPlayerCard(static_cast<std::uint8_t>(board), id));
    }
    engine::Animator* animator(int board, std::uint32_t id) {
        PlayerCard* p = piece(board, id);
        return p && p->GetModel() ? p->GetModel()->getComponent<engine::Animator>() : nullptr;
    }
    // The triggers set on a piece's animator so far, in order.
    std::string triggers(int board, std::uint32_t id) {
        std::string out;
        if (engine::Animator* a = animator(board, id))
            for (const auto& c : a->calls())
                if (c.rfind("setTrigger ", 0) == 0) out += (out.empty() ? "" : " ") + c.substr(11);
        return out;
    }
    // Where a piece on a cell stands, from the board's layout rather than the view's own
    // conversion: board b's anchor is 100 b along x, its model's Origin 10 further; cell
    // column + 8 row has its centre a cell size of 1 right of the origin per column and behind it
    // per row.
    static glm::vec3 cellCentre(int board, int cell) {
        const glm::vec3 origin(100.0f * static_cast<float>(board) + 10, 0, 0);
        return origin + glm::vec3(static_cast<float>(cell % 8) + 0.5f, 0, -(static_cast<float>(cell / 8) + 0.5f));
    }
    // The piece stands on the cell's centre and faces the heading given in degrees.
    void expectAt(int board, std::uint32_t id, int cell, std::optional<float> heading = std::nullopt) {
        PlayerCard* p = piece(board, id);
        ASSERT_NE(p, nullptr) << id;
        EXPECT_LT(glm::distance(p->GetPosition(), cellCentre(board, cell)), 1e-4f) << id << " on cell " << cell;
        if (heading) {
            EXPECT_NEAR(p->GetEulerAngles().y, *heading, 1e-3f) << id;
        }
    }
    size_t active(const std::string& name) {
        size_t n = 0;
        for (engine::GameObject* o : s.world.objects()) n += o->name() == name + "(Clone)" && o->activeInHierarchy();
        return n;
    }
    size_t pooled(std::uint32_t effectID) {
        auto it = pool->cacheEffect.find(effectID);
        return it == pool->cacheEffect.end() ? 0 : it->second.size();
    }
    std::vector<std::string> sounds() const {
        std::vector<std::string> out;
        for (const auto& p : sound.playing()) out.push_back(p.eventName);
        return out;
    }

    bool fresh = (Sorvane::AudioManager::destroy(), true);
    sessiontest::SessionWorld s;
    spacetest::RoundboardFactoryScope factory{&RoundboardManager::create};
    engine::sound::SoundEngine& sound = engine::sound::SoundEngine::current();
    testsupport::TempDir install;
    testsupport::TempDir writable;
    EffectResource* pool = nullptr;
    RoundboardManager* manager = nullptr;
    GameSceneView::GameSceneView* root = nullptr;

private:
    int savedMode_ = 0;
};

TEST_F(BattleSceneEndToEnd, ARoundPlaysOnTheBoardViews) {
    ASSERT_TRUE(s.loginToPeer());
    spacetest::sendRoundStart(s.peer);
    std::shared_ptr<Space> space = s.ivrel->getSpace();
    ASSERT_TRUE(s.stepUntil([&] { return space && space->getEntity(playerOn(7)) != nullptr; }))
        << testing::PrintToString(s.log.texts());
    manager = std::dynamic_pointer_cast<RoundboardManager>(space->getRoundboardManager()).get();
    ASSERT_NE(manager, nullptr);

    // The scene comes up: a board view per player, the own one focused.
    engine::GameObject* sceneRoot = engine::GameObject::create("GameSceneView");
    for (int i = 0; i < 8; ++i) {
        engine::GameObject* anchor = engine::GameObject::create(std::to_string(i));
        anchor->transform()->setParent(sceneRoot->transform(), false);
        anchor->transform()->setLocalPosition({100.0f * static_cast<float>(i), 0, 0});
    }
    root = sceneRoot->addComponent<GameSceneView::GameSceneView>();
    std::vector<std::string> focus;
    root->OnFocusRoundScene +=
        [&](std::uint64_t a, std::uint64_t b) { focus.push_back(std::to_string(a) + ">" + std::to_string(b)); };
    s.world.step(1.0 / 30);
    for (int b = 0; b < 8; ++b) {
        ASSERT_NE(root->GetRoundSceneByIdx(static_cast<std::uint8_t>(b)), nullptr) << b;
        EXPECT_EQ(root->GetRoundSceneByIdx(static_cast<std::uint8_t>(b))->GetPlayerUID(), playerOn(b));
    }
    EXPECT_EQ(focus, std::vector<std::string>{"0>9"});
    ASSERT_TRUE(s.stepUntil([&] {
        for (std::uint8_t b = 0; b < 8; ++b)
            if (!dynamic_cast<GameSceneView::RoundScene*>(root->GetRoundSceneByIdx(b))->mapLoaded) return false;
        return true;
    }));  // the board models are in

    call(MainID, "CheckerBoardInfo", recordArgs(CheckerBoardInfoID, piecesOfAll()));
    call(MainID, "UpdateSceneState", stateArgs(2, 1));
    call(MainID, "RoundMatchList", Args().u32(1).str("21:9,23:22"));
    call(MainID, "UpdateSceneState", stateArgs(3, 1));
    call(MainID, "UpdateSceneState", stateArgs(4, 1));
    for (int b : {0, 2}) call(MainID, "MatchData", recordArgs(ReplayDataID, framesOf(b)));
    call(MainID, "MatchDataFinish", {});
    ASSERT_TRUE(s.stepUntil([&] { return manager->replay()->startReplay(); })) << testing::PrintToString(s.log.texts());
    ASSERT_EQ(manager->roundboards().size(), 2u);

    // Just before the cast: the restored pieces of every board stand on their cells, the created
    // attackers on boards 0 and 2 have jumped where the frames say.
    // Pieces placed on the far half (cells 0..31) face 180 degrees; a jump turns to the frame's 90.
    playUntil(33.0 * kCastFrame - 5);
    for (int b = 0; b < 8; ++b) {
        SCOPED_TRACE("board " + std::to_string(b));
        const bool fought = b == 0 || b == 2;
        expectAt(b, front(b), fought ? 38 : 30, fought ? 90 : 180);
        expectAt(b, back(b), 31, 180);
        ASSERT_TRUE(piece(b, front(b)) && piece(b, front(b))->GetModel());
        EXPECT_EQ(root->GetRoundSceneByIdx(static_cast<std::uint8_t>(b))->GetPlayerCards(1).size(), 2u);
    }
    for (int b : {0, 2}) {
        PlayerCard* attacker = piece(b, front(b + 1));
        ASSERT_TRUE(attacker && attacker->GetModel());
        EXPECT_EQ(attacker->GetCamp(), 0);
        EXPECT_EQ(attacker->GetGridIdx(), 41);
        expectAt(b, front(b + 1), 41, 90);
        EXPECT_EQ(piece(b + 1, front(b + 1))->GetCamp(), 1);  // its owner's board keeps its own view
        expectAt(b + 1, front(b + 1), 30, 180);
    }

    // The cast: the attack animation at the piece's speed and the skill's effect from the pool; the
    // buff's effect stays on its piece. The clip's attack event (fired here: the stand-in plays no
    // clip timeline) makes the target flinch with its hit effect.
    playUntil(33.0 * kCastFrame + 1);
    for (int i = 0; i < 3; ++i) s.world.step(1.0 / 30);
    for (int b : {0, 2}) {
        engine::Animator* caster = animator(b, front(b));
        EXPECT_THAT(caster->calls(), testing::Contains("setFloat attackSpeed 1.5"));
        ASSERT_TRUE(caster->fireEvent("Attack", static_cast<int>(kSpark)));
    }
    for (int i = 0; i < 3; ++i) s.world.step(1.0 / 30);
    EXPECT_EQ(active("Slash"), 2u);
    EXPECT_EQ(active("Spark"), 2u);
    EXPECT_EQ(active("Aura"), 2u);
    for (int b : {0, 2}) {
        EXPECT_EQ(triggers(b, front(b)), "attack");
        EXPECT_EQ(triggers(b, front(b + 1)), "hit");
    }
    playUntil(33.0 * kCastFrame + 600);  // the timed effects are given back, the buff's is held
    EXPECT_EQ(active("Slash") + active("Spark"), 0u);
    EXPECT_EQ(pooled(kSlash), 2u);
    EXPECT_EQ(pooled(kSpark), 2u);
    EXPECT_EQ(pooled(kAura), 0u);

    // The fallen play their death, give their buff's effect back and hide after the row's delay.
    playUntil(33.0 * kDeathFrame + 900);
    EXPECT_EQ(triggers(0, front(1)), "hit death");
    EXPECT_EQ(triggers(2, back(2)), "death");
    EXPECT_TRUE(piece(0, front(1))->gameObject()->activeSelf());
    EXPECT_EQ(pooled(kAura), 1u);  // board 0's attacker carried it; board 2's lives on
    playUntil(33.0 * kDeathFrame + 1100);
    EXPECT_FALSE(piece(0, front(1))->gameObject()->activeSelf());
    EXPECT_FALSE(piece(2, back(2))->gameObject()->activeSelf());
    EXPECT_TRUE(piece(0, front(0))->gameObject()->activeSelf());
    EXPECT_TRUE(piece(1, front(1))->gameObject()->activeSelf());

    // The results: board 0's defenders (camp 1) win, on board 2 the attacker's camp 0; the dead pose not.
    call(MainID, "BattleResult", Args().u8(0).u8(0));
    call(playerOn(2), "BattleResult", Args().u8(2).u8(1));
    ASSERT_TRUE(s.stepUntil([&] { return triggers(2, front(3)) == "hit win"; })) << triggers(2, front(3));
    ASSERT_TRUE(s.stepUntil([&] { return triggers(0, back(0)) == "win"; })) << triggers(0, back(0));
    EXPECT_EQ(triggers(0, front(0)), "attack win");
    EXPECT_EQ(triggers(0, front(1)), "hit death");
    EXPECT_EQ(triggers(2, front(2)), "attack");
    EXPECT_EQ(triggers(2, back(2)), "death");
    EXPECT_EQ(triggers(3, front(3)), "");  // the owner's own board saw nothing of the fight

    // Sounds came from board 0 only, the focused one: its two jumps and landings and the cast's line.
    std::vector<std::string> heard = sounds();
    std::sort(heard.begin(), heard.end());
    EXPECT_EQ(heard, (std::vector<std::string>{"Play_Skill_Slash", "Play_UI_Jump", "Play_UI_Jump", "Play_UI_landing",
                                               "Play_UI_landing"}));

    // The next round takes the round boards down: the created pieces go, the fallen defender is back.
    call(MainID, "UpdateSceneState", stateArgs(2, 2));
    ASSERT_TRUE(s.stepUntil([&] { return manager->roundboards().empty(); }));
    s.world.step(1.0 / 30);
    EXPECT_EQ(root->GetPlayerCard(0, front(1)), nullptr);
    EXPECT_EQ(root->GetPlayerCard(2, front(3)), nullptr);
    ASSERT_TRUE(piece(2, back(2)));
    EXPECT_TRUE(piece(2, back(2))->gameObject()->activeSelf());
    expectAt(2, back(2), 31);
    expectAt(0, front(0), 30);
}

}  // namespace
