/*
 * Keeps the books of a sound engine: loaded banks, registered objects, posted events, states and
 * parameters, with a bounded text log of the calls. Banks, objects, posts and values are accepted
 * only after init(), and per-object calls also need registerObject() first. A post becomes a
 * Playing record plus entries in pending_; drive(), run by the world after late update, takes the
 * due entries and runs their callbacks. The end entry marks the record finished, and trimPlaying()
 * bounds how many finished records remain. Names travel as hashed ids, while names_ keeps their
 * spelling for the log.
 */
#include "platform/sound/sound_engine.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/runtime/text.h"

namespace engine::sound {

namespace {

using engine::text::asciiLower;

// The name is later joined to a bank folder, so separators, an embedded zero byte and the empty
// name are refused. The ".." test looks anywhere in the name: "a..b" fails as well as "..".
bool safeBankName(std::string_view n) {
    return !n.empty() && n.find('/') == std::string_view::npos && n.find('\\') == std::string_view::npos &&
           n.find("..") == std::string_view::npos && n.find('\0') == std::string_view::npos;
}

std::string num(float v) { return Value(v).toString(); }

// The events a bank file declares; nullopt when it cannot be read whole.
std::optional<std::set<UniqueId>> readBankEvents(const std::string& file) {
    std::error_code ec;
    auto size = std::filesystem::file_size(file, ec);
    // The size is checked before the file is opened, so a missing or oversized file is turned down
    // without reading a line.
    if (ec || size > SoundEngine::kMaxBankBytes) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::set<UniqueId> events;
    std::string line;
    while (std::getline(in, line)) {
        // Binary mode can leave the carriage return of a CRLF line in place, and it would
        // otherwise be hashed as part of the name.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind("event ", 0) != 0) continue;
        // Skips the six characters of the prefix, then trims spaces: "event  Play_Hit " declares
        // Play_Hit. Lines without the prefix are ignored.
        std::string_view name = std::string_view(line).substr(6);
        while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
        while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
        // A line with nothing after the prefix hashes to 0 and is skipped, so 0 is never a
        // declared event.
        if (UniqueId id = hashName(name)) events.insert(id);
    }
    // Reaching the end of the file does not set bad(); a read error does, and then the partial set
    // is thrown away. An empty set is still a successful read.
    if (in.bad()) return std::nullopt;
    return events;
}
}  // namespace

// 32-bit FNV-1 over the bytes with ASCII letters lowered, multiplying before the xor; changing
// that order changes every id. "a" and "A" both give 0x050c5d7e. The empty name gives 0, which the
// callers treat as no id.
UniqueId hashName(std::string_view name) {
    if (name.empty()) return 0;
    std::uint32_t h = 2166136261u;
    for (char c : name) {
        unsigned char b = static_cast<unsigned char>(c);
        if (b >= 'A' && b <= 'Z') b = static_cast<unsigned char>(b - 'A' + 'a');
        h *= 16777619u;
        h ^= b;
    }
    return h;
}

// Creates the engine in the current world's services on first use, so later calls in that world
// find the same one.
SoundEngine& SoundEngine::current() {
    Services& services = World::current().services();
    if (SoundEngine* e = services.find<SoundEngine>()) return *e;
    return services.put(std::make_shared<SoundEngine>());
}

SoundEngine* SoundEngine::tryCurrent() { return findService<SoundEngine>(); }

// The two vectors are the object's local +z and +y axes turned by its rotation; without rotation
// they are (0, 0, 1) and (0, 1, 0). The transform is dereferenced unchecked, so the object must
// have one.
Position SoundEngine::positionOf(const GameObject& o) {
    const Transform* t = o.transform();
    glm::quat r = t->rotation();
    return Position{t->position(), r * glm::vec3(0, 0, 1), r * glm::vec3(0, 1, 0)};
}

SoundEngine::SoundEngine() {
    // The driver is what empties pending_; an engine built without a current world registers none.
    // The lambda holds this, so it must not run after the engine is gone.
    if (World* w = World::tryCurrent()) driver_ = w->addDriver(DriverPhase::AfterLateUpdate, 0, [this] { drive(); });
}

SoundEngine::~SoundEngine() = default;

// Appends first and trims after, so a limit of 0 keeps no lines at all.
void SoundEngine::log(std::string line) {
    calls_.push_back(std::move(line));
    while (calls_.size() > logLimit_) calls_.pop_front();
}

// The same limit bounds the finished Playing records, hence the second trim.
void SoundEngine::setLogLimit(std::size_t n) {
    logLimit_ = n;
    while (calls_.size() > logLimit_) calls_.pop_front();
    trimPlaying();
}

// Gate at the start of the calls that need a running engine. A refusal is logged with the
// arguments, which is why callers build their text before asking.
bool SoundEngine::ready(const char* op, const std::string& args) {
    if (initialized_) return true;
    log(std::string(op) + "(" + args + ") refused: not initialized");
    return false;
}

Result SoundEngine::init(const InitSettings& settings) {
    if (initialized_) {
        log("Init() refused: already initialized");
        return Fail;
    }
    // The folders inside the settings are not applied here; the bank search starts to find files
    // only after setBasePath() or addBasePath().
    settings_ = settings;
    initialized_ = true;
    log("Init() = 1");
    return Success;
}

// Drops everything tied to this run, including queued callbacks, so an event still playing gets no
// end callback. The log, the learned names, the event timings and the id counters stay, so playing
// and object ids are not handed out again after another init().
void SoundEngine::term() {
    if (!initialized_) return;
    log("Term()");
    initialized_ = false;
    banks_.clear();
    objects_.clear();
    playing_.clear();
    // Counts records in playing_, so it must be cleared together with it.
    finished_ = 0;
    pending_.clear();
    defaultListeners_.clear();
    states_.clear();
    globalRtpcs_.clear();
    basePath_.clear();
    addedPaths_.clear();
    postCount_ = 0;
    warnedUnbanked_.clear();
}

// The folder must exist now, unlike one given to addBasePath(). On failure the former base folder
// stays in use.
Result SoundEngine::setBasePath(const std::string& folder) {
    if (!ready("SetBasePath", folder)) return Fail;
    std::error_code ec;
    if (folder.empty() || !std::filesystem::is_directory(folder, ec)) {
        log("SetBasePath(" + folder + ") = 2");
        return Fail;
    }
    basePath_ = folder;
    log("SetBasePath(" + folder + ") = 1");
    return Success;
}

Result SoundEngine::addBasePath(const std::string& folder) {
    if (!ready("AddBasePath", folder)) return Fail;
    // Need not exist yet: patches may bring it later.
    if (folder.empty()) {
        log("AddBasePath(" + folder + ") = 2");
        return Fail;
    }
    addedPaths_.push_back(folder);
    log("AddBasePath(" + folder + ") = 1");
    return Success;
}

// Lists the base folder first and the added ones in the order they came, which is the lowest
// search priority first.
std::vector<std::string> SoundEngine::bankFolders() const {
    std::vector<std::string> out;
    if (!basePath_.empty()) out.push_back(basePath_);
    out.insert(out.end(), addedPaths_.begin(), addedPaths_.end());
    return out;
}

std::string SoundEngine::findBankFile(const std::string& name) const {
    std::string file = name;
    // The extension test ignores case: "Main.BNK" is kept, "Main" becomes "Main.bnk". Names under
    // four characters cannot hold the extension, and the size test also keeps the subtraction from
    // wrapping.
    if (file.size() < 4 || asciiLower(file.substr(file.size() - 4)) != ".bnk") file += ".bnk";
    std::vector<std::string> folders = bankFolders();
    // Searched backwards, so the folder added last wins and the base folder is the fallback. With
    // base A and added B and C, the order is C, B, A.
    for (auto it = folders.rbegin(); it != folders.rend(); ++it) {
        std::filesystem::path p = std::filesystem::path(*it) / file;
        std::error_code ec;
        if (std::filesystem::is_regular_file(p, ec)) return p.string();
    }
    return {};
}

Result SoundEngine::loadBank(std::string_view name, bool decode, bool saveDecoded) {
    std::string n(name);
    if (!ready("LoadBank", n)) return Fail;
    auto it = banks_.find(n);
    if (it != banks_.end()) {
        // A repeated load only raises the count: the file is not read again, and the decode and
        // saveDecoded flags of the first load stay.
        ++it->second.count;
        log("LoadBank(" + n + ") = 1 (count " + std::to_string(it->second.count) + ")");
        return Success;
    }
    // A refused name leaves the path empty and so ends in the same failure as a file that was not
    // found or could not be read. Nothing is stored in that case.
    std::string file = safeBankName(n) ? findBankFile(n) : std::string();
    std::optional<std::set<UniqueId>> events;
    if (!file.empty()) events = readBankEvents(file);
    if (!events) {
        log("LoadBank(" + n + ") = 2");
        return Fail;
    }
    banks_[n] = Bank{1, file, decode, saveDecoded, std::move(*events)};
    log("LoadBank(" + n + ") = 1 (read " + file + ")");
    return Success;
}

Result SoundEngine::loadBankAsync(std::string_view name, BankCallback callback) {
    std::string n(name);
    Result r = loadBank(name);
    // The load itself has already happened; only the callback waits, for a later frame, and it
    // also reports a failed or refused load. The lambda owns a copy of the name because the
    // caller's view may be gone by then.
    if (callback) schedule(0, 0, [callback, n, r] { callback(n, r); });
    return r;
}

Result SoundEngine::unloadBank(std::string_view name) {
    std::string n(name);
    if (!ready("UnloadBank", n)) return Fail;
    auto it = banks_.find(n);
    if (it == banks_.end()) {
        log("UnloadBank(" + n + ") = 2");
        return Fail;
    }
    // Only the unload that matches the last load removes the bank. After two loads the first
    // unload leaves a count of 1 and the events stay available.
    if (--it->second.count == 0) banks_.erase(it);
    log("UnloadBank(" + n + ") = 1");
    return Success;
}

int SoundEngine::bankCount(std::string_view name) const {
    auto it = banks_.find(name);
    return it == banks_.end() ? 0 : it->second.count;
}

bool SoundEngine::bankDecoded(std::string_view name) const {
    auto it = banks_.find(name);
    return it != banks_.end() && it->second.decode;
}

bool SoundEngine::bankSavedDecoded(std::string_view name) const {
    auto it = banks_.find(name);
    return it != banks_.end() && it->second.saveDecoded;
}

std::string SoundEngine::bankOfEvent(std::string_view eventName) const { return bankOfEvent(hashName(eventName)); }

std::string SoundEngine::bankOfEvent(UniqueId eventId) const {
    // If several loaded banks declare the event, the first in the order of banks_ is returned.
    for (const auto& [name, bank] : banks_)
        if (bank.events.count(eventId)) return name;
    return {};
}

std::string SoundEngine::bankFile(std::string_view name) const {
    auto it = banks_.find(name);
    return it == banks_.end() ? std::string() : it->second.file;
}

// Gives an object its id on first sight, registered or not, and returns 0 for null. The const
// queries use isRegistered() and ids_ instead, because this call may add an entry.
GameObjectId SoundEngine::objectId(const GameObject* o) {
    if (!o) return 0;
    auto it = ids_.find(o);
    if (it != ids_.end()) {
        // The map is keyed by address, and a new object can be created where a destroyed one was.
        // The life token tells them apart, so the newcomer gets a fresh id and not the old one's
        // registration.
        auto t = it->second.token.lock();
        if (t && t == o->lifeToken()) return it->second.id;
    }
    if (ids_.size() >= idsPruneAt_) {
        // Slots of destroyed objects go, so a long run does not grow.
        std::erase_if(ids_, [](const auto& kv) { return kv.second.token.expired(); });
        // The next pruning waits until the map has doubled, which keeps the cost of the full scans
        // low: 300 survivors set the threshold to 600, 50 set it to 256.
        idsPruneAt_ = std::max<std::size_t>(256, 2 * ids_.size());
    }
    GameObjectId id = nextObjectId_++;
    ids_[o] = ObjectSlot{o->lifeToken(), id};
    return id;
}

Result SoundEngine::registerObject(const GameObject* o, std::string_view name) {
    std::string shown = std::string(name);
    if (!ready("RegisterGameObj", shown)) return Fail;
    if (!o || !o->alive()) {
        log("RegisterGameObj(" + shown + ") = 2");
        return Fail;
    }
    GameObjectId id = objectId(o);
    // Registering again succeeds but keeps the entry as it is, with its first name, position,
    // switches and parameters.
    auto [it, fresh] = objects_.try_emplace(id);
    if (fresh) it->second.name = shown;
    log("RegisterGameObj(" + shown + ", " + std::to_string(id) + ") = 1");
    return Success;
}

Result SoundEngine::unregisterObject(const GameObject* o) {
    if (!ready("UnregisterGameObj", o ? o->name() : "")) return Fail;
    GameObjectId id = objectId(o);
    // Null is tested before the erase. Removing the entry discards its switches, parameters and
    // listeners, but its Playing records stay and are not stopped.
    if (!o || !objects_.erase(id)) {
        log("UnregisterGameObj(" + std::to_string(id) + ") = 2");
        return Fail;
    }
    log("UnregisterGameObj(" + std::to_string(id) + ") = 1");
    return Success;
}

// Checks the life token as well as the id, and adds nothing to ids_. The queries below rely on a
// true result when they use at() on both maps without a further check.
bool SoundEngine::isRegistered(const GameObject* o) const {
    if (!o) return false;
    auto it = ids_.find(o);
    if (it == ids_.end() || it->second.token.lock() != o->lifeToken()) return false;
    return objects_.count(it->second.id) != 0;
}

std::string SoundEngine::registeredName(const GameObject* o) const {
    if (!isRegistered(o)) return {};
    return objects_.at(ids_.at(o).id).name;
}

Result SoundEngine::setPosition(const GameObject* o, const Position& p) {
    if (!ready("SetPosition", o ? o->name() : "")) return Fail;
    GameObjectId id = objectId(o);
    auto it = objects_.find(id);
    if (!o || it == objects_.end()) {
        log("SetPosition(" + std::to_string(id) + ") refused: object not registered");
        return Fail;
    }
    // Posts copy the position when they are made, so a change here affects later posts and not
    // existing records.
    it->second.position = p;
    ++it->second.positionCount;
    log("SetPosition(" + std::to_string(id) + ", " + num(p.position.x) + " " + num(p.position.y) + " " +
        num(p.position.z) + ") = 1");
    return Success;
}

std::optional<Position> SoundEngine::position(const GameObject* o) const {
    if (!isRegistered(o)) return std::nullopt;
    return objects_.at(ids_.at(o).id).position;
}

int SoundEngine::positionCount(const GameObject* o) const {
    if (!isRegistered(o)) return 0;
    return objects_.at(ids_.at(o).id).positionCount;
}

UniqueId SoundEngine::learn(std::string_view name) {
    UniqueId id = hashName(name);
    // emplace keeps the first spelling: after "Play_Hit", learning "play_hit" gives the same id
    // and leaves the stored name alone. Empty names are not stored.
    if (id) names_.emplace(id, std::string(name));
    return id;
}

// An id that was never learned from a name is shown as its decimal number.
std::string SoundEngine::nameOf(UniqueId id) const {
    auto it = names_.find(id);
    return it == names_.end() ? std::to_string(id) : it->second;
}

PlayingId SoundEngine::postEvent(std::string_view name, const GameObject* o, std::uint32_t flags,
                                 EventCallback callback, Value cookie) {
    return post(learn(name), o, flags, std::move(callback), std::move(cookie), std::string(name));
}

PlayingId SoundEngine::postEvent(UniqueId eventId, const GameObject* o, std::uint32_t flags, EventCallback callback,
                                 Value cookie) {
    return post(eventId, o, flags, std::move(callback), std::move(cookie), nameOf(eventId));
}

// Common path of both postEvent() overloads: checks, stores the record, then queues markers and
// the end. Returns 0 when refused. Callbacks never run inside this call; drive() delivers them in
// a later frame.
PlayingId SoundEngine::post(UniqueId eventId, const GameObject* o, std::uint32_t flags, EventCallback cb, Value cookie,
                            const std::string& shown) {
    if (!ready("PostEvent", shown)) return 0;
    GameObjectId obj = objectId(o);
    if (!eventId) {
        log("PostEvent(" + shown + ", " + std::to_string(obj) + ") refused: no event");
        return 0;
    }
    auto registered = objects_.find(obj);
    if (!o || registered == objects_.end()) {
        log("PostEvent(" + shown + ", " + std::to_string(obj) + ") refused: object not registered");
        return 0;
    }
    PlayingId pid = nextPlaying_++;
    auto nameIt = names_.find(eventId);
    Playing rec;
    rec.id = pid;
    rec.eventId = eventId;
    rec.eventName = nameIt == names_.end() ? "" : nameIt->second;
    rec.object = obj;
    rec.flags = flags;
    // Copied, not moved, since the same cookie goes to the callbacks further down.
    rec.cookie = cookie;
    rec.position = registered->second.position;
    rec.bank = bankOfEvent(eventId);
    // Read before the record is moved into the list.
    const bool unbanked = rec.bank.empty();
    playing_.push_back(std::move(rec));
    ++postCount_;
    log("PostEvent(" + shown + ", " + std::to_string(obj) + ", flags " + std::to_string(flags) +
        ") = " + std::to_string(pid));
    // The test order matters: at the cap nothing more is inserted, so the set stays bounded, and
    // insert() is true only the first time, which gives one warning per event until term().
    if (unbanked && warnedUnbanked_.size() < kMaxUnbankedWarnings && warnedUnbanked_.insert(eventId).second)
        Log::warning("Sound engine: event " + shown + " is in no loaded bank");
    // An event without a setEventTiming() entry uses the defaults of Timing.
    Timing t;
    if (auto ti = timings_.find(eventId); ti != timings_.end()) t = ti->second;
    // One callback and one cookie are shared by all queued entries of this post instead of being
    // copied into each.
    auto shared = cb ? std::make_shared<EventCallback>(std::move(cb)) : nullptr;
    auto sharedCookie = std::make_shared<Value>(std::move(cookie));
    if (shared && (flags & Marker)) {
        for (std::uint32_t i = 0; i < t.markers.size(); ++i) {
            CallbackInfo info{pid, eventId, obj, i, "Marker" + std::to_string(i)};
            // Tagged with the playing id so that stop() can remove it. Marker times {0.5, 1.0}
            // queue "Marker0" with index 0 and "Marker1" with index 1.
            schedule(t.markers[i], pid, [shared, sharedCookie, info] { (*shared)(*sharedCookie, Marker, info); });
        }
    }
    // Every post ends, stopped or not; the end callback comes only when asked for.
    bool tell = shared && (flags & EndOfEvent);
    CallbackInfo info{pid, eventId, obj, 0, ""};
    // Queued under 0, not the playing id, so stop() leaves it in place. The record is closed
    // before the callback runs, so the callback already finds it ended, or trimmed away.
    schedule(t.end, 0, [this, tell, shared, sharedCookie, info] {
        endPlaying(info.playingId);
        if (tell) (*shared)(*sharedCookie, EndOfEvent, info);
    });
    return pid;
}

// Binary search, valid because ids only grow, new records go to the back and trimming keeps the
// order. Null for an id that is unknown or already trimmed.
SoundEngine::Playing* SoundEngine::record(PlayingId id) {
    // Records stay in the order of their ids.
    auto it =
        std::lower_bound(playing_.begin(), playing_.end(), id, [](const Playing& p, PlayingId v) { return p.id < v; });
    return it != playing_.end() && it->id == id ? &*it : nullptr;
}

const SoundEngine::Playing* SoundEngine::findPlaying(PlayingId id) const {
    // The cast only shares the search; record() itself modifies nothing.
    return const_cast<SoundEngine*>(this)->record(id);
}

void SoundEngine::endPlaying(PlayingId id) {
    Playing* p = record(id);
    if (!p || p->ended) return;
    // finished_ counts a record once, whether it was stopped, ended or both; a stopped one was
    // counted in stop().
    if (!p->stopped) ++finished_;
    p->ended = true;
    trimPlaying();
}

// Keeps at most logLimit_ finished records; those still playing are never dropped. It erases from
// playing_, so it must not be called while looping over that list.
void SoundEngine::trimPlaying() {
    if (finished_ <= logLimit_) return;
    // The usual case is cheap: finished records at the front are popped until the limit is met or
    // a playing one blocks the way.
    while (finished_ > logLimit_ && !playing_.empty() && (playing_.front().ended || playing_.front().stopped)) {
        playing_.pop_front();
        --finished_;
    }
    if (finished_ <= logLimit_) return;
    // Something still plays at the front: drop the oldest finished ones, with slack, in one pass.
    std::size_t drop = finished_ - logLimit_ + logLimit_ / 8;
    // Removes one eighth of the limit beyond the need, so that this full scan does not run at each
    // further end. With a limit of 80 and 81 finished, it drops 11 and leaves 70.
    std::erase_if(playing_, [&](const Playing& p) {
        if (!drop || !(p.ended || p.stopped)) return false;
        --drop;
        --finished_;
        return true;
    });
}

Result SoundEngine::executeActionOnEvent(std::string_view name, ActionOnEvent a, const GameObject* o, int fadeMs,
                                         Curve curve) {
    return action(learn(name), a, o, fadeMs, curve, std::string(name));
}

Result SoundEngine::executeActionOnEvent(UniqueId eventId, ActionOnEvent a, const GameObject* o, int fadeMs,
                                         Curve curve) {
    return action(eventId, a, o, fadeMs, curve, nameOf(eventId));
}

Result SoundEngine::action(UniqueId eventId, ActionOnEvent a, const GameObject* o, int fadeMs, Curve curve,
                           const std::string& shown) {
    if (!ready("ExecuteActionOnEvent", shown)) return Fail;
    GameObjectId obj = objectId(o);
    std::string args = shown + ", " + std::to_string(static_cast<int>(a)) + ", " + std::to_string(obj) + ", " +
                       std::to_string(fadeMs) + ", " + std::to_string(static_cast<int>(curve));
    if (!eventId) {
        log("ExecuteActionOnEvent(" + args + ") = 2");
        return Fail;
    }
    if (a == ActionOnEvent::Stop)
        for (Playing& p : playing_)
            if (p.eventId == eventId && p.object == obj && !p.stopped) stop(p, fadeMs, curve);
    // Waits until the loop is over, because trimming removes elements of the list being walked.
    trimPlaying();
    log("ExecuteActionOnEvent(" + args + ") = 1");
    return Success;
}

// The caller must skip records already stopped, or one that has not ended would be counted twice
// in finished_. The record stays in the list and its end entry stays queued, so an end callback
// asked for still comes at the original time.
void SoundEngine::stop(Playing& p, int fadeMs, Curve curve) {
    if (!p.ended) ++finished_;
    p.stopped = true;
    p.stopFadeMs = fadeMs;
    p.stopCurve = curve;
    // Markers of a stopped instance never come.
    std::erase_if(pending_, [&](const Pending& q) { return q.playing == p.id; });
}

void SoundEngine::stopPlayingID(PlayingId id, int fadeMs, Curve curve) {
    if (!ready("StopPlayingID", std::to_string(id))) return;
    for (Playing& p : playing_)
        if (p.id == id && !p.stopped) stop(p, fadeMs, curve);
    trimPlaying();
    log("StopPlayingID(" + std::to_string(id) + ", " + std::to_string(fadeMs) + ", " +
        std::to_string(static_cast<int>(curve)) + ")");
}

void SoundEngine::stopAll(const GameObject* o) {
    if (!ready("StopAll", o ? o->name() : "")) return;
    GameObjectId obj = objectId(o);
    // Stops without a fade, and only what was posted on this object; the overload without an
    // argument covers all objects.
    for (Playing& p : playing_)
        if (p.object == obj && !p.stopped) stop(p, 0, Curve::Linear);
    trimPlaying();
    log("StopAll(" + std::to_string(obj) + ")");
}

void SoundEngine::stopAll() {
    if (!ready("StopAll", "")) return;
    for (Playing& p : playing_)
        if (!p.stopped) stop(p, 0, Curve::Linear);
    trimPlaying();
    log("StopAll()");
}

Result SoundEngine::setState(std::string_view group, std::string_view value) {
    std::string args = std::string(group) + ", " + std::string(value);
    if (!ready("SetState", args)) return Fail;
    UniqueId g = learn(group), v = learn(value);
    // Only the group must be non-empty. An empty value is stored as 0, so state() then returns 0
    // and not nullopt.
    if (!g) {
        log("SetState(" + args + ") = 2");
        return Fail;
    }
    states_[g] = v;
    log("SetState(" + args + ") = 1");
    return Success;
}

Result SoundEngine::setState(UniqueId group, UniqueId value) {
    std::string args = nameOf(group) + ", " + nameOf(value);
    if (!ready("SetState", args)) return Fail;
    if (!group) {
        log("SetState(" + args + ") = 2");
        return Fail;
    }
    states_[group] = value;
    log("SetState(" + args + ") = 1");
    return Success;
}

Result SoundEngine::setSwitch(std::string_view group, std::string_view value, const GameObject* o) {
    // Both names are learned first so that the id overload can log them as text; they are learned
    // even if the call is then refused.
    UniqueId g = learn(group), v = learn(value);
    return setSwitch(g, v, o);
}

Result SoundEngine::setSwitch(UniqueId group, UniqueId value, const GameObject* o) {
    std::string args = nameOf(group) + ", " + nameOf(value);
    if (!ready("SetSwitch", args)) return Fail;
    GameObjectId obj = objectId(o);
    args += ", " + std::to_string(obj);
    auto it = objects_.find(obj);
    if (!group || !o || it == objects_.end()) {
        log("SetSwitch(" + args + ") = 2");
        return Fail;
    }
    it->second.switches[group] = value;
    log("SetSwitch(" + args + ") = 1");
    return Success;
}

Result SoundEngine::setRTPCValue(std::string_view name, float value, const GameObject* o) {
    return setRTPCValue(learn(name), value, o);
}

Result SoundEngine::setRTPCValue(UniqueId id, float value, const GameObject* o) {
    std::string args = nameOf(id) + ", " + num(value);
    if (!ready("SetRTPCValue", args)) return Fail;
    if (!id) {
        log("SetRTPCValue(" + args + ") = 2");
        return Fail;
    }
    // No object means the global value, kept apart from the per-object ones. This is the only
    // setter here for which null is a valid target.
    if (!o) {
        globalRtpcs_[id] = value;
        log("SetRTPCValue(" + args + ") = 1");
        return Success;
    }
    GameObjectId obj = objectId(o);
    args += ", " + std::to_string(obj);
    auto it = objects_.find(obj);
    if (it == objects_.end()) {
        log("SetRTPCValue(" + args + ") = 2");
        return Fail;
    }
    it->second.rtpcs[id] = value;
    log("SetRTPCValue(" + args + ") = 1");
    return Success;
}

Result SoundEngine::postTrigger(std::string_view name, const GameObject* o) { return postTrigger(learn(name), o); }

Result SoundEngine::postTrigger(UniqueId id, const GameObject* o) {
    std::string args = nameOf(id);
    if (!ready("PostTrigger", args)) return Fail;
    GameObjectId obj = objectId(o);
    args += ", " + std::to_string(obj);
    auto it = objects_.find(obj);
    if (!id || !o || it == objects_.end()) {
        log("PostTrigger(" + args + ") = 2");
        return Fail;
    }
    // operator[] starts a missing counter at 0, so the first trigger counts as 1.
    ++it->second.triggers[id];
    log("PostTrigger(" + args + ") = 1");
    return Success;
}

namespace {
// Joins the ids with single spaces, "3 7 12" for three of them; an empty span gives an empty
// string.
std::string idList(std::span<const GameObjectId> ids) {
    std::string s;
    for (GameObjectId id : ids) s += (s.empty() ? "" : " ") + std::to_string(id);
    return s;
}
}  // namespace

Result SoundEngine::setDefaultListeners(std::span<const GameObjectId> ids) {
    if (!ready("SetDefaultListeners", idList(ids))) return Fail;
    // The span does not own its ids, so they are copied. The new list replaces the former one, and
    // an empty span clears it.
    defaultListeners_.assign(ids.begin(), ids.end());
    log("SetDefaultListeners(" + idList(ids) + ") = 1");
    return Success;
}

Result SoundEngine::setListeners(const GameObject* o, std::span<const GameObjectId> ids) {
    if (!ready("SetListeners", idList(ids))) return Fail;
    GameObjectId obj = objectId(o);
    auto it = objects_.find(obj);
    std::string args = std::to_string(obj) + ", " + idList(ids);
    if (!o || it == objects_.end()) {
        log("SetListeners(" + args + ") = 2");
        return Fail;
    }
    it->second.listeners.assign(ids.begin(), ids.end());
    log("SetListeners(" + args + ") = 1");
    return Success;
}

std::vector<GameObjectId> SoundEngine::listenersOf(const GameObject* o) const {
    if (!isRegistered(o)) return {};
    return objects_.at(ids_.at(o).id).listeners;
}

Result SoundEngine::suspend() {
    if (!ready("Suspend", "")) return Fail;
    // Only the flag and a counter change: drive() does not consult the flag and goes on delivering
    // callbacks while suspended.
    suspended_ = true;
    ++suspendCount_;
    log("Suspend() = 1");
    return Success;
}

Result SoundEngine::wakeUp() {
    if (!ready("WakeupFromSuspend", "")) return Fail;
    suspended_ = false;
    ++wakeUpCount_;
    log("WakeupFromSuspend() = 1");
    return Success;
}

Result SoundEngine::renderAudio() {
    if (!ready("RenderAudio", "")) return Fail;
    ++renderCount_;
    log("RenderAudio() = 1");
    return Success;
}

void SoundEngine::muteBackgroundMusic(bool mute) {
    if (!ready("MuteBackgroundMusic", mute ? "true" : "false")) return;
    bgmMuted_ = mute;
    log(std::string("MuteBackgroundMusic(") + (mute ? "true" : "false") + ")");
}

std::optional<float> SoundEngine::rtpc(std::string_view name, const GameObject* o) const {
    UniqueId id = hashName(name);
    // The two scopes do not fall back on each other: asking for an object's value returns nullopt
    // even when a global one is set. The query hashes the name without learning it, so it stays
    // const.
    const std::map<UniqueId, float>* m = &globalRtpcs_;
    if (o) {
        if (!isRegistered(o)) return std::nullopt;
        m = &objects_.at(ids_.at(o).id).rtpcs;
    }
    auto it = m->find(id);
    if (it == m->end()) return std::nullopt;
    return it->second;
}

std::optional<UniqueId> SoundEngine::state(std::string_view group) const {
    auto it = states_.find(hashName(group));
    if (it == states_.end()) return std::nullopt;
    return it->second;
}

std::optional<UniqueId> SoundEngine::switchValue(std::string_view group, const GameObject* o) const {
    if (!isRegistered(o)) return std::nullopt;
    const auto& sw = objects_.at(ids_.at(o).id).switches;
    auto it = sw.find(hashName(group));
    if (it == sw.end()) return std::nullopt;
    return it->second;
}

int SoundEngine::triggerCount(std::string_view name, const GameObject* o) const {
    if (!isRegistered(o)) return 0;
    const auto& t = objects_.at(ids_.at(o).id).triggers;
    auto it = t.find(hashName(name));
    return it == t.end() ? 0 : it->second;
}

// Replaces any former timing of the event and works before init(). Posts turn the delays into
// queue entries when made, so events already playing keep their old times. Delays are in the unit
// of the world's unscaled time.
void SoundEngine::setEventTiming(std::string_view name, double endAfter, std::vector<double> markersAfter) {
    timings_[learn(name)] = Timing{endAfter, std::move(markersAfter)};
}

// Stores the current frame and an absolute due time. playing names the instance whose stop cancels
// the entry; 0 is used for entries that no stop may cancel. Without a world, frame and time count
// as 0.
void SoundEngine::schedule(double delay, PlayingId playing, std::function<void()> fn) {
    World* w = World::tryCurrent();
    std::int64_t frame = w ? w->time().frameCount : 0;
    double now = w ? w->time().unscaledTime : 0;
    pending_.push_back(Pending{frame, now + delay, seq_++, std::move(fn), playing});
}

void SoundEngine::drive() {
    World& w = World::current();
    std::int64_t frame = w.time().frameCount;
    double now = w.time().unscaledTime;
    // Due entries are moved out first and run only after the scan, because a callback may post,
    // stop or terminate and so change pending_, which would break the iteration.
    std::vector<Pending> due;
    for (auto it = pending_.begin(); it != pending_.end();) {
        // An entry never runs in the frame that queued it, even with no delay: queued in frame 10,
        // it comes in frame 11 at the earliest. The small tolerance absorbs rounding in the sum of
        // time and delay.
        if (it->afterFrame < frame && it->due <= now + 1e-9) {
            due.push_back(std::move(*it));
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    // Earlier due times go first and ties follow the order of queueing. A marker and an end both
    // due at 1.0 therefore arrive marker first, since post() queues markers before the end.
    std::sort(due.begin(), due.end(),
              [](const Pending& a, const Pending& b) { return a.due != b.due ? a.due < b.due : a.seq < b.seq; });
    for (Pending& p : due) p.deliver();
}

}  // namespace engine::sound
