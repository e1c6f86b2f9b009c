// Internal to the engine library: the world's bookkeeping and the lifecycle steps that the
// world, scene objects, components and routines share.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "platform/engine/gl.h"
#include "platform/engine/routine.h"
#include "platform/engine/world.h"

namespace engine {

struct Driver {
    DriverPhase phase;
    int order;
    uint64_t seq;
    std::function<void()> fn;
    std::shared_ptr<bool> alive;
};

struct World::Internals {
    std::vector<std::shared_ptr<Driver>> drivers;  // sorted by (phase, order, seq)
    uint64_t nextDriverSeq = 0;
    std::vector<std::unique_ptr<GameObject>> objects;  // creation order
    std::vector<std::unique_ptr<Scene>> scenes;
    Scene* active = nullptr;
    int nextSceneHandle = 1;
    std::vector<std::shared_ptr<routine_detail::RoutineState>> routines;
    std::vector<Ref<GameObject>> pendingObjects;
    std::vector<Ref<Component>> pendingComponents;
    std::vector<std::unique_ptr<GameObject>> graveObjects;
    std::vector<std::unique_ptr<Component>> graveComponents;
    std::vector<std::unique_ptr<Scene>> graveScenes;
    std::vector<ClearRecord> clears;
    int64_t clearCount = 0;
};

struct WorldOps {
    // Runs f, logging an error instead of letting it escape.
    template <class F>
    static void guard(const char* step, const Component* c, F&& f);
    static void logFailure(const char* step, const Component* c, const char* what);

    static void awaken(Component* c);
    static void enable(Component* c);
    static void disable(Component* c);
    // After a change that may flip activeInHierarchy of o's subtree (wasActive: before).
    static void activationChanged(GameObject* o, bool wasActive);
    static void subtree(GameObject* o, std::vector<GameObject*>& out);

    static void destroyObjectNow(World& w, GameObject* o);
    static void destroyComponentNow(World& w, Component* c);
    static void detach(GameObject* o);

    // Routines.
    static void resume(const std::shared_ptr<routine_detail::RoutineState>& s);
    static void stop(const std::shared_ptr<routine_detail::RoutineState>& s);
    static void stopRoutinesOf(World& w, const Component* c);
    static void finish(const std::shared_ptr<routine_detail::RoutineState>& s);
    static void runRoutines(World& w);
    static void runEndOfFrame(World& w);
    static void stopAllRoutines(World& w);

    static void callFocus(Component* c, bool on) { c->onApplicationFocus(on); }
    static void callQuit(Component* c) { c->onApplicationQuit(); }
};

template <class F>
void WorldOps::guard(const char* step, const Component* c, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        logFailure(step, c, e.what());
    } catch (...) {
        logFailure(step, c, "unknown error");
    }
}

}  // namespace engine
