// engine::World: owns the scene objects, scenes, clocks, application state and settings store of
// one run, and drives the frame loop. One world is current at a time: constructing one makes it
// current, destroying it tears everything down (tests: `engine::World world;`). Main thread only.
//
// step(dt) runs one frame in this order:
//   1. clocks advance (frameCount + 1, dt scaled by timeScale)
//   2. start of every active, enabled component not yet started
//   3. fixed steps due by the scaled clock (fixedUpdate), then trigger contacts (Physics)
//   4. update
//   5. delayed calls and destroys that are due, then routines waiting for the next frame, time,
//      a predicate or an operation
//   6. lateUpdate
//   7. routines waiting for the end of the frame
//   8. deferred destroys
// Frame-loop drivers (tweens, the UI event system, the audio middleware, the script looper) run
// at three points: BeforeUpdate (between 3 and 4), AfterUpdate (between 4 and 5) and
// AfterLateUpdate (between 6 and 7), each phase in ascending order, then in order of adding.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/application.h"
#include "platform/engine/game_object.h"
#include "platform/engine/gl.h"
#include "platform/engine/scene.h"
#include "platform/engine/services.h"
#include "platform/engine/settings.h"
#include "platform/engine/time.h"

namespace engine {

enum class DriverPhase { BeforeUpdate, AfterUpdate, AfterLateUpdate };

// Keeps a frame-loop driver registered; removing it or destroying the handle takes it out (a
// driver removed during its phase does not run again). Safe to outlive the world.
class DriverHandle {
public:
    DriverHandle() = default;
    DriverHandle(DriverHandle&& o) noexcept : alive_(std::move(o.alive_)) {}
    DriverHandle& operator=(DriverHandle&& o) noexcept;
    DriverHandle(const DriverHandle&) = delete;
    DriverHandle& operator=(const DriverHandle&) = delete;
    ~DriverHandle() { remove(); }
    void remove();
    bool active() const { return alive_ && *alive_; }

private:
    friend class World;
    explicit DriverHandle(std::shared_ptr<bool> alive) : alive_(std::move(alive)) {}
    std::shared_ptr<bool> alive_;
};

class World {
public:
    // InvalidOperationError when another world is current.
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // InvalidOperationError when there is none.
    static World& current();
    static World* tryCurrent();

    void step(double seconds);
    bool inFrame() const { return inFrame_; }

    // Runs fn once a frame in the given phase; a failure is logged and the frame goes on.
    [[nodiscard]] DriverHandle addDriver(DriverPhase phase, int order, std::function<void()> fn);

    TimeState& time() { return time_; }
    ApplicationState& application() { return app_; }
    SettingsStore& settings() { return *settings_; }
    void setSettings(std::unique_ptr<SettingsStore> s);
    // Released after the world's objects, so their destroy steps may still reach them.
    Services& services() { return services_; }

    // Scenes. The keep-across-loads scene is not among loadedScenes().
    Scene* createScene(std::string name, std::string path = {}, int buildIndex = -1);
    // The scene new objects go to; created ("Untitled") when none is loaded.
    Scene* activeScene();
    void setActiveScene(Scene* s);
    std::vector<Scene*> loadedScenes() const;
    Scene* findScene(std::string_view name) const;
    Scene* keepAcrossLoadsScene() { return keep_.get(); }
    // Destroys the scene's objects now (onDisable, onDestroy) and removes the scene.
    void unloadScene(Scene* s);

    // Objects.
    GameObject* createObject(std::string name, Scene* scene = nullptr);
    // The same with a RectTransform; the object keeps that kind for its life.
    GameObject* createRectObject(std::string name, Scene* scene = nullptr);
    // An active object by name, or by path "a/b/c" from a root ("/a/b" names a root exactly).
    GameObject* find(std::string_view path) const;
    // Live objects in creation order.
    std::vector<GameObject*> objects() const;
    template <class T>
    T* findObjectOfType(bool includeInactive = false) const {
        for (GameObject* o : objects()) {
            if (!inLoadedScene(o) || (!includeInactive && !o->activeInHierarchy())) continue;
            if (T* c = o->getComponent<T>()) return c;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (GameObject* o : objects()) {
            if (!inLoadedScene(o) || (!includeInactive && !o->activeInHierarchy())) continue;
            for (T* c : o->getComponents<T>()) out.push_back(c);
        }
        return out;
    }

    // End-of-frame destroy (objects take their subtree and components).
    void destroy(GameObject* o);
    void destroy(Component* c);
    // The same after the given scaled seconds (checked with the delayed calls, from the next frame).
    void destroy(GameObject* o, float seconds);
    void destroy(Component* c, float seconds);
    // Destroyed at once: callbacks run and Refs read null now; memory is released at a safe point.
    void destroyNow(GameObject* o);
    void destroyNow(Component* c);
    // Moves a root object (and its subtree) to the keep-across-loads scene; a child is refused
    // with a warning.
    void dontDestroyOnLoad(GameObject* o);

    // Internal to the engine library.
    struct Internals;
    Internals& internals() { return *in_; }

private:
    friend class GameObject;
    friend class Component;
    friend class Transform;

    bool inLoadedScene(const GameObject* o) const;
    GameObject* makeObject(std::string name, Scene* scene, std::unique_ptr<Transform> t);
    void runDrivers(DriverPhase phase);

    TimeState time_;
    ApplicationState app_;
    std::unique_ptr<SettingsStore> settings_;
    std::unique_ptr<Internals> in_;
    std::unique_ptr<Scene> keep_;
    Services services_;
    bool inFrame_ = false;
};

// Shorthands on the current world.
inline void destroy(GameObject* o) { World::current().destroy(o); }
inline void destroy(Component* c) { World::current().destroy(c); }
inline void destroy(GameObject* o, float seconds) { World::current().destroy(o, seconds); }
inline void destroy(Component* c, float seconds) { World::current().destroy(c, seconds); }
inline void destroyNow(GameObject* o) { World::current().destroyNow(o); }
inline void destroyNow(Component* c) { World::current().destroyNow(c); }
inline void dontDestroyOnLoad(GameObject* o) { World::current().dontDestroyOnLoad(o); }

// The current world's service of type T, or null (none set, or no world).
template <class T>
T* findService() {
    World* w = World::tryCurrent();
    return w ? w->services().find<T>() : nullptr;
}

}  // namespace engine
