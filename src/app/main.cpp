// chess-client: creates the first scene with Main and runs the frame loop at 30 steps a second
// until the given time or frame count is over, or SIGINT/SIGTERM arrives; then shuts down.
#include <CLI/CLI.hpp>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "net/gateway/belun_www.h"
#include "startup/game.h"
#include "startup/first_scene.h"
#include "resources/resource_manager.h"
#include "platform/engine/application.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/world.h"

namespace {

std::atomic<bool> g_stop{false};

void onSignal(int) {
    g_stop.store(true);
    engine::Application::requestStop();  // also ends a script that is running now
}

std::string defaultWritable() {
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/chess-client";
    if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/chess-client";
    return (std::filesystem::temp_directory_path() / "chess-client").string();
}

engine::SystemLanguage languageFromLocale() {
    const char* v = std::getenv("LC_ALL");
    if (!v || !*v) v = std::getenv("LC_MESSAGES");
    if (!v || !*v) v = std::getenv("LANG");
    std::string l = v ? v : "";
    using L = engine::SystemLanguage;
    auto is = [&](const char* p) { return l.rfind(p, 0) == 0; };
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
    if (l.empty() || is("C") || is("POSIX") || is("en")) return L::English;
    return L::Unknown;
}

int systemMemoryMB() {
    long pages = sysconf(_SC_PHYS_PAGES), size = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || size <= 0) return 0;
    return static_cast<int>(static_cast<long long>(pages) * size / (1024 * 1024));
}

int run(const std::string& install, const std::string& writable, double seconds, long long frames) {
    engine::World world;
    engine::Application::setPaths(install, writable);
    auto& app = engine::Application::state();
    app.systemMemoryMB = systemMemoryMB();
    app.language = languageFromLocale();
    world.setSettings(std::make_unique<engine::SettingsStore>(writable + "/settings.json"));
    engine::Log::info("chess-client: install folder " + install + ", writable folder " + writable);

    // The scene switchers clear the map by loading this built-in empty scene.
    engine::SceneManager::addBuiltInScene("Empty");
    Startup::buildFirstScene(world, install);

    using Clock = std::chrono::steady_clock;
    constexpr double kStep = 1.0 / 30;
    const auto begin = Clock::now();
    auto last = begin;
    auto next = begin;
    long long count = 0;
    std::string reason = "time is over";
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
            auto now = Clock::now();
            if (std::chrono::duration<double>(now - begin).count() >= seconds) break;
            world.step(std::chrono::duration<double>(now - last).count());
            last = now;
            next += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kStep));
            if (next < Clock::now()) next = Clock::now();
            std::this_thread::sleep_until(next);
        }
        if (++count == 1)
            engine::Log::info("chess-client: started, " + std::to_string(world.objects().size()) + " scene objects");
    }

    engine::Log::info("chess-client: stopping after " + std::to_string(count) + " frames (" + reason + ")");
    engine::Application::notifyQuitting();
    VantorSingleton<Game>::terminate();
    try {
        engine::Settings::save();
    } catch (const std::exception& e) {
        engine::Log::error(std::string("settings not saved: ") + e.what());
    }
    engine::Log::info("chess-client: stopped");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"chess-client: the auto-chess client on its headless engine stand-in"};
    std::string install = CHESS_SAMPLES_DIR;
    std::string writable;
    double seconds = 3;
    long long frames = -1;
    bool allowPlainHttp = false;
    cli.add_option("--install", install, "read-only content folder (default: the bundled samples)")
        ->check(CLI::ExistingDirectory);
    cli.add_option("--writable", writable, "writable data folder (default: $XDG_DATA_HOME/chess-client)");
    auto* s = cli.add_option("--seconds", seconds, "run this long on the wall clock (default 3)")
                  ->check(CLI::NonNegativeNumber);
    cli.add_option("--frames", frames, "run this many frames of 1/30 s, without waiting")
        ->check(CLI::NonNegativeNumber)
        ->excludes(s);
    cli.add_flag("--allow-plain-http", allowPlainHttp,
                 "let the login go over plain http (local development on loopback; off by default)");
    CLI11_PARSE(cli, argc, argv);
    Morvek::BelunWWW::AllowPlainHttp = allowPlainHttp;

    if (writable.empty()) writable = defaultWritable();
    std::error_code ec;
    std::filesystem::create_directories(writable, ec);
    if (ec) {
        engine::Log::error("cannot create the writable folder " + writable + ": " + ec.message());
        return 1;
    }
    install = std::filesystem::absolute(install).lexically_normal().string();
    writable = std::filesystem::absolute(writable).lexically_normal().string();
    while (install.size() > 1 && install.back() == '/') install.pop_back();
    while (writable.size() > 1 && writable.back() == '/') writable.pop_back();

    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);

    try {
        return run(install, writable, seconds, frames);
    } catch (const std::exception& e) {
        engine::Log::error(std::string("chess-client: ") + e.what());
        return 1;
    }
}
