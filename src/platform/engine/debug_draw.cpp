/*
 * Collects debug lines through a pointer in the world's internals that is set only during
 * drawOverlays; drawLine appends through it, or does nothing while it is null.
 */
#include "platform/engine/debug_draw.h"

#include "platform/engine/world.h"
#include "platform/engine/world_ops.h"

namespace engine {

void Debug::drawLine(const glm::vec3& from, const glm::vec3& to, const glm::vec4& color) {
    World* w = World::tryCurrent();
    if (w && w->internals().debugLines) w->internals().debugLines->push_back({from, to, color});
}

std::vector<DebugLine> DebugDraw::drawOverlays() {
    World& w = World::current();
    std::vector<DebugLine> lines;
    w.internals().debugLines = &lines;
    // Gathered as refs before any callback runs, because onDrawGizmos may destroy components;
    // those then read null below.
    std::vector<Ref<Component>> comps;
    for (GameObject* o : w.objects())
        if (o->activeInHierarchy())
            for (Component* c : o->components()) comps.emplace_back(c);
    for (auto& r : comps)
        if (Component* c = r.get(); c && c->isActiveAndEnabled())
            WorldOps::guard("onDrawGizmos", c, [&] { WorldOps::callDrawGizmos(c); });
    w.internals().debugLines = nullptr;
    return lines;
}

}  // namespace engine
