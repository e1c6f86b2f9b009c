// sample_round_probe: a client of the sample server in C++, for its tests. It logs in with the
// session manager, makes the ready call once in the space, and follows the round through the
// round-board manager. It prints what it saw and exits 0 when that is what --expect names:
// "round" (four pairings, every board's result), "lost" (the connection went, no outcome), and
// the log holds every --log text.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "battle/model/main_player.h"
#include "battle/model/player.h"
#include "battle/model/roundboard_manager.h"
#include "foundation/tdebug.h"
#include "net/space/entity_creator.h"
#include "net/space/ivrel.h"
#include "net/space/ivrel_debug.h"
#include "net/space/lua_rpc.h"
#include "net/space/space.h"
#include "net/stream/events.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/web/plain_http.h"
#include "platform/web/trusted_ca.h"
#include "resources/table_resource.h"
#include "resources/tables/board.pb.h"
#include "resources/tables/chess.pb.h"

namespace {

void loadTables() {
    auto* tables = engine::GameObject::create("ResourceManager")->addComponent<TableResource>();
    cfg::Chess::tb chess;
    auto* row = chess.add_chess();
    row->set_id(100);
    row->set_model("hero/knight");
    const std::string chessBytes = chess.SerializeAsString();
    tables->loadData("chess", {reinterpret_cast<const std::uint8_t*>(chessBytes.data()), chessBytes.size()});
    cfg::Board::tb board;
    board.add_board()->set_id(7);
    const std::string boardBytes = board.SerializeAsString();
    tables->loadData("board", {reinterpret_cast<const std::uint8_t*>(boardBytes.data()), boardBytes.size()});
}

}  // namespace

int main(int argc, char** argv) {
    std::string expect = "round";
    std::vector<std::string> logTexts;
    bool allowPlain = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--expect" && i + 1 < argc) expect = argv[++i];
        if (a == "--log" && i + 1 < argc) logTexts.emplace_back(argv[++i]);
        if (a == "--allow-plain-http") allowPlain = true;
        if (a == "--trust-cert" && i + 1 < argc) engine::web::setProcessCaFile(argv[++i]);
    }
    const char* url = std::getenv("CHESS_SAMPLE_LOGIN_URL");
    if (!url) {
        std::puts("probe: no CHESS_SAMPLE_LOGIN_URL");
        return 1;
    }

    using namespace Morvek;
    engine::Log::Capture log;
    engine::World world;
    engine::web::allowPlainHttp(allowPlain);
    TDebug::currentMode = 15;
    EntityCreator::inst().reg("MainRole", EntityClass::of<MainPlayer>());
    EntityCreator::inst().reg("Player", EntityClass::of<Player>());
    loadTables();
    auto* root = engine::GameObject::create("Game");
    auto* ivrel = root->addComponent<Ivrel>();
    root->addComponent<IvrelDebug>();

    int key = 0;
    std::string lost;
    std::uint32_t map = 0;
    std::size_t pairings = 0;
    std::map<int, int> results;
    // Followed from its creation: the space and the round may arrive in one step.
    Space::setRoundboardManagerFactory([&results](Space* space) {
        auto manager = std::make_shared<RoundboardManager>(space);
        manager->OnSetupRound += [&results](std::shared_ptr<Roundboard> board) {
            const int idx = board->boardIndex();
            board->OnBattleResult += [&results, idx](std::uint8_t r) { results[idx] = r; };
        };
        return std::shared_ptr<Morvek::IRoundboardManager>(manager);
    });
    Events::add("onEnterSpace", &key, [&](std::uint32_t id) {
        map = id;
        LuaRPC::Define(1, "SampleReady", std::nullopt);
        LuaRPC::Call(1, "SampleReady", nullptr);
    });
    Events::add("RPC_RoundMatchList", &key, [&](std::uint32_t, std::string list) {
        pairings = list.empty() ? 0 : 1;
        for (char c : list) pairings += c == ',';
    });
    bool connected = false;
    Events::add("onConnectToGatewaySucceed", &key, [&](std::string) { connected = true; });
    Events::add(IvrelEvent::NetErr, &key, [&](std::string reason) { lost = "logout " + reason; });
    Events::add(IvrelEvent::LoginFailed, &key,
                [&](std::int32_t, std::string reason) { lost = "login failed " + reason; });
    ivrel->login("sample", "sample", url, std::nullopt, "sample");

    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < end && lost.empty() && results.size() < 4) {
        // Frames of real length until the gateway is reached: the login's deadline counts frame
        // time and must outlast the TLS handshake on a loaded machine. Then long steps: the
        // reconnection policy's delays pass quickly.
        world.step(connected ? 0.1 : 1.0 / 30);
        std::this_thread::sleep_for(std::chrono::milliseconds(connected ? 2 : 33));
    }
    const bool round = map == 12 && pairings == 4 && results.size() == 4 && lost.empty();
    const bool wentAway = !lost.empty() && results.empty();
    std::printf("probe: map %u, %zu pairings, %zu results, lost: %s\n", map, pairings, results.size(),
                lost.empty() ? "no" : lost.c_str());
    for (auto [idx, r] : results) std::printf("probe: board %d result %d\n", idx, r);
    ivrel->logout();
    world.step(1.0 / 30);
    Events::remove(&key);

    // The capture keeps the log off stderr until here.
    for (const auto& line : log.texts()) std::fprintf(stderr, "%s\n", line.c_str());
    bool logged = true;
    for (const auto& t : logTexts)
        if (!log.contains(t)) {
            std::printf("probe: no log line with \"%s\"\n", t.c_str());
            logged = false;
        }
    return logged && (expect == "round" ? round : expect == "lost" ? wentAway : false) ? 0 : 1;
}
