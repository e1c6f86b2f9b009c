// engine::Application: what the platform tells the client and what the client asks of it, for
// the current world: folders, platform, screen, memory, language, signals. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/scene.h"
#include "platform/runtime/event.h"

namespace engine {

// The languages the platform can report, in the platform's order.
enum class SystemLanguage : int {
    Afrikaans,
    Arabic,
    Basque,
    Belarusian,
    Bulgarian,
    Catalan,
    Chinese,
    Czech,
    Danish,
    Dutch,
    English,
    Estonian,
    Faroese,
    Finnish,
    French,
    German,
    Greek,
    Hebrew,
    Hungarian,
    Icelandic,
    Indonesian,
    Italian,
    Japanese,
    Korean,
    Latvian,
    Lithuanian,
    Norwegian,
    Polish,
    Portuguese,
    Romanian,
    Russian,
    SerboCroatian,
    Slovak,
    Slovenian,
    Spanish,
    Swedish,
    Thai,
    Turkish,
    Ukrainian,
    Vietnamese,
    ChineseSimplified,
    ChineseTraditional,
    Unknown,
};

struct ApplicationState {
    std::string installPath;   // read-only content folder, no trailing "/"
    std::string writablePath;  // persistent data folder, no trailing "/"
    std::string platform = "Linux";
    bool isPlaying = true;
    bool focused = true;
    bool quitRequested = false;
    int exitCode = 0;  // of the last quit request
    int screenWidth = 1280;
    int screenHeight = 720;
    int sleepTimeout = -2;  // Application::kSystemSetting
    int systemMemoryMB = 4096;
    SystemLanguage language = SystemLanguage::English;
    std::vector<std::string> openedURLs;
    int debugPauses = 0;  // pauses asked for debugging (recorded, never taken)

    Event<> lowMemory;
    Event<bool> focusChanged;
    Event<> quitting;
    Event<Scene*, LoadSceneMode> sceneLoaded;
};

class Application {
public:
    static constexpr int kNeverSleep = -1;
    static constexpr int kSystemSetting = -2;

    static const std::string& installPath();
    static const std::string& writablePath();
    static void setPaths(std::string installPath, std::string writablePath);
    static const std::string& platform();
    static bool isPlaying();
    static void setPlaying(bool playing);

    static int screenWidth();
    static int screenHeight();
    static void setScreenSize(int width, int height);
    static int sleepTimeout();
    static void setSleepTimeout(int value);
    static int systemMemorySize();
    static SystemLanguage systemLanguage();
    static void setSystemLanguage(SystemLanguage l);

    // Recorded, never opened (openedURLs()).
    static void openURL(const std::string& url);
    static const std::vector<std::string>& openedURLs();
    // Asks the engine to pause for debugging: recorded (debugPauses), a development aid only.
    static void debugBreak();
    static int debugPauses();

    // Signals. Raising them is the platform's part (and the tests').
    static Event<>& lowMemory();
    static Event<bool>& focusChanged();
    static Event<>& quitting();
    static Event<Scene*, LoadSceneMode>& sceneLoaded();

    static void raiseLowMemory();
    // Calls onApplicationFocus of active components, then raises focusChanged.
    static void setFocus(bool focus);
    static bool isFocused();
    // Asks the frame loop to end (quitRequested()); the loop calls notifyQuitting once. The process
    // exits with the code of the last request, 0 to 255 (ArgumentOutOfRangeError otherwise).
    static void quit(int exitCode = 0);
    static bool quitRequested();
    static int exitCode();
    // Calls onApplicationQuit of active components, then raises quitting.
    static void notifyQuitting();
    // The process is asked to stop (SIGTERM): safe from a signal handler and from any thread.
    // Scripts running at that moment end at once; the frame loop ends after the frame.
    static void requestStop();
    static bool stopRequested();
    static void clearStopRequest();  // tests

    static ApplicationState& state();
};

}  // namespace engine
