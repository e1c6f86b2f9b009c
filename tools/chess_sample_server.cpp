// chess-sample-server: a login service and a game gateway on loopback that play one round with
// the client, and a wrapper that runs the client against them.
//
//   chess-sample-server [--misbehave close-mid-frame|garbage] [--connections N] [--time-limit S]
//                       -- <client command line>
//
// The login and the hot-update service speak https with a certificate made at start for
// 127.0.0.1 and localhost: its key stays in memory, the certificate goes to a private temporary
// folder and the client gets it with --trust-cert, its login URL in CHESS_SAMPLE_LOGIN_URL and
// the patches' in CHESS_SAMPLE_PATCH_URL. With --connections the gateway serves only the first
// N connections and closes later ones at once (an orderly close, which ends the client's
// reconnection). The server exits with the client's exit code; SIGINT, SIGTERM or the time limit
// stop the client first.
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <CLI/CLI.hpp>
#include <httplib.h>
#include <nlohmann/json.hpp>
#include <openssl/evp.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/gateway_peer.h"
#include "support/login_server.h"
#include "support/self_signed_cert.h"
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

// Defender board b fights the attacker from board b + 1. Each front piece casts the knight's
// slash (skill 7) at the other one, the attacker once its model has had time to arrive; the
// slash's clip hits its target about 0.32 s after the cast, before anyone falls.
struct Fight {
    int board;
    std::uint32_t lastFrame;
    bool attackerFalls;
    std::uint8_t result;
};
const Fight fights[] = {{0, 30, true, 1}, {2, 34, false, 2}, {4, 38, true, 1}, {6, 45, false, 2}};
constexpr std::uint32_t SlashSkill = 7;

protoMsg::ReplayData framesOf(const Fight& f) {
    const int a = f.board + 1;
    FrameList frames = {
        {0, {createAction(front(a), 100, 50, 2), createAction(back(a), 100, 51, 2)}},
        {3, {jumpAction(front(f.board), 30, 40), jumpAction(front(a), 50, 41)}},
        {5, {castSkillAction(front(f.board), SlashSkill, front(a), 41)}},
        {7, {changePropAction(back(f.board), 1, 100, 60), addBuffAction(front(a), 900)}},
        {15,
         {beHitAction(front(a), front(f.board), SlashSkill),
          castSkillAction(front(a), SlashSkill, front(f.board), 40)}},
        {25, {beHitAction(front(f.board), front(a), SlashSkill)}},
    };
    if (f.attackerFalls) frames.push_back({f.lastFrame, {dieAction(front(a)), dieAction(back(a))}});
    else frames.push_back({f.lastFrame, {dieAction(back(f.board))}});
    return replayData(f.board, frames);
}

// The hot-update service: the version file and the one script patch archive of that version.
//   GET /patch/version.json  {"version": "2.0.1", "archive": "lua-2.0.1.zip", "md5": "...", "size": N}
//   GET /patch/<archive>     the archive (byte ranges as cpp-httplib serves them)
class PatchService {
public:
    static constexpr const char* Version = "2.0.1";

    // Serves nothing but 404 when the archive cannot be read.
    PatchService(const std::string& folder, const testsupport::SelfSignedCert& tls)
        : server_(std::make_unique<httplib::SSLServer>(tls.cert.get(), tls.key.get())) {
        archiveName_ = std::string("lua-") + Version + ".zip";
        std::ifstream in(folder + "/" + archiveName_, std::ios::binary);
        archive_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        ok_ = in.good() || (in.eof() && !archive_.empty());
        server_->Get("/patch/version.json", [this](const httplib::Request&, httplib::Response& res) {
            count(versionAsked_);
            if (!ok_) {
                res.status = 404;
                return;
            }
            const nlohmann::json v = {
                {"version", Version}, {"archive", archiveName_}, {"md5", md5()}, {"size", archive_.size()}};
            res.set_content(v.dump(), "application/json");
        });
        server_->Get("/patch/" + archiveName_, [this](const httplib::Request&, httplib::Response& res) {
            count(archiveSent_);
            if (!ok_) {
                res.status = 404;
                return;
            }
            res.set_content(archive_, "application/zip");
        });
        port_ = server_->bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_->listen_after_bind(); });
        while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~PatchService() {
        server_->stop();
        thread_.join();
    }
    bool ok() const { return ok_; }
    std::string url() const { return "https://127.0.0.1:" + std::to_string(port_) + "/patch/"; }
    // Requests served since the last call: the version file's and the archive's.
    std::pair<int, int> takeCounts() {
        std::lock_guard lock(mu_);
        return {std::exchange(versionAsked_, 0), std::exchange(archiveSent_, 0)};
    }

private:
    void count(int& n) {
        std::lock_guard lock(mu_);
        ++n;
    }
    std::string md5() const {
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int len = 0;
        EVP_Digest(archive_.data(), archive_.size(), digest, &len, EVP_md5(), nullptr);
        std::string hex;
        for (unsigned int i = 0; i < len; ++i) hex += fmtHex(digest[i]);
        return hex;
    }
    static std::string fmtHex(unsigned char b) {
        const char* d = "0123456789abcdef";
        return {d[b >> 4], d[b & 15]};
    }

    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
    std::string archiveName_;
    std::string archive_;
    bool ok_ = false;
    std::mutex mu_;
    int versionAsked_ = 0, archiveSent_ = 0;
};

std::string randomToken() {
    std::random_device rd;
    std::string t;
    for (int i = 0; i < 16; ++i) t += "0123456789abcdef"[rd() % 16];
    return t;
}

// The room server's side of one gateway connection, one step per poll of the main loop: each
// verified connection gets a session of its own, as a room server serves a room.
class Session {
public:
    Session(GatewayPeer& gateway, int connection, Misbehave mode)
        : gateway_(gateway), connection_(connection), mode_(mode) {}

    void step(const std::vector<GatewayPeer::Frame>& frames) {
        if (state_ == State::Waiting) start();
        if (state_ == State::InSpace && readyCalled(frames)) playRound();
        if (state_ == State::Fought && Clock::now() >= resultsAt_) sendResults();
    }
    bool outcomeSent() const { return state_ == State::Done; }

private:
    enum class State { Waiting, InSpace, Fought, Done, Gone };

    void say(const std::string& line) const {
        ::say(connection_ == 0 ? line : "connection " + std::to_string(connection_ + 1) + ": " + line);
    }
    void send(int msgId, const Bytes& body) { gateway_.sendFrameTo(connection_, msgId, body); }
    void call(std::uint64_t id, const std::string& method, const Bytes& args) {
        send(RPCMsgID, rpcBody(id, method, args));
    }

    void start() {
        if (mode_ == Misbehave::Garbage) {
            // A length beyond the largest packet, then noise.
            Bytes bytes{0xFF, 0xFF, 0xFF, 0x00, static_cast<std::uint8_t>(RPCMsgID), 0x00};
            for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<std::uint8_t>(noise_()));
            gateway_.sendBytesTo(connection_, bytes);
            say("sent a misframed packet");
            state_ = State::Gone;
            return;
        }
        send(SyncMsgID, idMapBody({{ReplayDataID, "ReplayData"}, {CheckerBoardInfoID, "CheckerBoardInfo"}}));
        send(MainEntityGenerateID, mainEntityGenerateBody(MainID, playerProps(0)));
        send(EnterSpaceMsgID, enterSpaceBody(500, SampleMapID, 1000));
        std::vector<Bytes> chunks;
        for (int b = 0; b < 8; ++b) chunks.push_back(chunk(1, enterAOIBody(playerOn(b), "Player", playerProps(b))));
        send(EntityAOISMsgID, entityAOISBody(chunks));
        state_ = State::InSpace;
    }

    // The client's entity call on this connection: srvType, entity id, method name, argument block.
    bool readyCalled(const std::vector<GatewayPeer::Frame>& frames) {
        for (; framesSeen_ < frames.size(); ++framesSeen_) {
            const auto& f = frames[framesSeen_];
            if (f.connection != connection_ || f.msgId != RPCMsgID || f.body.size() < 11) continue;
            const std::size_t len = f.body[9] | (f.body[10] << 8);
            if (f.body.size() >= 11 + len &&
                std::string(f.body.begin() + 11, f.body.begin() + 11 + static_cast<long>(len)) == ReadyMethod)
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
                const Bytes frame =
                    GatewayPeer::encodeFrame(RPCMsgID, rpcBody(MainID, "MatchData", args), false, false);
                gateway_.sendBytesTo(connection_,
                                     Bytes(frame.begin(), frame.begin() + static_cast<long>(frame.size() / 2)));
                // Give the half frame time to leave before the close.
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                gateway_.stopAccepting();
                gateway_.closeConnection(connection_);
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
        for (const auto& f : fights)
            call(playerOn(f.board), "BattleResult", Args().u8(static_cast<std::uint8_t>(f.board)).u8(f.result));
        say("sent the battle results");
        state_ = State::Done;
    }

    GatewayPeer& gateway_;
    int connection_;
    Misbehave mode_;
    State state_ = State::Waiting;
    std::size_t framesSeen_ = 0;
    Clock::time_point resultsAt_;
    std::mt19937 noise_{21};
};

// The login service's and the gateway's lines, and a session per verified connection.
class Room {
public:
    Room(GatewayPeer& gateway, testsupport::LoginServer& login, Misbehave mode, std::uint64_t uid, std::string token)
        : gateway_(gateway), login_(login), mode_(mode), uid_(uid), token_(std::move(token)) {}

    void step() {
        const auto logins = login_.requests();
        for (; loginsSeen_ < logins.size(); ++loginsSeen_) say(loginOf(logins[loginsSeen_].body));
        if (const int away = gateway_.turnedAway(); away > turnedAway_) {
            turnedAway_ = away;
            say("turned a connection away");
        }
        // The frames are read before the requests: a ready call counted here has its session.
        const auto frames = gateway_.frames();
        const auto verified = gateway_.vertifyRequests();
        for (; verifiedSeen_ < verified.size(); ++verifiedSeen_) {
            const auto& req = verified[verifiedSeen_];
            if (req.uid != uid_ || req.token != token_) continue;
            sessions_.emplace_back(gateway_, req.connection, mode_);
        }
        for (auto& s : sessions_) s.step(frames);
    }
    int outcomes() const {
        int n = 0;
        for (const auto& s : sessions_) n += s.outcomeSent();
        return n;
    }

private:
    // Whose login it is; the password itself is never shown.
    static std::string loginOf(const std::string& body) {
        const auto json = nlohmann::json::parse(body, nullptr, false);
        const auto text = [&](const char* key) {
            return json.is_object() && json.contains(key) && json[key].is_string() ? json[key].get<std::string>() : "";
        };
        return text("User") == SampleUser && text("Password") == SamplePassword ? "login with the sample account"
                                                                                : "login with another account";
    }

    GatewayPeer& gateway_;
    testsupport::LoginServer& login_;
    Misbehave mode_;
    std::uint64_t uid_;
    std::string token_;
    std::deque<Session> sessions_;
    std::size_t verifiedSeen_ = 0;
    std::size_t loginsSeen_ = 0;
    int turnedAway_ = 0;
};

struct Options {
    Misbehave mode = Misbehave::None;
    double timeLimit = 120;
    int connections = -1;  // all
    int clients = 1;
    std::string patchDir = CHESS_SAMPLE_PATCH_DIR;
    std::vector<std::string> client;
};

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

// Exit codes of a usage error and of a client that ended before the round's outcome.
constexpr int UsageError = 2, NoOutcome = 1;

std::optional<Options> parse(int argc, char** argv, int& code) {
    Options o;
    CLI::App cli{
        "chess-sample-server: a login service and a game gateway on 127.0.0.1 (ports chosen at start) that\n"
        "play one round with the client command they run. The client gets the login URL in\n"
        "CHESS_SAMPLE_LOGIN_URL, the hot-update service's in CHESS_SAMPLE_PATCH_URL (a version file\n"
        "and one script patch archive) and --trust-cert FILE: both speak https with a certificate\n"
        "made at start for 127.0.0.1 and localhost, whose key stays in memory and which the client\n"
        "trusts through that file (in a private temporary folder, removed at the end). Each\n"
        "verified gateway connection is served a session of its own: the main entity, the space\n"
        "(map 12), seven other players, then, after the client's entity call \"SampleReady\", the\n"
        "round: four pairings, each board's fight, the finish and the results.\n\n"
        "Exit code: the client's, or 1 when a client ended with 0 before its round's outcome\n"
        "(not with --misbehave, where there is none); 2 for a usage error; 124 at the time limit;\n"
        "128 + the signal on SIGINT or SIGTERM, which stop the clients first.",
        "chess-sample-server"};
    std::string misbehave;
    cli.add_option("--misbehave", misbehave,
                   "close-mid-frame: send half of the first fight's frame, then close and stop listening;\n"
                   "garbage: answer each verified connection with a misframed packet and seeded noise")
        ->check(CLI::IsMember({"close-mid-frame", "garbage"}))
        ->type_name("MODE");
    cli.add_option("--connections", o.connections,
                   "serve only the first N gateway connections (1 to 1000000); later ones are closed at once "
                   "in an orderly way (default: all)")
        ->check(CLI::Range(1, 1000000))
        ->type_name("N");
    cli.add_option("--clients", o.clients,
                   "start the client command N times (1 to 32), all at once; with N > 1 each gets\n"
                   "--writable W/client-I (I = 1..N), W being the command's own --writable folder or a\n"
                   "temporary one removed at the end (default 1: the command runs as given)")
        ->check(CLI::Range(1, 32))
        ->type_name("N");
    cli.add_option("--time-limit", o.timeLimit, "stop the clients after S seconds (above 0, up to 86400; default 120)")
        ->check(CLI::Range(1e-3, 86400.0))
        ->type_name("S");
    cli.add_option("--patch-dir", o.patchDir,
                   std::string("folder holding the script patch archive lua-") + PatchService::Version +
                       ".zip that the hot-update service offers (default: the build's)")
        ->check(CLI::ExistingDirectory)
        ->type_name("DIR");
    cli.add_option("command", o.client, "the client command line, after --")
        ->required()
        ->type_name("CLIENT-COMMAND...");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        const int r = cli.exit(e);
        code = r == 0 ? 0 : UsageError;
        return std::nullopt;
    }
    if (misbehave == "close-mid-frame") o.mode = Misbehave::CloseMidFrame;
    if (misbehave == "garbage") o.mode = Misbehave::Garbage;
    return o;
}

// The command line of client i (1-based) of n: with n > 1, its own writable folder below base.
std::vector<std::string> clientArgs(const Options& o, int i, const std::string& base, const std::string& trustCert) {
    std::vector<std::string> args;
    const auto& c = o.client;
    for (std::size_t k = 0; k < c.size(); ++k) {
        if (o.clients > 1 && c[k] == "--writable" && k + 1 < c.size()) {
            ++k;
            continue;
        }
        if (o.clients > 1 && c[k].rfind("--writable=", 0) == 0) continue;
        args.push_back(c[k]);
    }
    if (o.clients > 1) {
        args.emplace_back("--writable");
        args.push_back(base + "/client-" + std::to_string(i));
    }
    args.emplace_back("--trust-cert");
    args.push_back(trustCert);
    return args;
}

// The command's own --writable folder, if it names one.
std::string writableOf(const std::vector<std::string>& c) {
    for (std::size_t k = 0; k < c.size(); ++k) {
        if (c[k] == "--writable" && k + 1 < c.size()) return c[k + 1];
        if (c[k].rfind("--writable=", 0) == 0) return c[k].substr(11);
    }
    return {};
}

std::optional<pid_t> spawn(std::vector<std::string> args, const std::string& loginUrl, const std::string& patchUrl) {
    std::vector<char*> argvClient;
    for (auto& a : args) argvClient.push_back(a.data());
    argvClient.push_back(nullptr);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "CHESS_SAMPLE_LOGIN_URL=", 23) != 0 &&
            std::strncmp(*e, "CHESS_SAMPLE_PATCH_URL=", 23) != 0)
            env.emplace_back(*e);
    env.push_back("CHESS_SAMPLE_LOGIN_URL=" + loginUrl);
    env.push_back("CHESS_SAMPLE_PATCH_URL=" + patchUrl);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    if (const int err = posix_spawnp(&pid, argvClient[0], nullptr, nullptr, argvClient.data(), envp.data())) {
        say("cannot start " + args[0] + ": " + std::strerror(err));
        return std::nullopt;
    }
    return pid;
}

// The certificate of the login and the hot-update service, and the private folder that hands it
// to the clients (the key is never written); the folder goes with it.
struct ServerTls {
    testsupport::SelfSignedCert cert;
    std::string folder, certFile;
    ServerTls() = default;
    ServerTls(const ServerTls&) = delete;
    ServerTls& operator=(const ServerTls&) = delete;
    ~ServerTls() {
        std::error_code ec;
        if (!folder.empty()) std::filesystem::remove_all(folder, ec);
    }
};

std::unique_ptr<ServerTls> makeTls() {
    auto tls = std::make_unique<ServerTls>();
    try {
        tls->cert = testsupport::makeSelfSignedCert({"127.0.0.1", "localhost"});
    } catch (const std::exception& e) {
        say(std::string("cannot make the certificate: ") + e.what());
        return nullptr;
    }
    std::string tmpl = (std::filesystem::temp_directory_path() / "chess-sample-server-tls.XXXXXX").string();
    if (!mkdtemp(tmpl.data())) {
        say(std::string("cannot make a folder for the certificate: ") + std::strerror(errno));
        return nullptr;
    }
    tls->folder = tmpl;
    tls->certFile = tls->folder + "/sample-server.pem";
    if (!tls->cert.writeCert(tls->certFile)) {
        say("cannot write the certificate to " + tls->certFile);
        return nullptr;
    }
    return tls;
}

}  // namespace

int main(int argc, char** argv) {
    int usage = 0;
    const auto options = parse(argc, argv, usage);
    if (!options) return usage;
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);

    // With several clients, a writable folder of its own for each.
    std::string base = writableOf(options->client);
    bool removeBase = false;
    if (options->clients > 1 && base.empty()) {
        char tmpl[] = "/tmp/chess-sample-server.XXXXXX";
        if (!mkdtemp(tmpl)) {
            say(std::string("cannot make a temporary folder: ") + std::strerror(errno));
            return 1;
        }
        base = tmpl;
        removeBase = true;
    }

    const auto tls = makeTls();
    if (!tls) return 1;
    int code = 0;
    {
        testsupport::LoginServer login(&tls->cert);
        GatewayPeer gateway;
        const std::string token = randomToken();
        gateway.expectToken(SampleUID, token);
        if (options->connections > 0) gateway.serveConnections(options->connections);
        login.reply(200, "{\"UID\":" + std::to_string(SampleUID) + ",\"Token\":\"" + token + "\",\"LobbyAddr\":\"" +
                             gateway.address() + "\",\"Result\":0,\"ResultMsg\":\"\",\"HB\":false}");
        PatchService patches(options->patchDir, tls->cert);
        if (!patches.ok()) say("no patch archive in " + options->patchDir + ": the hot-update service answers 404");
        say("login on " + login.url() + ", gateway on " + gateway.address() + ", patches on " + patches.url());

        std::vector<pid_t> running;
        for (int i = 1; i <= options->clients; ++i) {
            const auto pid = spawn(clientArgs(*options, i, base, tls->certFile), login.url(), patches.url());
            if (!pid) {
                code = 127;
                break;
            }
            running.push_back(*pid);
        }

        Room room(gateway, login, options->mode, SampleUID, token);
        const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                 std::chrono::duration<double>(options->timeLimit));
        int endedWithZero = 0;
        const auto stopAll = [&] {
            for (pid_t pid : running) stopClient(pid);
            running.clear();
        };
        while (!running.empty()) {
            for (auto it = running.begin(); it != running.end();) {
                int status = 0;
                if (waitpid(*it, &status, WNOHANG) != *it) {
                    ++it;
                    continue;
                }
                const int c = exitCodeOf(status);
                say(options->clients == 1 ? "the client exited with " + std::to_string(c)
                                          : "a client exited with " + std::to_string(c));
                if (c != 0 && code == 0) code = c;
                endedWithZero += c == 0;
                it = running.erase(it);
            }
            if (running.empty()) break;
            if (const int sig = g_signal.load()) {
                say(std::string("stopping the client") + (running.size() > 1 ? "s" : "") + " on " +
                    (sig == SIGINT ? "SIGINT" : "SIGTERM"));
                stopAll();
                code = 128 + sig;
                break;
            }
            if (Clock::now() >= deadline) {
                say("time limit reached: stopping the client" + std::string(running.size() > 1 ? "s" : ""));
                stopAll();
                code = 124;
                break;
            }
            room.step();
            const auto [versions, archives] = patches.takeCounts();
            for (int k = 0; k < versions; ++k) say("patch: sent the version file");
            for (int k = 0; k < archives; ++k)
                say(std::string("patch: sent the patch archive of ") + PatchService::Version);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // A client that quit with 0 without its outcome did not play the round.
        if (code == 0 && options->mode == Misbehave::None && room.outcomes() < endedWithZero) {
            say(options->clients == 1
                    ? "the client ended before the round's outcome"
                    : std::to_string(endedWithZero - room.outcomes()) + " clients ended before the round's outcome");
            code = NoOutcome;
        }
    }  // the peers stop here
    if (removeBase) {
        std::error_code ec;
        std::filesystem::remove_all(base, ec);
    }
    return code;
}
