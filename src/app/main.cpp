// chess-client: creates the first scene with Main and runs the frame loop at 30 steps a second
// until the given time or frame count is over, a script quits, or SIGINT/SIGTERM arrives; then
// shuts down. Exit status: the code of the script's quit (0 otherwise), 1 when it cannot start or
// fails, 2 for a usage error.
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include <CLI/CLI.hpp>
#include <unistd.h>

#include "patches/wise_download.h"
#include "platform/engine/application.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/world.h"
#include "platform/web/plain_http.h"
#include "platform/web/trusted_ca.h"
#include "startup/first_scene.h"
#include "startup/game.h"

namespace {

// Set by the signal handler and polled at the top of the frame loop; a signal can arrive at any
// point, so the orderly shutdown is left to run.
std::atomic<bool> g_stop{false};

void onSignal(int) {
    g_stop.store(true);
    engine::Application::requestStop();  // also ends a script that is running now
}

constexpr int kUsageError = 2;
// The validators' messages, their range labels and the help texts repeat both limits as plain
// text, so a changed limit must be changed there too. 86400 s * 30 = 2592000 frames.
constexpr double kMaxSeconds = 86400;
constexpr long long kMaxFrames = 2592000;  // a day at 30 frames a second

namespace fs = std::filesystem;

// The bundled sample content, found from the executable: installed under the prefix's share
// folder, or in the build tree.
std::string defaultInstall() {
    // The error_code overloads report failure through ec instead of throwing, so an unreadable
    // link leads to the folder fixed at build time.
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return CHESS_SAMPLES_DIR;
    const fs::path dir = exe.parent_path();
    // The installed layout is tried before the build tree, and the first folder that holds the
    // script manifest wins.
    for (const char* rel : {CHESS_INSTALLED_CONTENT, CHESS_BUILD_CONTENT}) {
        const fs::path p = (dir / rel).lexically_normal();
        if (fs::is_regular_file(p / "lua" / "lua", ec)) return p.string();
    }
    // Neither candidate has a manifest. The installed location is returned all the same, so that
    // installProblem can refuse it and the error names a path.
    return (dir / CHESS_INSTALLED_CONTENT).lexically_normal().string();
}

// The reason the folder cannot be played, or "" when it holds the script manifest.
std::string installProblem(const std::string& install) {
    // The tests go from general to specific, because a missing folder would fail the later ones
    // too and get a misleading reason.
    std::error_code ec;
    if (!fs::exists(install, ec)) return "does not exist";
    if (!fs::is_directory(install, ec)) return "is not a folder";
    if (!fs::is_regular_file(fs::path(install) / "lua" / "lua", ec))
        return "holds no content to play (no script manifest lua/lua)";
    return "";
}

// Validators that name the range, and say "not a number" for text.
CLI::Validator secondsRange() {
    // CLI11 takes an empty result as accepted and any other text as the error to show.
    return CLI::Validator(
        [](std::string& text) -> std::string {
            char* end = nullptr;
            const double v = std::strtod(text.c_str(), &end);
            // The number must use up the whole text, so "3s" is refused. "nan" parses in full and
            // needs its own test, while "inf" parses and then fails the range test.
            if (text.empty() || end != text.c_str() + text.size() || std::isnan(v))
                return "\"" + text + "\" is not a number (seconds from 0 to 86400)";
            if (!(v >= 0 && v <= kMaxSeconds)) return text + " is out of range (seconds from 0 to 86400)";
            return "";
        },
        "0..86400");
}

CLI::Validator framesRange() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            // strtoll sets errno on overflow but does not clear it on success, so a value left
            // from earlier would look like a range error.
            errno = 0;
            char* end = nullptr;
            const long long v = std::strtoll(text.c_str(), &end, 10);
            if (text.empty() || end != text.c_str() + text.size()) {
                // A second parse as a real number only chooses the message: "1.5" is "not a whole
                // number", "abc" is "not a number".
                std::strtod(text.c_str(), &end);
                if (!text.empty() && end == text.c_str() + text.size())
                    return text + " is not a whole number (frames from 0 to 2592000)";
                return "\"" + text + "\" is not a number (frames from 0 to 2592000)";
            }
            if (errno == ERANGE || v < 0 || v > kMaxFrames) return text + " is out of range (frames from 0 to 2592000)";
            return "";
        },
        "0..2592000");
}

// A variable that is set but empty counts as unset, otherwise the result would be a path directly
// below the root.
std::string defaultWritable() {
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/chess-client";
    if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/chess-client";
    return (std::filesystem::temp_directory_path() / "chess-client").string();
}

// The first non-empty variable decides, in the order in which POSIX ranks them for messages.
engine::SystemLanguage languageFromLocale() {
    const char* v = std::getenv("LC_ALL");
    if (!v || !*v) v = std::getenv("LC_MESSAGES");
    if (!v || !*v) v = std::getenv("LANG");
    std::string l = v ? v : "";
    using L = engine::SystemLanguage;
    // Prefix match, so the territory and encoding do not matter: "de_DE.UTF-8" is German.
    auto is = [&](const char* p) { return l.rfind(p, 0) == 0; };
    // Must come before the plain "zh" test, which would also match these two.
    if (is("zh_TW") || is("zh_HK")) return L::ChineseTraditional;
    if (is("zh")) return L::ChineseSimplified;
    if (is("fr")) return L::French;
    if (is("de")) return L::German;
    if (is("it")) return L::Italian;
    if (is("ja")) return L::Japanese;
    if (is("ko")) return L::Korean;
    if (is("ru")) return L::Russian;
    if (is("es")) return L::Spanish;
    if (is("hu")) return L::Hungarian;
    // No locale at all and the C locale, "C.UTF-8" included, count as English; a language not
    // listed, such as "pt_BR", is Unknown.
    if (l.empty() || is("C") || is("POSIX") || is("en")) return L::English;
    return L::Unknown;
}

// Gives 0 when the system does not tell. The product is computed as long long: 4194304 pages of
// 4096 bytes are 17179869184 bytes, more than 32 bits hold, and give 16384 MB.
int systemMemoryMB() {
    long pages = sysconf(_SC_PHYS_PAGES), size = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || size <= 0) return 0;
    return static_cast<int>(static_cast<long long>(pages) * size / (1024 * 1024));
}

int run(const std::string& install, const std::string& writable, double seconds, long long frames,
        bool allowPlainHttp) {
    // Declared first, so the world outlives the other locals and still exists during the whole
    // shutdown below. An exception from here on reaches main, which turns it into status 1.
    engine::World world;
    engine::web::allowPlainHttp(allowPlainHttp);
    engine::Application::setPaths(install, writable);
    auto& app = engine::Application::state();
    app.systemMemoryMB = systemMemoryMB();
    app.language = languageFromLocale();
    world.setSettings(std::make_unique<engine::SettingsStore>(writable + "/settings.json"));
    engine::Log::info("chess-client: install folder " + install + ", writable folder " + writable);

    // The scene switchers clear the map by loading this built-in empty scene.
    engine::SceneManager::addBuiltInScene("Empty");
    // The paths, language, settings and plain http choice are all set before this call, so
    // whatever the scene starts finds them in place.
    Startup::buildFirstScene(world, install);

    using Clock = std::chrono::steady_clock;
    constexpr double kStep = 1.0 / 30;
    const auto begin = Clock::now();
    auto last = begin;
    auto next = begin;
    long long count = 0;
    std::string reason = "time is over";
    // The stop tests come before the step, so --frames 0 runs no frame, and a quit requested in
    // the very last frame is still logged as the reason.
    while (true) {
        if (g_stop.load()) {
            reason = "signal";
            break;
        }
        if (engine::Application::quitRequested()) {
            reason = "quit requested";
            break;
        }
        if (frames >= 0) {
            if (count >= frames) {
                reason = "frames are over";
                break;
            }
            world.step(kStep);  // fixed steps: the same run every time
        } else {
            // Wall clock mode: each step gets the time measured since the previous one, so a slow
            // frame is followed by a longer step. The first step is close to zero.
            auto now = Clock::now();
            if (std::chrono::duration<double>(now - begin).count() >= seconds) break;
            world.step(std::chrono::duration<double>(now - last).count());
            last = now;
            // The deadline advances from the previous deadline and not from now, so small
            // oversleeps do not add up.
            next += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kStep));
            // After an overrun the deadline moves up to now, so missed frames are not made up in a
            // burst. If the first frame takes 100 ms, its deadline of 33 ms becomes 100 ms and the
            // sleep returns at once.
            if (next < Clock::now()) next = Clock::now();
            std::this_thread::sleep_until(next);
        }
        if (++count == 1)
            engine::Log::info("chess-client: started, " + std::to_string(world.objects().size()) + " scene objects");
    }

    engine::Log::info("chess-client: stopping after " + std::to_string(count) + " frames (" + reason + ")");
    // Order matters: the quit notice goes out while Game still exists, and settings are saved
    // after both steps, so that values stored during them are written too.
    engine::Application::notifyQuitting();
    VantorSingleton<Game>::terminate();
    // A failed save is only logged; it does not change the exit status.
    try {
        engine::Settings::save();
    } catch (const std::exception& e) {
        engine::Log::error(std::string("settings not saved: ") + e.what());
    }
    engine::Log::info("chess-client: stopped");
    // A run ended by time, frame count or signal gives 0, unless a quit was requested as well.
    return engine::Application::quitRequested() ? engine::Application::exitCode() : 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"chess-client " CHESS_VERSION ": the auto-chess client on its headless engine stand-in"};
    std::string install;
    std::string writable;
    double seconds = 3;
    // Negative means no frame count was given, which makes run follow the wall clock. The
    // validator refuses negative input, so only this default can select it.
    long long frames = -1;
    bool allowPlainHttp = false;
    std::string trustCert;
    cli.set_version_flag("--version", "chess-client " CHESS_VERSION);
    auto* installOption =
        cli.add_option("--install", install,
                       "read-only content folder (default: the bundled sample content beside the executable, "
                       "../share/chess-client when installed)")
            ->type_name("DIR");
    cli.add_option("--writable", writable,
                   "writable data folder (default: $XDG_DATA_HOME/chess-client, else "
                   "~/.local/share/chess-client, else chess-client in the temporary folder)")
        ->type_name("DIR");
    auto* s = cli.add_option("--seconds", seconds, "run this long on the wall clock, 0 to 86400 (default 3)")
                  ->type_name("SECONDS")
                  ->check(secondsRange());
    cli.add_option("--frames", frames, "run this many frames of 1/30 s without waiting, 0 to 2592000")
        ->type_name("N")
        ->check(framesRange())
        ->excludes(s);
    cli.add_option("--trust-cert", trustCert,
                   "verify https servers (the login and the patch downloads) against the certificates "
                   "of this PEM file instead of the system's; certificate and host name checks stay on "
                   "(chess-sample-server passes the certificate it makes at start)")
        ->type_name("FILE")
        ->check(CLI::Validator(CLI::ExistingFile).description(""));
    cli.add_flag("--allow-plain-http", allowPlainHttp,
                 "let the login and the patch downloads go over plain http (local development on "
                 "loopback; off by default)");
    cli.footer(
        "Environment:\n"
        "  CHESS_SAMPLE_LOGIN_URL  the login URL of the sample scripts (chess-sample-server sets it,\n"
        "                          an https one, with --trust-cert)\n"
        "  CHESS_SAMPLE_PATCH_URL  the hot-update service of the sample scripts (the same)\n"
        "  XDG_DATA_HOME, HOME     where the writable folder goes by default\n"
        "\n"
        "Exit status: 0 at the end of the run, the code a script passes to Application.Quit,\n"
        "1 when the client cannot start or fails, 2 for a usage error.\n");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // exit prints the help, version or error text. It returns 0 for --help and --version, and
        // every other CLI11 code is folded into 2.
        const int code = cli.exit(e);
        return code == 0 ? 0 : kUsageError;
    }
    if (!trustCert.empty()) engine::web::setProcessCaFile(std::filesystem::absolute(trustCert).string());

    // The option's count tells whether it was given, so the default never replaces a folder the
    // user named.
    if (installOption->count() == 0) install = defaultInstall();
    if (const std::string problem = installProblem(install); !problem.empty()) {
        engine::Log::error("chess-client: the install folder \"" + install + "\" " + problem);
        return 1;
    }
    if (writable.empty()) writable = defaultWritable();
    // A folder that already exists is not an error here.
    std::error_code ec;
    std::filesystem::create_directories(writable, ec);
    if (ec) {
        engine::Log::error("cannot create the writable folder " + writable + ": " + ec.message());
        return 1;
    }
    // run appends "/settings.json" to the writable path, so trailing slashes are dropped from
    // both, except for the root itself. Started in /home, "./data/" becomes "/home/data".
    install = std::filesystem::absolute(install).lexically_normal().string();
    writable = std::filesystem::absolute(writable).lexically_normal().string();
    while (install.size() > 1 && install.back() == '/') install.pop_back();
    while (writable.size() > 1 && writable.back() == '/') writable.pop_back();

    // Installed only now, so a signal during option parsing or the folder checks still ends the
    // process in the default way.
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);

    // Stays 1 when run throws.
    int code = 1;
    try {
        code = run(install, writable, seconds, frames, allowPlainHttp);
    } catch (const std::exception& e) {
        engine::Log::error(std::string("chess-client: ") + e.what());
    }
    // Reached after success and failure alike, when run has ended and its World is already
    // destroyed.
    Patches::WiseDownload::joinAbandoned();
    return code;
}
