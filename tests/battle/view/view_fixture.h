// A battle scene for the view tests: tables (pieces, boards, items, combines, a map), a test
// archive of board, piece and item templates with their bind points, colliders on the "Player",
// "Equipment" and "Map" layers and animator states, a session manager whose space holds the
// players, and the scene root with its eight board anchors. Piece models carry RecordingParts
// in place of the skill, effect, move and rotate parts, so every call reaches `calls`.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../../resources/resource_fixture.h"
#include "../model/model_fixtures.h"
#include "battle/model/main_player.h"
#include "battle/model/player.h"
#include "battle/model/roundboard_manager.h"
#include "battle/view/animation_component.h"
#include "battle/view/game_scene_view.h"
#include "battle/view/i_animation.h"
#include "battle/view/i_effect.h"
#include "battle/view/i_equipment.h"
#include "battle/view/i_skill.h"
#include "battle/view/move_component.h"
#include "battle/view/player_card.h"
#include "battle/view/round_scene.h"
#include "battle/view/view_audio.h"
#include "battle/view/view_components.h"
#include "net/space/ivrel.h"
#include "net/space/space.h"
#include "platform/engine/component_registry.h"
#include "platform/engine/layer_mask.h"
#include "resources/model_resource.h"
#include "resources/scene_resource.h"
#include "resources/table_resource.h"
#include "resources/tables/board.pb.h"
#include "resources/tables/chess.pb.h"
#include "resources/tables/compose.pb.h"
#include "resources/tables/item.pb.h"
#include "resources/tables/map.pb.h"
#include "support/table_files.h"

namespace view_test {

// Shared by the recorders below and cleared when a fixture is built, so the order of entries is
// the order of calls across skills, effects and moves within one test.
inline std::vector<std::string> calls;

// Default stream formatting keeps expected texts short: 1.0f gives "1" and 1.25f gives "1.25",
// where std::to_string would give "1.000000".
inline std::string f(float v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

// One component implements the four interfaces, so a single instance on a model answers for them
// all. Entries don't name the model that was called, so tests with several pieces have to tell
// them apart by arguments.
class RecordingParts : public engine::Component,
                       public GameSceneView::Skill::ISkill,
                       public GameSceneView::IEffect,
                       public GameSceneView::IMove,
                       public GameSceneView::IRotate {
public:
    // Each shorter overload hands on to the next longer one, and only the last records. One cast
    // therefore leaves one entry whichever overload was used: CastSkill(7) arrives with no target,
    // position zero and speed 1, and is recorded as "CastSkill 7 - 0,0 1".
    void CastSkill(std::uint32_t s) override { CastSkill(s, nullptr); }
    void CastSkill(std::uint32_t s, engine::GameObject* t) override { CastSkill(s, t, glm::vec3(0)); }
    void CastSkill(std::uint32_t s, engine::GameObject* t, const glm::vec3& p) override { CastSkill(s, t, p, 1); }
    void CastSkill(std::uint32_t s, engine::GameObject* t, const glm::vec3& p, float speed) override {
        // Only x and z of the position are written, so a wrong height would not show here. A null
        // target is written as "-".
        calls.push_back("CastSkill " + std::to_string(s) + " " + (t ? t->name() : "-") + " " + f(p.x) + "," + f(p.z) +
                        " " + f(speed));
    }
    void AddBuff(std::uint32_t b) override { calls.push_back("AddBuff " + std::to_string(b)); }
    void RemoveBuff(std::uint32_t b) override { calls.push_back("RemoveBuff " + std::to_string(b)); }
    void SetActorConfigID(std::uint32_t id) override { calls.push_back("SetActorConfigID " + std::to_string(id)); }
    // Both overloads drop their arguments and leave the same text; a test can count hits but not
    // check their values.
    void BeHit(std::uint32_t, std::uint32_t, std::uint32_t) override { calls.push_back("BeHit"); }
    void BeHit(std::uint32_t) override { calls.push_back("BeHit"); }
    void OnReset() override { calls.push_back("Reset"); }
    void Play(std::uint32_t id) override { calls.push_back("Effect " + std::to_string(id)); }
    // Records the same text as the overload without a callback, then runs the callback before
    // returning, with this component's own object. Code that waits for an effect to finish
    // therefore continues inside the Play call; an empty callback is skipped.
    void Play(std::uint32_t id, Callback cb) override {
        calls.push_back("Effect " + std::to_string(id));
        if (cb) cb(gameObject());
    }
    // The target adds " at " and its name, so this overload can be told from the other two.
    void Play(std::uint32_t id, engine::GameObject* t) override {
        calls.push_back("Effect " + std::to_string(id) + " at " + (t ? t->name() : "-"));
    }
    void InitPlayerUID(std::uint64_t uid) override { calls.push_back("InitPlayerUID " + std::to_string(uid)); }
    // Height and the last argument are dropped: a move to (3, 1, 4) at speed 2 is recorded as
    // "Move 3,4 2".
    void Move(const glm::vec3& t, float speed, float) override {
        calls.push_back("Move " + f(t.x) + "," + f(t.z) + " " + f(speed));
    }
    void Rotate(float angle, float speed, float) override { calls.push_back("Rotate " + f(angle) + " " + f(speed)); }
};

// A model's own animation driver.
class OwnAnimation : public engine::Component, public GameSceneView::IAnimation {
public:
    void SetInt(const std::string&, int) override {}
    // SetTrigger and Play leave the same text, so "own win" shows that this driver was used but
    // not through which call. The other methods record nothing.
    void SetTrigger(const std::string& n) override { calls.push_back("own " + n); }
    void Play(const std::string& n) override { calls.push_back("own " + n); }
    void OnReset() override {}
    void SetAttackSpeed(float) override {}
};

// Keeps sounds in a list of its own, apart from `calls`, so the order between a sound and a skill
// or effect can't be checked.
class RecordingAudio : public GameSceneView::IViewAudio {
public:
    void PlaySound(const std::string& n) override { sounds.push_back(n); }
    // A positioned sound is stored as "name@object", or "name@-" without an object, which sets it
    // apart from a plain PlaySound.
    void PlaySoundAtGameObjPositioning(const std::string& n, engine::GameObject* o) override {
        sounds.push_back(n + "@" + (o ? o->name() : "-"));
    }
    std::vector<std::string> sounds;
};

// These numbers are repeated as "layer" in the templates below (8 for the board, 9 for the pieces,
// 10 for the sword), so a change here has to be made there too.
constexpr int kMap = 8, kPlayer = 9, kEquipment = 10;
constexpr std::uint32_t kKnight = 1101;  // full row
constexpr std::uint32_t kBare = 1102;    // hp and mp 0, own animation driver
constexpr std::uint32_t kNoRow = 1999;   // no row at all
constexpr std::uint32_t kSword = 501;
constexpr std::uint32_t kCompose = 300;
constexpr std::uint32_t kBoardModel = 7;      // "boards/b1": Origin at (10, 0, 0)
constexpr std::uint32_t kBoardEmpty = 8;      // empty path
constexpr std::uint32_t kBoardMissing = 9;    // a path with no template
constexpr std::uint32_t kBoardNoCamera = 10;  // "boards/b2": Origin only

// Has an Animator with triggers for win and death, in contrast to the bare piece with its own
// driver. The collider is centred at y 1 with height 2, so it spans y 0 to 2 and the piece stands
// on its origin.
inline const char* knightPrefab = R"({"name":"knight","layer":9,
  "components":[
    {"type":"engine.Animator","fields":{"layers":[{"name":"Base","states":[{"name":"idle"},{"name":"win"},{"name":"death"}]}],
      "parameters":[{"name":"win","type":"trigger"},{"name":"death","type":"trigger"}]}},
    {"type":"engine.BoxCollider","fields":{"center":[0,1,0],"size":[1,2,1]}},
    {"type":"test.RecordingParts"}],
  "children":[{"name":"fx_root"},{"name":"fx_hurt"}]})";

// No Animator, collider or effect children, for the paths where a model lacks these parts.
inline const char* barePrefab = R"({"name":"bare","layer":9,
  "components":[{"type":"test.OwnAnimation"},{"type":"test.RecordingParts"}]})";

// Child positions are relative to the board. Origin is deliberately away from zero, so code that
// mixes up the board's root and its Origin gives results that are 10 off in x; the camera point
// lies (4, 10, -12) from Origin.
inline const char* boardPrefab =
    R"({"name":"b1","components":[{"type":"engine.BoxCollider","fields":{"size":[8,0.1,8]}}],"layer":8,
  "children":[{"name":"Origin","transform":{"position":[10,0,0]}},
              {"name":"Camera","transform":{"position":[14,10,-12]}},
              {"name":"UpBorder","transform":{"position":[0,0,2]}},
              {"name":"DownBorder","transform":{"position":[0,0,-9]}}]})";

inline const char* swordPrefab = R"({"name":"sword","layer":10,"components":[{"type":"engine.BoxCollider"}]})";

// Builds the resources and tables in the constructor but no session, player or scene root; a test
// adds those with session(), player() and makeRoot(), and then looks at the results through
// scene(), piece(), `calls` and `audio`.
class ViewFixture : public ResourceFixture {
protected:
    ViewFixture() {
        // The list is global and outlives a fixture, so entries of the previous test would
        // otherwise be counted in this one.
        calls.clear();
        GameSceneView::RegisterComponents();
        // The names must equal the "type" strings in the templates, and must be registered before
        // a template that uses them is instantiated.
        engine::ComponentRegistry::instance().add<RecordingParts>("test.RecordingParts");
        engine::ComponentRegistry::instance().add<OwnAnimation>("test.OwnAnimation");
        engine::LayerMask::setLayerName(kMap, "Map");
        engine::LayerMask::setLayerName(kPlayer, "Player");
        engine::LayerMask::setLayerName(kEquipment, "Equipment");
        // Table paths and archive names have to fit together: the row path
        // "heroes/knight/knight.prefab" belongs to entry "knight.prefab" in
        // "models/heroes/knight.ab", and the board path "boards/b1" to "b1.prefab" in
        // "map/boards/b1.ab".
        install.archive("models/heroes/knight.ab", {{"knight.prefab", knightPrefab}});
        install.archive("models/heroes/bare.ab", {{"bare.prefab", barePrefab}});
        install.archive("models/items/sword.ab", {{"sword.prefab", swordPrefab}});
        install.archive("map/boards/b1.ab", {{"b1.prefab", boardPrefab}});
        install.archive("map/boards/b2.ab", {{"b2.prefab", R"({"name":"b2","children":[{"name":"Origin"}]})"}});
        loader<ModelResource>();
        loader<SceneResource>();
        loadTables();
        engine::World::current().services().put<GameSceneView::IViewAudio>(audioShared_);
        // The debug mode is static and outlasts the test, so the destructor puts the old value
        // back.
        savedMode_ = TDebug::currentMode;
        TDebug::currentMode = 15;
    }
    ~ViewFixture() override { TDebug::currentMode = savedMode_; }

    template <class Tb>
    void table(const char* name, const Tb& tb) {
        testsupport::loadTable(*tables, name, tb);
    }
    void loadTables() {
        tables = host->addComponent<TableResource>();
        cfg::Chess::tb chess;
        auto* k = chess.add_chess();
        k->set_id(kKnight);
        k->set_model("heroes/knight/knight.prefab");
        k->set_hp(500);
        k->set_mp(100);
        k->set_attack(60);
        k->set_physicaldef(20);
        k->set_magicdef(33);
        k->set_criticalrate(5);
        k->set_attackmpheal(10);
        k->set_hitmpheal(8);
        k->set_hphealspeed(3);
        k->set_attackrange(1.5f);
        k->set_atkinterval(0.8f);
        k->set_atkspeed(125);  // percent: the view plays attacks at 1.25
        k->set_clientdisappeartime(1500);
        k->set_spawneffectid(9001);
        // Only id and model are set; the remaining fields keep the protobuf defaults, which is
        // where the zero hp and mp come from.
        auto* b = chess.add_chess();
        b->set_id(kBare);
        b->set_model("heroes/bare/bare.prefab");
        table("chess", chess);
        cfg::Board::tb boards;
        auto* bm = boards.add_board();
        bm->set_id(kBoardModel);
        bm->set_boardpath("boards/b1");
        boards.add_board()->set_id(kBoardEmpty);
        auto* bx = boards.add_board();
        bx->set_id(kBoardMissing);
        bx->set_boardpath("boards/missing");
        auto* b2 = boards.add_board();
        b2->set_id(kBoardNoCamera);
        b2->set_boardpath("boards/b2");
        table("board", boards);
        cfg::Item::tb items;
        auto* it = items.add_item();
        it->set_id(kSword);
        it->set_model("items/sword/sword.prefab");
        table("item", items);
        cfg::Compose::tb compose;
        auto* c = compose.add_compose();
        c->set_id(kCompose);
        c->set_effectid(9100);
        table("compose", compose);
        cfg::Map::tb maps;
        auto* m = maps.add_map();
        // Same id as the mapID that session() sets; change both together.
        m->set_id(3);
        m->add_blockpoint(40);
        m->add_blockpoint(300);  // narrowed to 44
        table("map", maps);
    }

    // The session manager with an empty space (main role id set, no manager yet).
    Morvek::Space& session(std::uint64_t mainRole = 0) {
        // Created on the first call and reused later. The role and map ids are written on each
        // call, so a second session() without an argument sets the main role back to 0.
        if (!ivrel) ivrel = engine::GameObject::create("Ivrel")->addComponent<Morvek::Ivrel>();
        ivrel->entitySpace->mainRoleID = mainRole;
        ivrel->entitySpace->mapID = 3;
        return *ivrel->entitySpace;
    }
    template <class P = Player>
    std::shared_ptr<P> player(std::uint64_t id, std::uint8_t boardIdx, std::uint32_t boardModel = kBoardEmpty) {
        // The default board model has an empty path, so a test that needs a real board passes
        // kBoardModel. The player is only returned; this helper does not add it to the session's
        // space.
        auto p = model_test::makePlayer<P>(id, boardIdx);
        p->checkboard()->SetBoardIndex(boardIdx, boardModel);
        return p;
    }
    // The root with anchors "0".."7" at x = 100 i (anchor 6 missing when asked).
    GameSceneView::GameSceneView* makeRoot(bool withAnchor6 = true) {
        // The anchors are attached before the component is added, so they are already there when
        // it starts. Anchor 3, for example, sits at x 300, far enough from its neighbours that a
        // piece on the wrong board is easy to spot.
        engine::GameObject* o = engine::GameObject::create("GameSceneView");
        for (int i = 0; i < 8; ++i) {
            if (i == 6 && !withAnchor6) continue;
            engine::GameObject* a = engine::GameObject::create(std::to_string(i));
            a->transform()->setParent(o->transform(), false);
            a->transform()->setLocalPosition({100.0f * static_cast<float>(i), 0, 0});
        }
        root = o->addComponent<GameSceneView::GameSceneView>();
        return root;
    }
    static std::shared_ptr<Card> card(std::uint32_t id, std::uint32_t config = kKnight, std::uint8_t camp = 1) {
        return model_test::card(id, config, camp);
    }
    // Needs makeRoot() first, since `root` is null until then. The cast gives null when there is
    // no scene or it is of another type. piece() works the same way.
    GameSceneView::RoundScene* scene(std::uint8_t idx) {
        return dynamic_cast<GameSceneView::RoundScene*>(root->GetRoundSceneByIdx(idx));
    }
    GameSceneView::PlayerCard* piece(std::uint32_t id) {
        return dynamic_cast<GameSceneView::PlayerCard*>(root->GetPlayerCard(id));
    }
    size_t count(const std::string& text) const {
        size_t n = 0;
        // Adds one for each entry equal to the whole text; a prefix such as "Move" matches
        // nothing.
        for (const auto& c : calls) n += c == text;
        return n;
    }

    // Plain pointers to components that live on game objects; the fixture does not delete them.
    // `ivrel` and `root` stay null until session() and makeRoot() run.
    TableResource* tables = nullptr;
    Morvek::Ivrel* ivrel = nullptr;
    GameSceneView::GameSceneView* root = nullptr;

private:
    // Shared with the world, which may still play a sound while it tears the view down.
    std::shared_ptr<RecordingAudio> audioShared_ = std::make_shared<RecordingAudio>();

public:
    // Bound to the object made by audioShared_. Members are initialised in order of declaration,
    // so this line has to stay below that one.
    RecordingAudio& audio = *audioShared_;

private:
    int savedMode_ = 0;
};

}  // namespace view_test
