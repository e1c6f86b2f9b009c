/*
 * Forwards each static call to the ApplicationState of the current world, so settings, recorded
 * requests and signals belong to that world. The stop flag is the exception: it is one atomic for
 * the whole process. Focus and quit notices reach the active components first and the state's
 * event afterwards.
 */
#include "platform/engine/application.h"

#include <atomic>
#include <string>

#include "platform/engine/world.h"
#include "platform/engine/world_ops.h"
#include "platform/runtime/errors.h"

namespace engine {

// Looked up afresh on each call, so a reference taken from an accessor still points into the
// earlier world's state after the current world changes.
ApplicationState& Application::state() { return World::current().application(); }

const std::string& Application::installPath() { return state().installPath; }
const std::string& Application::writablePath() { return state().writablePath; }
void Application::setPaths(std::string installPath, std::string writablePath) {
    state().installPath = std::move(installPath);
    state().writablePath = std::move(writablePath);
}
const std::string& Application::platform() { return state().platform; }
bool Application::isPlaying() { return state().isPlaying; }
void Application::setPlaying(bool playing) { state().isPlaying = playing; }

int Application::screenWidth() { return state().screenWidth; }
int Application::screenHeight() { return state().screenHeight; }
void Application::setScreenSize(int width, int height) {
    state().screenWidth = width;
    state().screenHeight = height;
}
int Application::sleepTimeout() { return state().sleepTimeout; }
void Application::setSleepTimeout(int value) { state().sleepTimeout = value; }
int Application::systemMemorySize() { return state().systemMemoryMB; }
SystemLanguage Application::systemLanguage() { return state().language; }
void Application::setSystemLanguage(SystemLanguage l) { state().language = l; }

// Repeated URLs are kept, in call order.
void Application::openURL(const std::string& url) { state().openedURLs.push_back(url); }
const std::vector<std::string>& Application::openedURLs() { return state().openedURLs; }
void Application::debugBreak() { state().debugPauses += 1; }
int Application::debugPauses() { return state().debugPauses; }

Event<>& Application::lowMemory() { return state().lowMemory; }
Event<bool>& Application::focusChanged() { return state().focusChanged; }
Event<>& Application::quitting() { return state().quitting; }
Event<Scene*, LoadSceneMode>& Application::sceneLoaded() { return state().sceneLoaded; }

void Application::raiseLowMemory() { state().lowMemory(); }

namespace {
// Works in two passes because f may run handlers that create, destroy or disable objects. The
// first pass takes a snapshot, leaving out transforms; the second calls f.
template <class F>
void eachActive(F&& f) {
    std::vector<Ref<Component>> comps;
    for (GameObject* o : World::current().objects())
        if (o->activeInHierarchy())
            for (Component* c : o->components())
                if (c != o->transform()) comps.emplace_back(c);
    // Checked again just before the call: a component that an earlier handler destroyed or
    // disabled is skipped, and one added meanwhile is not visited.
    for (auto& r : comps)
        if (Component* c = r.get(); c && c->isActiveAndEnabled()) f(c);
}
}  // namespace

// The flag is stored first, so handlers that ask isFocused() see the new value. Setting the same
// value again still notifies.
void Application::setFocus(bool focus) {
    state().focused = focus;
    eachActive([&](Component* c) { WorldOps::guard("onApplicationFocus", c, [&] { WorldOps::callFocus(c, focus); }); });
    state().focusChanged(focus);
}

bool Application::isFocused() { return state().focused; }
void Application::quit(int exitCode) {
    // Checked before anything is stored: 256 throws and leaves an earlier request and its code as
    // they were.
    if (exitCode < 0 || exitCode > 255)
        throw ArgumentOutOfRangeError("Application.Quit: the exit code must be 0 to 255, not " +
                                      std::to_string(exitCode));
    state().quitRequested = true;
    state().exitCode = exitCode;
}

namespace {
std::atomic<bool> stopFlag{false};
// A signal handler may only touch a lock-free atomic, so a platform without one fails to build.
static_assert(std::atomic<bool>::is_always_lock_free);
}  // namespace

// Relaxed order is enough, as the flag publishes no other data.
void Application::requestStop() { stopFlag.store(true, std::memory_order_relaxed); }
bool Application::stopRequested() { return stopFlag.load(std::memory_order_relaxed); }
void Application::clearStopRequest() { stopFlag.store(false, std::memory_order_relaxed); }
bool Application::quitRequested() { return state().quitRequested; }
int Application::exitCode() { return state().exitCode; }

// Keeps no record of having run, so a second call would notify everything again.
void Application::notifyQuitting() {
    eachActive([&](Component* c) { WorldOps::guard("onApplicationQuit", c, [&] { WorldOps::callQuit(c); }); });
    state().quitting();
}

}  // namespace engine
