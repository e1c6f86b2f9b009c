// engine::sound::SoundEngine: the audio middleware stand-in of one world. It keeps state and a
// call log that tests read; it plays no samples. Every call made before init or after term
// returns Fail (or 0) and is logged as refused. Callbacks and asynchronous bank completions are
// delivered by the frame-loop driver (AfterLateUpdate) in a later frame than the call that asked
// for them, never inside it. Every post ends (its end callback fires) at its event's timing. The
// call log and the finished posts are rings of the last logLimit() entries; what a post carried
// (flags, cookie, the object's position) stays in its record after the object is unregistered.
// A bank file is text: each line "event NAME" puts an event in the bank, other lines are
// ignored. A post names the loaded bank that holds its event; a post of an event in no loaded
// bank still plays, and its first such post since init logs one warning (for the first
// kMaxUnbankedWarnings such events).
// Main thread only.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/world.h"
#include "platform/sound/sound_types.h"

namespace engine::sound {

struct InitSettings {
    std::string basePath = "Audio/GeneratedSoundBanks";  // bank folder, relative to the install folder
    bool keepDecodedBanks = false;
    std::string decodedBankPath = "DecodedBanks";  // under the writable folder
};

class SoundEngine {
public:
    // The engine of the current world, made on first use (not initialised).
    static SoundEngine& current();
    // Null without a world or before current() was first used in it.
    static SoundEngine* tryCurrent();
    // True when the current world's engine runs.
    static bool initialized() {
        SoundEngine* e = tryCurrent();
        return e && e->isInitialized();
    }
    // The object's world position; forward and up are its rotation applied to +z and +y.
    static Position positionOf(const GameObject& o);

    SoundEngine();
    ~SoundEngine();
    SoundEngine(const SoundEngine&) = delete;
    SoundEngine& operator=(const SoundEngine&) = delete;

    Result init(const InitSettings& settings);
    void term();
    bool isInitialized() const { return initialized_; }
    const InitSettings& settings() const { return settings_; }

    // Bank folders: a missing base folder fails; added folders may appear later. Banks are looked
    // up from the folder added last to the base folder.
    Result setBasePath(const std::string& folder);
    Result addBasePath(const std::string& folder);
    // Base folder first, then the added ones in order.
    std::vector<std::string> bankFolders() const;

    // Counted by name: the file (name, ".bnk" appended when absent) is read on the first load,
    // later loads only count; each unload releases one count and the bank goes at zero. A missing
    // file, or a name holding a separator, ".." or NUL, fails.
    Result loadBank(std::string_view name, bool decode = false, bool saveDecoded = false);
    // Checks and counts like loadBank; the callback comes in a later frame.
    Result loadBankAsync(std::string_view name, BankCallback callback);
    Result unloadBank(std::string_view name);
    int bankCount(std::string_view name) const;
    // The flags of the load that read the bank; false when not loaded.
    bool bankDecoded(std::string_view name) const;
    bool bankSavedDecoded(std::string_view name) const;
    // The file a loaded bank was read from, "" when not loaded.
    std::string bankFile(std::string_view name) const;
    // The first loaded bank (by name) that holds the event, "" when none does.
    std::string bankOfEvent(std::string_view eventName) const;
    std::string bankOfEvent(UniqueId eventId) const;
    static constexpr std::uintmax_t kMaxBankBytes = 4u << 20;
    static constexpr std::size_t kMaxUnbankedWarnings = 256;

    // Objects: each scene object gets its id at first use and keeps it for its life.
    GameObjectId objectId(const GameObject* o);
    Result registerObject(const GameObject* o, std::string_view name);
    Result unregisterObject(const GameObject* o);
    bool isRegistered(const GameObject* o) const;
    // Name given at registration, "" when not registered.
    std::string registeredName(const GameObject* o) const;
    Result setPosition(const GameObject* o, const Position& p);
    std::optional<Position> position(const GameObject* o) const;
    int positionCount(const GameObject* o) const;  // position sets so far

    // Posts; 0 when refused (an unregistered object, an unknown or empty event).
    PlayingId postEvent(std::string_view name, const GameObject* o, std::uint32_t flags = 0,
                        EventCallback callback = {}, Value cookie = {});
    PlayingId postEvent(UniqueId eventId, const GameObject* o, std::uint32_t flags = 0, EventCallback callback = {},
                        Value cookie = {});

    Result executeActionOnEvent(std::string_view name, ActionOnEvent action, const GameObject* o, int fadeMs,
                                Curve curve);
    Result executeActionOnEvent(UniqueId eventId, ActionOnEvent action, const GameObject* o, int fadeMs, Curve curve);
    void stopPlayingID(PlayingId id, int fadeMs, Curve curve);
    void stopAll(const GameObject* o);
    void stopAll();

    Result setState(std::string_view group, std::string_view value);
    Result setState(UniqueId group, UniqueId value);
    Result setSwitch(std::string_view group, std::string_view value, const GameObject* o);
    Result setSwitch(UniqueId group, UniqueId value, const GameObject* o);
    // o null: the global value.
    Result setRTPCValue(std::string_view name, float value, const GameObject* o = nullptr);
    Result setRTPCValue(UniqueId id, float value, const GameObject* o = nullptr);
    Result postTrigger(std::string_view name, const GameObject* o);
    Result postTrigger(UniqueId id, const GameObject* o);

    Result setDefaultListeners(std::span<const GameObjectId> ids);
    Result setListeners(const GameObject* o, std::span<const GameObjectId> ids);
    const std::vector<GameObjectId>& defaultListeners() const { return defaultListeners_; }
    std::vector<GameObjectId> listenersOf(const GameObject* o) const;

    Result suspend();
    Result wakeUp();
    Result renderAudio();
    void muteBackgroundMusic(bool mute);
    bool suspended() const { return suspended_; }
    bool backgroundMusicMuted() const { return bgmMuted_; }
    int suspendCount() const { return suspendCount_; }
    int wakeUpCount() const { return wakeUpCount_; }
    int renderCount() const { return renderCount_; }

    // What tests read.
    struct Playing {
        PlayingId id = 0;
        UniqueId eventId = 0;
        std::string eventName;  // "" when posted by an id whose name the engine never saw
        std::string bank;       // the loaded bank that held the event, "" when none did
        GameObjectId object = 0;
        std::uint32_t flags = 0;
        Value cookie;
        std::optional<Position> position;  // the object's, when the post was made
        bool ended = false;                // its end came (its end callback fired, if asked)
        bool stopped = false;
        int stopFadeMs = 0;
        Curve stopCurve = Curve::Linear;
    };
    // Posts accepted since init.
    std::uint64_t postCount() const { return postCount_; }
    // Posts in order: all that still play, and the last logLimit() that ended or were stopped.
    const std::deque<Playing>& playing() const { return playing_; }
    const Playing* findPlaying(PlayingId id) const;
    // One line per call, "Op(args) = result"; refusals read "Op(args) refused: why".
    std::vector<std::string> calls() const { return {calls_.begin(), calls_.end()}; }
    void clearCalls() { calls_.clear(); }
    static constexpr std::size_t kDefaultLogLimit = 4096;
    std::size_t logLimit() const { return logLimit_; }
    void setLogLimit(std::size_t n);
    std::optional<float> rtpc(std::string_view name, const GameObject* o = nullptr) const;
    std::optional<UniqueId> state(std::string_view group) const;
    std::optional<UniqueId> switchValue(std::string_view group, const GameObject* o) const;
    int triggerCount(std::string_view name, const GameObject* o) const;

    // Test timing of an event's callbacks, in unscaled seconds after the post: its end and its
    // markers. Unset: the end comes one frame later and there are no markers.
    void setEventTiming(std::string_view name, double endAfter, std::vector<double> markersAfter = {});

private:
    struct Pending {
        std::int64_t afterFrame;  // delivered in a later frame only
        double due;
        std::uint64_t seq;
        std::function<void()> deliver;
        PlayingId playing = 0;
    };
    struct Timing {
        double end = 0;
        std::vector<double> markers;
    };

    bool ready(const char* op, const std::string& args);
    void log(std::string line);
    Playing* record(PlayingId id);
    void trimPlaying();
    void endPlaying(PlayingId id);
    std::string nameOf(UniqueId id) const;
    UniqueId learn(std::string_view name);
    PlayingId post(UniqueId eventId, const GameObject* o, std::uint32_t flags, EventCallback cb, Value cookie,
                   const std::string& shown);
    Result action(UniqueId eventId, ActionOnEvent action, const GameObject* o, int fadeMs, Curve curve,
                  const std::string& shown);
    void stop(Playing& p, int fadeMs, Curve curve);
    void schedule(double delay, PlayingId playing, std::function<void()> fn);
    void drive();
    std::string findBankFile(const std::string& name) const;

    InitSettings settings_;
    bool initialized_ = false;
    std::string basePath_;
    std::vector<std::string> addedPaths_;
    struct Bank {
        int count = 0;
        std::string file;
        bool decode = false;
        bool saveDecoded = false;
        std::set<UniqueId> events;
    };
    std::map<std::string, Bank, std::less<>> banks_;

    struct ObjectSlot {
        std::weak_ptr<LifeToken> token;
        GameObjectId id;
    };
    std::map<const GameObject*, ObjectSlot> ids_;
    std::size_t idsPruneAt_ = 256;
    GameObjectId nextObjectId_ = 1;
    struct Registered {
        std::string name;
        std::optional<Position> position;
        int positionCount = 0;
        std::vector<GameObjectId> listeners;
        std::map<UniqueId, UniqueId> switches;
        std::map<UniqueId, float> rtpcs;
        std::map<UniqueId, int> triggers;
    };
    std::map<GameObjectId, Registered> objects_;
    std::map<UniqueId, std::string> names_;
    std::map<UniqueId, UniqueId> states_;
    std::map<UniqueId, float> globalRtpcs_;
    std::vector<GameObjectId> defaultListeners_;
    std::deque<Playing> playing_;
    std::size_t finished_ = 0;  // records in playing_ that ended or were stopped
    PlayingId nextPlaying_ = 1;
    std::uint64_t postCount_ = 0;
    std::set<UniqueId> warnedUnbanked_;
    std::map<UniqueId, Timing> timings_;
    std::vector<Pending> pending_;
    std::uint64_t seq_ = 0;
    std::deque<std::string> calls_;
    std::size_t logLimit_ = kDefaultLogLimit;
    bool suspended_ = false;
    bool bgmMuted_ = false;
    int suspendCount_ = 0;
    int wakeUpCount_ = 0;
    int renderCount_ = 0;
    DriverHandle driver_;
};

}  // namespace engine::sound
