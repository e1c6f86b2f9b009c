// chess-sample-server: a login service and a game gateway on loopback that play one round with
// the client, and a wrapper that runs the client against them.
//
//   chess-sample-server [--misbehave close-mid-frame|garbage] [--connections N] [--time-limit S]
//                       -- <client command line>
//
// The client gets the login URL in CHESS_SAMPLE_LOGIN_URL and --allow-plain-http (the login is
// plain http on 127.0.0.1). With --connections the gateway serves only the first N connections
// and closes later ones at once (an orderly close, which ends the client's reconnection). The
// server exits with the client's exit code; SIGINT, SIGTERM or the time limit stop the client
// first.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/gateway_peer.h"
#include "support/login_server.h"
#include "support/server_messages.h"

extern char** environ;

namespace {

using namespace servermsg;
using Clock = std::chrono::steady_clock;
using testsupport::GatewayPeer;

// Message ids of the gateway protocol.
constexpr int SyncMsgID = 10, MainEntityGenerateID = 32, EnterSpaceMsgID = 45, RPCMsgID = 58, EntityAOISMsgID = 66;
// The server's ids of the two records it sends.

constexpr std::uint64_t SampleUID = 10001;
constexpr std::uint32_t SampleMapID = 12;
// The entity call the sample scripts make once they are in the space.
const char* const ReadyMethod = "SampleReady";
// The sample scripts' account.
const char* const SampleUser = "sample";
const char* const SamplePassword = "sample";
// The replay is over well before this (the longest fight has 45 frames of 33 ms).
constexpr auto ResultDelay = std::chrono::milliseconds(2500);

enum class Misbehave { None, CloseMidFrame, Garbage };

std::atomic<int> g_signal{0};
void onSignal(int sig) { g_signal.store(sig); }

void say(const std::string& line) {
    std::fprintf(stderr, "chess-sample-server: %s\n", line.c_str());
    std::fflush(stderr);
}


// Defender board b fights the attacker from board b + 1.
struct Fight {
    int board;
    std::uint32_t lastFrame;
    bool attackerFalls;
    std::uint8_t result;
};
const Fight fights[] = {{0, 12, true, 1}, {2, 20, false, 2}, {4, 31, true, 1}, {6, 45, false, 2}};

protoMsg::ReplayData framesOf(const Fight& f) {
    const int a = f.board + 1;
    FrameList frames = {
        {0, {createAction(front(a), 100, 50, 2), createAction(back(a), 100, 51, 2)}},
        {3, {jumpAction(front(f.board), 30, 40), jumpAction(front(a), 50, 41)}},
        {7, {changePropAction(back(f.board), 1, 100, 60), addBuffAction(front(a), 900)}},
    };
    if (f.attackerFalls)
        frames.push_back({f.lastFrame, {dieAction(front(a)), dieAction(back(a))}});
    else
        frames.push_back({f.lastFrame, {dieAction(back(f.board))}});
    return replayData(f.board, frames);
}


std::string randomToken() {
    std::random_device rd;
    std::string t;
    for (int i = 0; i < 16; ++i) t += "0123456789abcdef"[rd() % 16];
    return t;
}

// Plays the room server's side, one step per poll of the main loop.
class Round {
public:
    Round(GatewayPeer& gateway, testsupport::LoginServer& login, Misbehave mode)
        : gateway_(gateway), login_(login), mode_(mode) {}

    void step() {
        const auto logins = login_.requests();
        for (; loginsSeen_ < logins.size(); ++loginsSeen_) say(loginOf(logins[loginsSeen_].body));
        if (const int away = gateway_.turnedAway(); away > turnedAway_) {
            turnedAway_ = away;
            say("turned a connection away");
        }
        const auto verified = gateway_.vertifyRequests().size();
        if (verified > verified_) {
            verified_ = verified;
            onVerified();
        }
        if (state_ == State::InSpace && readyCalled()) playRound();
        if (state_ == State::Fought && Clock::now() >= resultsAt_) sendResults();
    }

private:
    enum class State { Waiting, InSpace, Fought, Done, Gone };

    // Whose login it is; the password itself is never shown.
    static std::string loginOf(const std::string& body) {
        const auto json = nlohmann::json::parse(body, nullptr, false);
        const auto text = [&](const char* key) {
            return json.is_object() && json.contains(key) && json[key].is_string() ? json[key].get<std::string>() : "";
        };
        return text("User") == SampleUser && text("Password") == SamplePassword ? "login with the sample account"
                                                                                 : "login with another account";
    }

    void call(std::uint64_t id, const std::string& method, const Bytes& args) {
        gateway_.sendFrame(RPCMsgID, rpcBody(id, method, args));
    }

    void onVerified() {
        if (mode_ == Misbehave::Garbage) {
            // A length beyond the largest packet, then noise.
            Bytes bytes{0xFF, 0xFF, 0xFF, 0x00, static_cast<std::uint8_t>(RPCMsgID), 0x00};
            for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<std::uint8_t>(noise_()));
            gateway_.sendBytes(bytes);
            say("sent a misframed packet");
            return;
        }
        if (state_ == State::Gone) return;
        // Counted before the space goes out: the ready call may come before the last send returns.
        framesSeen_ = gateway_.frames().size();
        gateway_.sendFrame(SyncMsgID, idMapBody({{ReplayDataID, "ReplayData"}, {CheckerBoardInfoID, "CheckerBoardInfo"}}));
        gateway_.sendFrame(MainEntityGenerateID, mainEntityGenerateBody(MainID, playerProps(0)));
        gateway_.sendFrame(EnterSpaceMsgID, enterSpaceBody(500, SampleMapID, 1000));
        std::vector<Bytes> chunks;
        for (int b = 0; b < 8; ++b) chunks.push_back(chunk(1, enterAOIBody(playerOn(b), "Player", playerProps(b))));
        gateway_.sendFrame(EntityAOISMsgID, entityAOISBody(chunks));
        if (state_ == State::Waiting) state_ = State::InSpace;
    }

    // The client's entity call: srvType, entity id, method name, argument block.
    bool readyCalled() {
        const auto frames = gateway_.frames();
        for (; framesSeen_ < frames.size(); ++framesSeen_) {
            const auto& f = frames[framesSeen_];
            if (f.msgId != RPCMsgID || f.body.size() < 11) continue;
            const std::size_t len = f.body[9] | (f.body[10] << 8);
            if (f.body.size() >= 11 + len && std::string(f.body.begin() + 11, f.body.begin() + 11 + static_cast<long>(len)) == ReadyMethod)
                return true;
        }
        return false;
    }

    void playRound() {
        say("the client is ready: playing round 1");
        call(MainID, "CheckerBoardInfo", Args().record(CheckerBoardInfoID, piecesOfAll()));
        call(MainID, "UpdateSceneState", Args().u8(2).i32(1));
        call(MainID, "RoundMatchList", Args().u32(1).str("21:9,23:22,25:24,27:26"));
        call(MainID, "UpdateSceneState", Args().u8(3).i32(1));
        call(MainID, "UpdateSceneState", Args().u8(4).i32(1));
        for (const auto& f : fights) {
            const Bytes args = Args().record(ReplayDataID, framesOf(f));
            if (mode_ == Misbehave::CloseMidFrame) {
                const Bytes frame = GatewayPeer::encodeFrame(RPCMsgID, rpcBody(MainID, "MatchData", args), false, false);
                gateway_.sendBytes(Bytes(frame.begin(), frame.begin() + static_cast<long>(frame.size() / 2)));
                // Give the half frame time to leave before the close.
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                gateway_.stopAccepting();
                gateway_.closeConnection();
                say("closed the connection in the middle of a frame");
                state_ = State::Gone;
                return;
            }
            call(MainID, "MatchData", args);
        }
        call(MainID, "MatchDataFinish", {});
        resultsAt_ = Clock::now() + ResultDelay;
        state_ = State::Fought;
    }

    void sendResults() {
        for (const auto& f : fights) call(playerOn(f.board), "BattleResult", Args().u8(static_cast<std::uint8_t>(f.board)).u8(f.result));
        say("sent the battle results");
        state_ = State::Done;
    }

    GatewayPeer& gateway_;
    testsupport::LoginServer& login_;
    Misbehave mode_;
    State state_ = State::Waiting;
    std::size_t verified_ = 0;
    std::size_t framesSeen_ = 0;
    std::size_t loginsSeen_ = 0;
    int turnedAway_ = 0;
    Clock::time_point resultsAt_;
    std::mt19937 noise_{21};
};

struct Options {
    Misbehave mode = Misbehave::None;
    double timeLimit = 120;
    int connections = -1;  // all
    std::vector<std::string> client;
};

std::optional<Options> parse(int argc, char** argv) {
    Options o;
    int i = 1;
    for (; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--") {
            ++i;
            break;
        }
        if (a == "--misbehave" && i + 1 < argc) {
            const std::string m = argv[++i];
            if (m == "close-mid-frame")
                o.mode = Misbehave::CloseMidFrame;
            else if (m == "garbage")
                o.mode = Misbehave::Garbage;
            else
                return std::nullopt;
        } else if (a == "--connections" && i + 1 < argc) {
            char* end = nullptr;
            const long n = std::strtol(argv[++i], &end, 10);
            if (!end || *end || n < 1 || n > 1000000) return std::nullopt;
            o.connections = static_cast<int>(n);
        } else if (a == "--time-limit" && i + 1 < argc) {
            char* end = nullptr;
            o.timeLimit = std::strtod(argv[++i], &end);
            if (!end || *end || !(o.timeLimit > 0)) return std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    for (; i < argc; ++i) o.client.emplace_back(argv[i]);
    if (o.client.empty()) return std::nullopt;
    return o;
}

int exitCodeOf(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return 1;
}

// SIGTERM, then SIGKILL if the client is still there after a grace period.
int stopClient(pid_t pid) {
    kill(pid, SIGTERM);
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    int status = 0;
    while (Clock::now() < deadline) {
        if (waitpid(pid, &status, WNOHANG) == pid) return exitCodeOf(status);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return exitCodeOf(status);
}

}  // namespace

int main(int argc, char** argv) {
    const auto options = parse(argc, argv);
    if (!options) {
        std::fprintf(stderr, "usage: chess-sample-server [--misbehave close-mid-frame|garbage] [--connections N] "
                             "[--time-limit SECONDS] -- <client command line>\n");
        return 2;
    }
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);

    int code = 1;
    {
        testsupport::LoginServer login;
        GatewayPeer gateway;
        const std::string token = randomToken();
        gateway.expectToken(SampleUID, token);
        if (options->connections > 0) gateway.serveConnections(options->connections);
        login.reply(200, "{\"UID\":" + std::to_string(SampleUID) + ",\"Token\":\"" + token + "\",\"LobbyAddr\":\"" +
                             gateway.address() + "\",\"Result\":0,\"ResultMsg\":\"\",\"HB\":false}");
        say("login on " + login.url() + ", gateway on " + gateway.address());

        std::vector<std::string> args = options->client;
        args.emplace_back("--allow-plain-http");
        std::vector<char*> argvClient;
        for (auto& a : args) argvClient.push_back(a.data());
        argvClient.push_back(nullptr);
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e)
            if (std::strncmp(*e, "CHESS_SAMPLE_LOGIN_URL=", 23) != 0) env.emplace_back(*e);
        env.push_back("CHESS_SAMPLE_LOGIN_URL=" + login.url());
        std::vector<char*> envp;
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);

        pid_t pid = 0;
        if (const int err = posix_spawnp(&pid, argvClient[0], nullptr, nullptr, argvClient.data(), envp.data())) {
            say(std::string("cannot start ") + args[0] + ": " + std::strerror(err));
            return 127;
        }

        Round round(gateway, login, options->mode);
        const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(options->timeLimit));
        while (true) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                code = exitCodeOf(status);
                say("the client exited with " + std::to_string(code));
                break;
            }
            if (const int sig = g_signal.load()) {
                say(std::string("stopping the client on ") + (sig == SIGINT ? "SIGINT" : "SIGTERM"));
                stopClient(pid);
                code = 128 + sig;
                break;
            }
            if (Clock::now() >= deadline) {
                say("time limit reached: stopping the client");
                stopClient(pid);
                code = 124;
                break;
            }
            round.step();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }  // the peers stop here
    return code;
}
