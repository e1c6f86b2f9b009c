// engine::LightingLog: the order of writes to the lightmap and render settings and to renderers'
// lightmap fields, recorded while a Capture lives ("RenderSettings.fog", "Renderer.lightmapIndex
// rock"), so tests can see what was applied and in which order. Main thread only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class LightingLog {
public:
    static void record(std::string_view what);

    class Capture {
    public:
        Capture();
        ~Capture();
        Capture(const Capture&) = delete;
        Capture& operator=(const Capture&) = delete;
        const std::vector<std::string>& calls() const { return calls_; }
        void clear() { calls_.clear(); }

    private:
        friend class LightingLog;
        std::vector<std::string> calls_;
        Capture* outer_ = nullptr;
    };
};

}  // namespace engine
