/*
 * Records buffer clears in the current world.
 */
#include "platform/engine/gl.h"

#include "platform/engine/world.h"
#include "platform/engine/world_ops.h"

namespace engine {

void GL::clear(bool clearDepth, bool clearColor, const glm::vec4& color) {
    World& w = World::current();
    auto& in = w.internals();
    // Drops the oldest record at the limit while clearCount keeps the total: 70 clears leave 64
    // records and a count of 70.
    if (in.clears.size() >= 64) in.clears.erase(in.clears.begin());
    in.clears.push_back({clearDepth, clearColor, color, w.time().frameCount});
    ++in.clearCount;
}

const std::vector<ClearRecord>& GL::clears() { return World::current().internals().clears; }
int64_t GL::clearCount() { return World::current().internals().clearCount; }

}  // namespace engine
