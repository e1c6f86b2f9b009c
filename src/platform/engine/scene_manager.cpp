/*
 * Turns a scene name into a SceneBuilder and carries loads and unloads out over later frames.
 * LoadSceneAsync looks the name up and hands a new operation to track(), which queues it on a
 * SceneLoadDriver component in the current world. The driver's update() gives each due operation
 * one advance() per frame, and a load that has used up its read steps ends in activate(), which
 * builds the scene. Built-in scenes, sources and read steps sit in one process-wide Config, while
 * the queue belongs to the driver and goes with its world.
 */
#include "platform/engine/scene_manager.h"

#include <algorithm>
#include <map>

#include "platform/engine/application.h"
#include "platform/engine/component.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/engine/world.h"

namespace engine {

namespace {

struct BuiltIn {
    std::string name;
    SceneBuilder builder;
};

struct Config {
    std::vector<BuiltIn> builtIns;
    // Ordered by id, and ids only grow, so sources are asked in the order they were added.
    std::map<int, SceneManager::SceneSource> sources;
    int nextSource = 1;
    std::vector<float> steps{0.0f, 0.3f, 0.6f};
};

Config& config() {
    static Config c;
    return c;
}

int64_t frameNow() { return World::current().time().frameCount; }

}  // namespace

namespace scene_manager_detail {

// Advances the current world's scene operations once per frame, in the update phase. Lives on a
// hidden object of the keep-across-loads scene, so it ends with its world.
class SceneLoadDriver final : public Component {
public:
    struct Pending {
        std::shared_ptr<AsyncOperation> op;
        int64_t madeIn;
    };
    std::vector<Pending> pending;

protected:
    void update() override;
};

namespace {
// Reads as null once the driver's object is gone, which makes driver() build a new one in the
// world then current.
Ref<SceneLoadDriver> g_driver;

SceneLoadDriver& driver() {
    if (!g_driver) {
        World& w = World::current();
        GameObject* o = w.createObject("~SceneManager", w.keepAcrossLoadsScene());
        o->setHideFlags(HideFlags::HideAndDontSave);
        g_driver = o->addComponent<SceneLoadDriver>();
    }
    return *g_driver;
}
}  // namespace

}  // namespace scene_manager_detail

using scene_manager_detail::SceneLoadDriver;

// ---- operations ----

SceneLoadOperation::SceneLoadOperation(std::string name, LoadSceneMode mode, SceneBuilder builder, int buildIndex,
                                       std::vector<float> steps)
    : name_(std::move(name)), mode_(mode), builder_(std::move(builder)), buildIndex_(buildIndex) {
    // The reading ends at the first step that reaches the engine's 0.9.
    for (float s : steps) {
        // The negated less-than lets a NaN end the reading too. For example {0, 0.3, 0.95, 0.5}
        // keeps 0 and 0.3; the 0.5 is not looked at.
        if (!(s < SceneManager::kReadDone)) break;
        steps_.push_back(std::max(s, 0.0f));
    }
}

float SceneLoadOperation::progress() const {
    if (done_) return 1.0f;
    return step_ < steps_.size() ? steps_[step_] : SceneManager::kReadDone;
}

// With steps {0, 0.3, 0.6} and a load made in frame 10, progress is 0 in frame 10, 0.3 after the
// update of frame 11, 0.6 after 12 and 0.9 after 13; frame 14 activates if allowed.
bool SceneLoadOperation::advance() {
    if (done_) return true;
    if (step_ < steps_.size()) {
        ++step_;
        return false;
    }
    if (!allow_) return false;
    // done_ is set only after activate() returns, so the builder and the sceneLoaded listeners
    // still see isDone() as false.
    scene_ = SceneManager::activate(*this);
    done_ = true;
    return true;
}

void SceneLoadDriver::update() {
    const int64_t now = frameNow();
    // Snapshot: an activation may start further loads.
    std::vector<Pending> list = std::move(pending);
    // A moved-from vector has no guaranteed content; clearing it ensures that pending holds just
    // what gets tracked during this pass.
    pending.clear();
    std::vector<Pending> keep;
    for (auto& p : list) {
        // An operation made earlier in this same frame must not advance yet, or its first read
        // step would not be visible for a frame.
        if (p.madeIn >= now) {
            keep.push_back(p);
            continue;
        }
        if (!SceneManager::advance(*p.op)) keep.push_back(p);
    }
    // Operations tracked during the pass go behind the survivors, which keeps the queue oldest
    // first.
    keep.insert(keep.end(), pending.begin(), pending.end());
    pending = std::move(keep);
}

// ---- the manager ----

bool SceneManager::advance(AsyncOperation& op) {
    if (auto* load = dynamic_cast<SceneLoadOperation*>(&op)) return load->advance();
    if (auto* unload = dynamic_cast<SceneUnloadOperation*>(&op)) {
        World& w = World::current();
        if (Scene* s = unload->scene_.get()) {
            auto loaded = w.loadedScenes();
            // The scene may have been unloaded since the request, for instance by a single-mode
            // load; the operation then just completes.
            if (std::find(loaded.begin(), loaded.end(), s) != loaded.end()) w.unloadScene(s);
        }
        unload->done_ = true;
    }
    return true;
}

void SceneManager::addBuiltInScene(std::string name, SceneBuilder builder) {
    auto& list = config().builtIns;
    auto it = std::find_if(list.begin(), list.end(), [&](const BuiltIn& b) { return b.name == name; });
    // Replacing in place keeps the build index: after adding A, B and A again, A is still 0 and B
    // is 1.
    if (it != list.end()) it->builder = std::move(builder);
    else list.push_back({std::move(name), std::move(builder)});
}

void SceneManager::clearBuiltInScenes() { config().builtIns.clear(); }

int SceneManager::addSceneSource(SceneSource source) {
    int id = config().nextSource++;
    config().sources.emplace(id, std::move(source));
    return id;
}

void SceneManager::removeSceneSource(int id) { config().sources.erase(id); }

// Loads already made are unaffected, since each operation keeps its own filtered copy.
void SceneManager::setLoadProgressSteps(std::vector<float> steps) { config().steps = std::move(steps); }

const std::vector<float>& SceneManager::loadProgressSteps() { return config().steps; }

// The queue shares ownership, so an operation runs to its end even if the caller drops the
// returned pointer.
void SceneManager::track(std::shared_ptr<AsyncOperation> op) {
    scene_manager_detail::driver().pending.push_back({std::move(op), frameNow()});
}

std::shared_ptr<SceneLoadOperation> SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
    // The optional tells "not found" from "found with an empty builder"; the latter still loads
    // and gives a scene without content.
    std::optional<SceneBuilder> builder;
    // Stays -1 for a scene that comes from a source.
    int buildIndex = -1;
    auto& c = config();
    for (size_t i = 0; i < c.builtIns.size() && !builder; ++i)
        if (c.builtIns[i].name == name) {
            builder = c.builtIns[i].builder;
            buildIndex = static_cast<int>(i);
        }
    if (!builder) {
        // A copy: a source may add or remove sources.
        auto sources = c.sources;
        for (auto& [id, source] : sources) {
            if (!source) continue;
            builder = source(name);
            if (builder) break;
        }
    }
    if (!builder) {
        Log::error("Scene '" + name +
                   "' couldn't be loaded because it has not been added to the build settings or the AssetBundle "
                   "has not been loaded.");
        return nullptr;
    }
    auto op = std::make_shared<SceneLoadOperation>(name, mode, std::move(*builder), buildIndex, c.steps);
    track(op);
    return op;
}

void SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) {
    // Parks the configured steps so that the new operation copies an empty list, then puts them
    // back. With nothing to read, its first advance() already activates.
    auto steps = std::move(config().steps);
    config().steps.clear();
    LoadSceneAsync(name, mode);
    config().steps = std::move(steps);
}

std::shared_ptr<SceneUnloadOperation> SceneManager::UnloadSceneAsync(Scene* scene) {
    auto loaded = loadedScenes();
    if (!scene || std::find(loaded.begin(), loaded.end(), scene) == loaded.end()) {
        Log::error("Scene to unload is invalid");
        return nullptr;
    }
    auto op = std::make_shared<SceneUnloadOperation>(scene);
    track(op);
    return op;
}

std::shared_ptr<SceneUnloadOperation> SceneManager::UnloadSceneAsync(const std::string& name) {
    // An unknown name becomes a null scene, which the other overload logs and refuses.
    return UnloadSceneAsync(GetSceneByName(name));
}

Scene* SceneManager::GetSceneByName(std::string_view name) {
    if (name.empty()) return nullptr;
    // When loaded scenes share a name, the first in loadedScenes() order wins.
    for (Scene* s : loadedScenes())
        if (s->name() == name || s->path() == name) return s;
    return nullptr;
}

Scene* SceneManager::GetActiveScene() {
    World& w = World::current();
    return w.loadedScenes().empty() ? nullptr : w.activeScene();
}

bool SceneManager::SetActiveScene(Scene* scene) {
    auto loaded = loadedScenes();
    if (!scene || std::find(loaded.begin(), loaded.end(), scene) == loaded.end()) return false;
    World::current().setActiveScene(scene);
    return true;
}

std::vector<Scene*> SceneManager::loadedScenes() { return World::current().loadedScenes(); }

int SceneManager::sceneCount() { return static_cast<int>(loadedScenes().size()); }

size_t SceneManager::pendingCount() {
    // Looks at g_driver directly, because driver() would create the hidden object just to answer a
    // query.
    auto& d = scene_manager_detail::g_driver;
    return d ? d->pending.size() : 0;
}

Scene* SceneManager::activate(SceneLoadOperation& op) {
    World& w = World::current();
    if (op.mode_ == LoadSceneMode::Single)
        for (Scene* s : w.loadedScenes()) w.unloadScene(s);
    // Held as a Ref because the builder may unload this scene before it is made active again
    // below.
    Ref<Scene> previous = w.loadedScenes().empty() ? nullptr : w.activeScene();
    Scene* s = w.createScene(op.name_, "", op.buildIndex_);
    Ref<Scene> made(s);
    // Has to come before the builder runs, so that objects it creates land in the new scene.
    w.setActiveScene(s);
    if (op.builder_) {
        try {
            op.builder_(*s);
        } catch (const std::exception& e) {
            // A failed build does not undo the load: the scene stays with whatever was built so
            // far, and sceneLoaded is still raised for it.
            Log::error("loading scene '" + op.name_ + "' failed: " + e.what());
        }
    }
    if (op.mode_ == LoadSceneMode::Additive && previous) w.setActiveScene(previous.get());
    // The builder itself may have caused the new scene to be unloaded; then no event is raised.
    if (!made) return nullptr;
    Application::sceneLoaded().raise(made.get(), op.mode_);
    // Read again from the Ref, since a listener may have unloaded the scene.
    return made.get();
}

}  // namespace engine
