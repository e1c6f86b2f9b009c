// One 30 fps frame step of the battle of battle_replay.cpp, with its board and piece counts as
// arguments (1 x 10, 4 x 10, 8 x 20 and 8 x 80 pieces, 600 frames, two actions per piece and
// frame), with the battle view attached, against the same step of the model alone. 2 x 80 has
// the pieces of 8 x 20 on the boards of 8 x 80: whichever of the two its cost per piece follows,
// the total of pieces or the pieces of one board, is what drives that cost. The view side has the
// scene view root, a board view per round board and a piece view per card whose model carries
// the standard skill, effect, animation, jump and turn parts, so casts take effects from the pool
// and give them back, buffs hold theirs, jumps land and the animators record every trigger. Both
// sides decode the same wire records, build the same players, boards and round boards over the
// same tables, advance the same replay clock and step the same world once per frame step; the
// only difference is the views. One run plays a whole battle on each side, in alternating order,
// after one untimed warm-up of each that opens the archives and fills the effect pool; each side's
// teardown is freed by an untimed world step before the other side plays. "ratio" is
// the view side's time per step over the model's.
#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "battle/model/player.h"
#include "battle/model/proto_args.h"
#include "battle/model/replay.h"
#include "battle/model/roundboard.h"
#include "battle/view/game_scene_view.h"
#include "battle/view/i_player_card.h"
#include "battle/view/round_scene.h"
#include "battle/view/view_components.h"
#include "battle_frames.h"
#include "foundation/tdebug.h"
#include "platform/engine/application.h"
#include "platform/engine/layer_mask.h"
#include "platform/engine/log.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"
#include "resources/effect_resource.h"
#include "resources/model_resource.h"
#include "resources/scene_resource.h"
#include "resources/table_resource.h"
#include "resources/tables/board.pb.h"
#include "resources/tables/chess.pb.h"
#include "resources/tables/effect.pb.h"
#include "resources/tables/skill.pb.h"
#include "support/table_files.h"
#include "support/temp_dir.h"

namespace {

using namespace bench_battle;
using testsupport::loadTable;
constexpr double kStep = 1.0 / 30;

const char* knight = R"({"name":"knight","layer":9,
  "components":[
    {"type":"engine.Animator","fields":{"layers":[{"name":"Base","states":[{"name":"idle"},{"name":"attack"},
        {"name":"hit"},{"name":"death"}]}],
      "parameters":[{"name":"attack","type":"trigger"},{"name":"hit","type":"trigger"},{"name":"death","type":"trigger"},
        {"name":"move","type":"int"},{"name":"attackSpeed","type":"float"}]}},
    {"type":"engine.BoxCollider","fields":{"center":[0,1,0],"size":[1,2,1]}}],
  "children":[{"name":"fx_root"},{"name":"fx_hurt","transform":{"position":[0,1,0]}}]})";
const char* boardModel = R"({"name":"b1","children":[{"name":"Origin","transform":{"position":[-3.5,0,-3.5]}}]})";
const char* slash =
    R"({"name":"Slash","components":[{"type":"GameSceneView.EffectRecycler","fields":{"lifeTime":0.1}}]})";
const char* aura = R"({"name":"Aura","components":[{"type":"GameSceneView.EffectRecycler","fields":{"lifeTime":60}}]})";

// The world both sides step: the archives, the tables and the loaders, no scene content.
struct Stage {
    engine::World world;
    engine::Log::Capture log;
    testsupport::TempDir install, writable;
    EffectResource* pool = nullptr;

    Stage() {
        TDebug::currentMode = 0;
        engine::Application::setPaths(install.str(), writable.str());
        GameSceneView::RegisterComponents();
        engine::LayerMask::setLayerName(8, "Map");
        engine::LayerMask::setLayerName(9, "Player");
        install.archive("models/heroes/knight.ab", {{"knight.prefab", knight}});
        install.archive("map/boards/b1.ab", {{"b1.prefab", boardModel}});
        install.archive("effects.ab", {{"Slash.prefab", slash}, {"Aura.prefab", aura}});
        engine::GameObject* host = engine::GameObject::create("loaders");
        TableResource& t = *host->addComponent<TableResource>();
        cfg::Chess::tb chess;
        auto* c = chess.add_chess();
        c->set_id(100);
        c->set_model("heroes/knight/knight.prefab");
        c->set_hp(500);
        c->set_atkspeed(1);
        loadTable(t, "chess", chess);
        cfg::Board::tb boards;
        auto* b = boards.add_board();
        b->set_id(7);
        b->set_boardpath("boards/b1");
        loadTable(t, "board", boards);
        cfg::Skill::tb skills;
        auto* s = skills.add_skill();
        s->set_id(7);
        s->set_animation("attack");
        s->set_effect(20);
        s->set_targettype(1);
        s->set_isattack(1);
        auto* buff = skills.add_buff();
        buff->set_id(3);
        buff->set_effect(30);
        loadTable(t, "skill", skills);
        cfg::Effect::tb effects;
        auto* e = effects.add_effect();
        e->set_id(20);
        e->set_effect("Slash");
        e = effects.add_effect();
        e->set_id(30);
        e->set_effect("Aura");
        loadTable(t, "effect", effects);
        host->addComponent<ModelResource>();
        host->addComponent<SceneResource>();
        pool = host->addComponent<EffectResource>();
    }
};

// A player on each board 0..n-1, their round boards and the replay over a clock of its own; with
// views, the scene root and a board view per board, loaded before the battle starts.
struct Fight {
    Shape shape;
    double now = 0;
    std::vector<std::shared_ptr<Player>> players;
    std::map<std::int32_t, std::shared_ptr<Roundboard>> boards;
    Replay replay{[this] { return now; }, [this](std::int32_t id) { return boards.at(id); }};
    engine::GameObject* scene = nullptr;

    Fight(Stage& stage, bool views, const Shape& s) : shape(s) {
        for (int b = 0; b < shape.boards; ++b) {
            auto p = boardPlayer(b);
            p->props["BoardID"] = static_cast<std::uint8_t>(b);
            p->props["BoardModelID"] = std::uint32_t{7};
            p->onEnterAOI();
            players.push_back(p);
        }
        GameSceneView::GameSceneView* root = nullptr;
        if (views) {
            scene = engine::GameObject::create("GameSceneView");
            for (int i = 0; i < shape.boards; ++i) {
                engine::GameObject* anchor = engine::GameObject::create(std::to_string(i));
                anchor->transform()->setParent(scene->transform(), false);
                anchor->transform()->setLocalPosition({10.0f * static_cast<float>(i), 0, 0});
            }
            root = scene->addComponent<GameSceneView::GameSceneView>();
            for (const auto& p : players) root->CreateRoundScene(p->id, p->checkboard());
            auto loaded = [&] {
                for (int b = 0; b < shape.boards; ++b) {
                    auto* view = dynamic_cast<GameSceneView::RoundScene*>(
                        root->GetRoundSceneByIdx(static_cast<std::uint8_t>(b)));
                    if (!view || !view->mapLoaded) return false;  // no view: more boards than the scene has
                }
                return true;
            };
            for (int i = 0; i < 100 && !loaded(); ++i) stage.world.step(kStep);  // the board models arrive
        }
        for (int b = 0; b < shape.boards; ++b) {
            boards[b] = std::make_shared<Roundboard>(players[static_cast<size_t>(b)], nullptr, 1);
            if (root) root->OnSetupRound(boards[b]);
        }
        for (const auto& raw : wire(shape)) replay.OnReplayFrameData(*decodeAtReceipt(raw));
        replay.MatchDataFinish();
    }
    ~Fight() {
        if (scene) engine::destroyNow(scene);
    }
    // Every board view shows its board's cards with their models.
    bool viewsComplete() const {
        auto* root = scene ? scene->getComponent<GameSceneView::GameSceneView>() : nullptr;
        if (!root) return false;
        for (int b = 0; b < shape.boards; ++b) {
            auto* view =
                dynamic_cast<GameSceneView::RoundScene*>(root->GetRoundSceneByIdx(static_cast<std::uint8_t>(b)));
            if (!view || view->playerCards.size() != static_cast<size_t>(shape.cards)) return false;
            for (GameSceneView::IPlayerCard* p : view->playerCards)
                if (!p->GetModel()) return false;
        }
        return true;
    }
    // Frame steps until every frame has played; the seconds they took.
    double play(engine::World& world, std::int64_t& steps) {
        using Clock = std::chrono::steady_clock;
        const auto t0 = Clock::now();
        while (!replay.frames().empty()) {
            now += kStep;
            replay.Update();
            world.step(kStep);
            ++steps;
        }
        return std::chrono::duration<double>(Clock::now() - t0).count();
    }
};

bool viewsWorked(Stage& stage, bool complete, benchmark::State& state) {
    if (!complete) {
        state.SkipWithError("the board views did not show every piece");
        return false;
    }
    if (!stage.pool->cacheEffect.count(20) || !stage.pool->cacheEffect.count(30)) {
        state.SkipWithError("the views took no effects from the pool");
        return false;
    }
    for (const auto& line : stage.log.lines())
        if (line.level != engine::LogLevel::Info) {
            state.SkipWithError(("the battle logged: " + line.text).c_str());
            return false;
        }
    return true;
}

void BM_FrameStep30fpsWithViews(benchmark::State& state) {
    const Shape shape{static_cast<int>(state.range(0)), 600, static_cast<int>(state.range(1))};
    Stage stage;
    std::int64_t warmSteps = 0;
    bool complete = false;
    {
        Fight warm(stage, true, shape);
        warm.play(stage.world, warmSteps);
        complete = warm.viewsComplete();
    }
    {
        Fight warm(stage, false, shape);
        warm.play(stage.world, warmSteps);
    }
    if (!viewsWorked(stage, complete, state)) return;

    double viewTime = 0, modelTime = 0;
    std::int64_t viewSteps = 0, modelSteps = 0;
    bool viewsFirst = true;
    for (auto _ : state) {
        for (bool views : {viewsFirst, !viewsFirst}) {
            state.PauseTiming();
            std::optional<Fight> fight;
            fight.emplace(stage, views, shape);
            state.ResumeTiming();
            (views ? viewTime : modelTime) += fight->play(stage.world, views ? viewSteps : modelSteps);
            state.PauseTiming();
            fight.reset();
            stage.world.step(kStep);  // frees the torn-down fight, so the next side does not pay for it
            state.ResumeTiming();
        }
        viewsFirst = !viewsFirst;
    }
    const double viewPerStep = viewTime / static_cast<double>(viewSteps);
    const double modelPerStep = modelTime / static_cast<double>(modelSteps);
    const double pieces = static_cast<double>(shape.boards * shape.cards);
    state.counters["pieces"] = pieces;
    state.counters["view_step_us"] = viewPerStep * 1e6;
    state.counters["model_step_us"] = modelPerStep * 1e6;
    state.counters["views_us_per_piece"] = (viewPerStep - modelPerStep) * 1e6 / pieces;
    state.counters["ratio"] = viewPerStep / modelPerStep;
}
BENCHMARK(BM_FrameStep30fpsWithViews)
    ->ArgNames({"boards", "pieces_per_board"})
    ->Args({1, 10})
    ->Args({4, 10})
    ->Args({8, 20})
    ->Args({8, 80})
    ->Args({2, 80})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
