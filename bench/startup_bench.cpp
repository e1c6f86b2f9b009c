// The client's start-up on the bundled sample content, four ways:
// - ColdFirstFrame: what chess-client does before its first frame is out, in a process that has
//   not done it before (a child forked before any start-up ran, so its code, lazily bound symbols,
//   statics and heap are as cold as the client's): a world, the first scene built from Main.unity
//   and one 1/30 s step (Main starts the game, the script host registers every script class and
//   runs the sample scripts). The child times that and exits; the fork is outside the timing.
// - FirstFrame: the same in-process, warm, repeated; the shutdown (quit notice, game singleton
//   ended, world freed) runs outside the timing, as it does after the run's last frame.
// - RegisterScriptClasses: a fresh script VM with every start-up registration bound, the part of
//   the first frame that the client logs as "Register lua type cost time".
// - ClientProcess: chess-client --frames 1 as a child process, from spawn to exit: the whole
//   start-up a user waits for, dynamic linking and shutdown included.
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "foundation/vantor_singleton.h"
#include "platform/engine/application.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/settings.h"
#include "platform/engine/world.h"
#include "platform/lua/vm.h"
#include "script/lua_binder.h"
#include "startup/first_scene.h"
#include "startup/game.h"
#include "startup/script_host.h"
#include "support/temp_dir.h"

extern char** environ;

namespace {

std::string writableFolder(const char* name) {
    static const testsupport::TempDir folder;  // the run's writable folders, removed at exit
    const auto dir = folder.path() / name;
    std::filesystem::create_directories(dir);
    return dir.string();
}

// One start-up up to its first frame done; the seconds it took.
double firstFrame(const std::string& writable) {
    engine::World world;
    const auto begin = std::chrono::steady_clock::now();
    engine::Application::setPaths(CHESS_BENCH_SAMPLES, writable);
    world.setSettings(std::make_unique<engine::SettingsStore>());
    engine::SceneManager::addBuiltInScene("Empty");
    Startup::buildFirstScene(world, CHESS_BENCH_SAMPLES);
    world.step(1.0 / 30);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    if (world.objects().empty()) throw std::runtime_error("the first scene is empty");
    return seconds;
}

// Registered first: the children must fork before any other benchmark starts threads.
void BM_ColdFirstFrame(benchmark::State& state) {
    const std::string writable = writableFolder("cold");
    for (auto _ : state) {
        int fds[2];
        if (pipe(fds) != 0) throw std::runtime_error("no pipe");
        const pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            engine::Log::Capture quiet;
            double seconds = -1;
            try {
                seconds = firstFrame(writable);
            } catch (...) {}
            (void)!write(fds[1], &seconds, sizeof seconds);
            _exit(0);  // the parent's state is not the child's to tear down
        }
        close(fds[1]);
        double seconds = -1;
        const bool got = read(fds[0], &seconds, sizeof seconds) == static_cast<ssize_t>(sizeof seconds);
        close(fds[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        if (!got || seconds < 0) throw std::runtime_error("the child's first frame failed");
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_ColdFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(5);

void BM_FirstFrame(benchmark::State& state) {
    const std::string writable = writableFolder("first-frame");
    engine::Log::Capture quiet;  // the run's log lines stay out of the report
    for (auto _ : state) {
        {
            engine::World world;
            engine::Application::setPaths(CHESS_BENCH_SAMPLES, writable);
            world.setSettings(std::make_unique<engine::SettingsStore>());
            engine::SceneManager::addBuiltInScene("Empty");
            Startup::buildFirstScene(world, CHESS_BENCH_SAMPLES);
            world.step(1.0 / 30);
            state.PauseTiming();
            if (world.objects().empty()) throw std::runtime_error("the first scene is empty");
            engine::Application::notifyQuitting();
            VantorSingleton<Game>::terminate();
            quiet.clear();
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstFrame)->Unit(benchmark::kMillisecond)->Repetitions(5);

void BM_RegisterScriptClasses(benchmark::State& state) {
    engine::World world;  // the registrations live in the current world
    LuaBinder::setRegistrations(Startup::scriptRegistrations());
    engine::Log::Capture quiet;
    for (auto _ : state) {
        lua::Vm vm;
        LuaBinder::Bind(vm);
        state.PauseTiming();
        quiet.clear();
        state.ResumeTiming();
    }
    LuaBinder::setRegistrations({});
}
BENCHMARK(BM_RegisterScriptClasses)->Unit(benchmark::kMillisecond)->Repetitions(5);

void BM_ClientProcess(benchmark::State& state) {
    const std::string writable = writableFolder("process");
    std::string exe = CHESS_BENCH_CLIENT;
    std::string frames = "--frames", one = "1", flag = "--writable";
    char* argv[] = {exe.data(), frames.data(), one.data(), flag.data(), const_cast<char*>(writable.c_str()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    for (auto _ : state) {
        pid_t pid = 0;
        if (posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv, environ) != 0)
            throw std::runtime_error("chess-client not started");
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error("chess-client failed");
    }
    posix_spawn_file_actions_destroy(&actions);
}
BENCHMARK(BM_ClientProcess)->Unit(benchmark::kMillisecond)->Repetitions(5);

}  // namespace
