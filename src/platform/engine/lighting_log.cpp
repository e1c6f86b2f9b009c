/*
 * Captures nest through outer_: a write goes to the innermost one only, so they must end in
 * reverse order.
 */
#include "platform/engine/lighting_log.h"

namespace engine {

namespace {
LightingLog::Capture* g_capture = nullptr;
}

LightingLog::Capture::Capture() : outer_(g_capture) { g_capture = this; }

LightingLog::Capture::~Capture() { g_capture = outer_; }

void LightingLog::record(std::string_view what) {
    if (g_capture) g_capture->calls_.emplace_back(what);
}

}  // namespace engine
