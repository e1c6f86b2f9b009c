// Patch workers against what a skilled user would write in-process for the same job:
// - Download: WiseDownload fetching a 64 MiB file from loopback nginx into a fresh file, against
//   a libcurl easy handle fetching the same URL into a fresh FILE* (curl's default fwrite sink)
//   in the same folder. Both speak HTTP/1.1 without reuse to the same server, make and free
//   their curl handle inside the timing and end with the file closed; ours also starts and joins
//   its worker thread and writes each 8192-byte block straight to the file, as the resume needs.
// - MD5: MD5Code::GetMD5HashFromFile of a 64 MiB file against OpenSSL's EVP MD5 over the same
//   64 KiB read(2) calls on the same file, both from the page cache (warmed first), opening and
//   closing the file inside the timing.
// Ours and the baseline alternate within each iteration; the manual time is ours, "ratio" is
// ours / baseline over the iteration. Repetitions give median, min and max of each.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <fcntl.h>
#include <openssl/evp.h>
#include <unistd.h>

#include "foundation/tdebug.h"
#include "patches/md5_code.h"
#include "patches/wise_download.h"
#include "platform/engine/application.h"
#include "platform/engine/world.h"
#include "platform/web/plain_http.h"
#include "support/nginx_server.h"
#include "support/temp_dir.h"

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

double seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

bool curlToFile(const std::string& url, const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    CURL* curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(curl, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, f);
    CURLcode rc = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    return std::fclose(f) == 0 && rc == CURLE_OK;
}

std::string opensslMd5(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    EVP_DigestInit_ex(ctx, EVP_md5(), nullptr);
    std::vector<unsigned char> buf(64 * 1024);
    for (ssize_t n; (n = ::read(fd, buf.data(), buf.size())) > 0;)
        EVP_DigestUpdate(ctx, buf.data(), static_cast<std::size_t>(n));
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    EVP_DigestFinal_ex(ctx, md, &len);
    EVP_MD_CTX_free(ctx);
    ::close(fd);
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < len; ++i) out += {hex[md[i] >> 4], hex[md[i] & 15]};
    return out;
}

void BM_Download64MiB(benchmark::State& state) {
    if (!testsupport::NginxServer::available()) {
        state.SkipWithError("nginx is not installed");
        return;
    }
    testsupport::NginxServer nginx;
    nginx.put("big.bin", content());
    testsupport::TempDir writable;
    engine::World world;
    engine::Application::setPaths(writable.str(), writable.str());
    engine::web::allowPlainHttp(true);
    TDebug::initTDebugMode(DebugMode::error);
    const std::string ours = writable / "ours.bin", base = writable / "base.bin", url = nginx.url("/big.bin");
    double sumOurs = 0, sumBase = 0;
    for (auto _ : state) {
        std::filesystem::remove(ours);
        auto start = Clock::now();
        {
            Patches::WiseDownload task(url, ours);
            task.join();
            if (task.isError()) state.SkipWithError("download failed");
        }
        const double t = seconds(start);
        state.SetIterationTime(t);
        std::filesystem::remove(base);
        start = Clock::now();
        if (!curlToFile(url, base)) state.SkipWithError("libcurl download failed");
        sumOurs += t;
        sumBase += seconds(start);
    }
    state.counters["ratio"] = sumBase > 0 ? sumOurs / sumBase : 0;
    state.counters["baseline_ms"] = sumBase * 1000 / static_cast<double>(state.iterations());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSize));
}

void BM_Md5Of64MiB(benchmark::State& state) {
    testsupport::TempDir dir;
    dir.write("big.bin", content());
    const std::string path = dir / "big.bin";
    TDebug::initTDebugMode(DebugMode::error);
    if (Patches::MD5Code::GetMD5HashFromFile(path) != opensslMd5(path)) state.SkipWithError("digests differ");
    double sumOurs = 0, sumBase = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        benchmark::DoNotOptimize(Patches::MD5Code::GetMD5HashFromFile(path));
        const double t = seconds(start);
        state.SetIterationTime(t);
        start = Clock::now();
        benchmark::DoNotOptimize(opensslMd5(path));
        sumOurs += t;
        sumBase += seconds(start);
    }
    state.counters["ratio"] = sumBase > 0 ? sumOurs / sumBase : 0;
    state.counters["baseline_ms"] = sumBase * 1000 / static_cast<double>(state.iterations());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSize));
}

double minOf(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }
double maxOf(const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); }

void fiveRuns(benchmark::internal::Benchmark* b) {
    b->UseManualTime()
        ->Iterations(3)
        ->Repetitions(5)
        ->ComputeStatistics("min", minOf)
        ->ComputeStatistics("max", maxOf)
        ->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_Download64MiB)->Apply(fiveRuns);
BENCHMARK(BM_Md5Of64MiB)->Apply(fiveRuns);

}  // namespace
