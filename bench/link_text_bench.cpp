// LinkImageText's rewrite of a text of N links ("<a href=tK>label K</a> " each) against a plain
// PCRE2 loop over the same text: the loop validates the UTF-8 once, then matches the same anchor
// pattern from each match's end with the check off, appending the same pieces to a builder of the
// same kind, and keeps one record (target string) per link. Both start from an emptied builder
// whose capacity is kept, so they make the same appends; the loop's link records cost what the
// text's do. Growth from 1,000 to 64,000 links should be linear for both; "ratio" is text over
// loop, timed in the same iteration.
#include <benchmark/benchmark.h>

#define PCRE2_CODE_UNIT_WIDTH 8
#include <chrono>
#include <string>
#include <vector>

#include <pcre2.h>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "ui/link_image_text.h"

namespace {

std::string markup(int links) {
    std::string s;
    for (int i = 0; i < links; ++i) s += "<a href=t" + std::to_string(i) + ">label " + std::to_string(i) + "</a> ";
    return s;
}

struct PlainLoop {
    pcre2_code* code = nullptr;
    pcre2_match_data* md = nullptr;
    std::string builder;
    std::vector<std::string> targets;

    PlainLoop() {
        int error = 0;
        PCRE2_SIZE at = 0;
        code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(R"(<a href=([^>\n\s]+)>(.*?)(</a>))"), PCRE2_ZERO_TERMINATED,
                             PCRE2_UTF | PCRE2_DOTALL, &error, &at, nullptr);
        md = pcre2_match_data_create_from_pattern(code, nullptr);
    }
    ~PlainLoop() {
        pcre2_match_data_free(md);
        pcre2_code_free(code);
    }

    size_t run(const std::string& in) {
        builder.clear();
        targets.clear();
        const auto* s = reinterpret_cast<PCRE2_SPTR>(in.data());
        size_t k = 0, start = 0;
        uint32_t check = 0;  // the first search validates the whole text
        while (start <= in.size()) {
            int rc = pcre2_match(code, s, in.size(), start, check, md, nullptr);
            check = PCRE2_NO_UTF_CHECK;
            if (rc < 0) break;
            const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(md);
            builder.append(in, k, ov[0] - k);
            builder += "<color=blue>";
            targets.emplace_back(in, ov[2], ov[3] - ov[2]);
            builder.append(in, ov[4], ov[5] - ov[4]);
            builder += "</color>";
            k = start = ov[1];
        }
        builder.append(in, k);
        return targets.size();
    }
};

void BM_LinkTextVsPlainLoop(benchmark::State& state) {
    const int links = static_cast<int>(state.range(0));
    engine::World world;
    engine::GameObject* o = engine::GameObject::createRect("label");
    auto* text = o->addComponent<LinkImageText>();
    const std::string in = markup(links);
    PlainLoop plain;
    double textNs = 0, plainNs = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        std::string out = text->GetOutputText(in);
        auto t1 = std::chrono::steady_clock::now();
        size_t found = plain.run(in);
        auto t2 = std::chrono::steady_clock::now();
        if (found != text->hrefInfos().size() || found != size_t(links) || out != plain.builder) {
            state.SkipWithError("the loop did not do the text's work");
            return;
        }
        textNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        plainNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    const double n = double(state.iterations());
    state.counters["text_ms"] = textNs / n / 1e6;
    state.counters["plain_ms"] = plainNs / n / 1e6;
    state.counters["text_ns_per_link"] = textNs / n / links;
    state.counters["ratio"] = plainNs > 0 ? textNs / plainNs : 0;
}
BENCHMARK(BM_LinkTextVsPlainLoop)->Arg(1000)->Arg(8000)->Arg(64000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
