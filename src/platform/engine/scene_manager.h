// engine::SceneManager: loads scenes into the current world by name, in single mode (every loaded
// scene is replaced) or additively, and unloads them. A scene is found among the built-in scenes
// first, then through the scene sources (open archives register one). Main thread only.
//
// Loads take frames, deterministically: an operation reports the read steps of
// setLoadProgressSteps in its first frames (one step per frame, the first in the frame it is made),
// then holds at 0.9 until activation is allowed; in the next frame's update phase after that the
// scene is built, the operation is done (progress 1) and Application::sceneLoaded is raised.
// Unloads are done in the next frame's update phase.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/async_operation.h"
#include "platform/engine/ref.h"
#include "platform/engine/scene.h"

namespace engine {

// Fills a freshly created scene; objects made while it runs go to that scene.
using SceneBuilder = std::function<void(Scene&)>;

class SceneManager;
namespace scene_manager_detail {
class SceneLoadDriver;
}

class SceneLoadOperation : public AsyncOperation {
public:
    SceneLoadOperation(std::string name, LoadSceneMode mode, SceneBuilder builder, int buildIndex,
                       std::vector<float> steps);

    bool isDone() const override { return done_; }
    // The current read step, 0.9 while activation is held, 1 once done.
    float progress() const override;
    bool allowSceneActivation() const { return allow_; }
    void setAllowSceneActivation(bool allow) { allow_ = allow; }

    const std::string& sceneName() const { return name_; }
    LoadSceneMode mode() const { return mode_; }
    // The loaded scene once done (null after it was unloaded).
    Scene* scene() const { return scene_.get(); }

private:
    friend class SceneManager;
    // One frame of work; true once done.
    bool advance();

    std::string name_;
    LoadSceneMode mode_;
    SceneBuilder builder_;
    int buildIndex_;
    std::vector<float> steps_;
    size_t step_ = 0;
    bool allow_ = true;
    bool done_ = false;
    Ref<Scene> scene_;
};

class SceneUnloadOperation : public AsyncOperation {
public:
    explicit SceneUnloadOperation(Scene* s) : scene_(s) {}
    bool isDone() const override { return done_; }
    float progress() const override { return done_ ? 1.0f : 0.0f; }

private:
    friend class SceneManager;
    Ref<Scene> scene_;
    bool done_ = false;
};

class SceneManager {
public:
    // The engine's reading is complete at this progress; activation waits there.
    static constexpr float kReadDone = 0.9f;

    // A scene of the build, with the next build index (0 first). A second name replaces the first.
    static void addBuiltInScene(std::string name, SceneBuilder builder = {});
    static void clearBuiltInScenes();

    // Asked in order after the built-in scenes; nullopt when the source does not know the name.
    using SceneSource = std::function<std::optional<SceneBuilder>(const std::string& name)>;
    static int addSceneSource(SceneSource source);
    static void removeSceneSource(int id);

    // Read steps of the loads started from now on (values of 0.9 and more end the reading).
    static void setLoadProgressSteps(std::vector<float> steps);
    static const std::vector<float>& loadProgressSteps();

    // Null (with an error line) when no scene of that name is known.
    static std::shared_ptr<SceneLoadOperation> LoadSceneAsync(const std::string& name,
                                                              LoadSceneMode mode = LoadSceneMode::Single);
    // The same load without read steps; done in the next frame.
    static void LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    // Null (with an error line) when the scene is not loaded.
    static std::shared_ptr<SceneUnloadOperation> UnloadSceneAsync(Scene* scene);
    static std::shared_ptr<SceneUnloadOperation> UnloadSceneAsync(const std::string& name);

    // A loaded scene by name or path, or null.
    static Scene* GetSceneByName(std::string_view name);
    static Scene* GetActiveScene();
    // False when the scene is not loaded.
    static bool SetActiveScene(Scene* scene);
    static std::vector<Scene*> loadedScenes();
    static int sceneCount();

    // Operations of the current world not yet done, oldest first.
    static size_t pendingCount();

private:
    friend class SceneLoadOperation;
    friend class scene_manager_detail::SceneLoadDriver;
    // One frame of an operation's work; true once it is done.
    static bool advance(AsyncOperation& op);
    static Scene* activate(SceneLoadOperation& op);
    static void track(std::shared_ptr<AsyncOperation> op);
};

}  // namespace engine
