// Patch workers against the command-line tools that do the same job:
// - Download: WiseDownload fetching a 64 MiB file from loopback nginx into a fresh file, against
//   `curl -s -o` fetching the same URL into a fresh file in the same folder. Both speak HTTP/1.1
//   to the same server and write every byte to disk; each is timed from start to the file being
//   closed, curl's process start included (a few milliseconds, under 5% of a run here).
// - MD5: MD5Code::GetMD5HashFromFile of a 64 MiB file against `openssl md5` of the same file,
//   both reading it from the page cache (warmed first) through OpenSSL's MD5, the tool's
//   process start included.
// "ratio" is ours / tool's over all iterations; the manual time is ours.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "foundation/tdebug.h"
#include "patches/md5_code.h"
#include "patches/wise_download.h"
#include "platform/engine/application.h"
#include "platform/engine/world.h"
#include "support/archive_files.h"
#include "support/nginx_server.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::size_t kSize = 64u << 20;

std::string content() {
    std::string s(kSize, '\0');
    std::mt19937_64 rng(7);
    for (std::size_t i = 0; i + 8 <= s.size(); i += 8) {
        auto v = rng();
        std::memcpy(&s[i], &v, 8);
    }
    return s;
}

double run(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    auto start = Clock::now();
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    posix_spawn_file_actions_destroy(&fa);
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_Download64MiB(benchmark::State& state) {
    if (!testsupport::NginxServer::available()) {
        state.SkipWithError("nginx is not installed");
        return;
    }
    testsupport::NginxServer nginx;
    nginx.put("big.bin", content());
    test_support::ScratchDir writable;
    engine::World world;
    engine::Application::setPaths(writable.str(), writable.str());
    Patches::WiseDownload::AllowPlainHttp = true;
    TDebug::initTDebugMode(DebugMode::error);
    const std::string target = writable / "big.bin", url = nginx.url("/big.bin");
    double ours = 0, tool = 0;
    for (auto _ : state) {
        std::filesystem::remove(target);
        auto start = Clock::now();
        {
            Patches::WiseDownload task(url, target);
            task.join();
            if (task.isError()) state.SkipWithError("download failed");
        }
        double t = std::chrono::duration<double>(Clock::now() - start).count();
        ours += t;
        state.SetIterationTime(t);
        std::filesystem::remove(target);
        tool += run({"curl", "-s", "-o", target, url});
    }
    state.counters["ratio"] = tool > 0 ? ours / tool : 0;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSize));
}
BENCHMARK(BM_Download64MiB)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_Md5Of64MiB(benchmark::State& state) {
    test_support::ScratchDir dir;
    dir.write("big.bin", content());
    const std::string path = dir / "big.bin";
    Patches::MD5Code::GetMD5HashFromFile(path);  // warm the page cache
    double ours = 0, tool = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        benchmark::DoNotOptimize(Patches::MD5Code::GetMD5HashFromFile(path));
        double t = std::chrono::duration<double>(Clock::now() - start).count();
        ours += t;
        state.SetIterationTime(t);
        tool += run({"openssl", "md5", path});
    }
    state.counters["ratio"] = tool > 0 ? ours / tool : 0;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSize));
}
BENCHMARK(BM_Md5Of64MiB)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
