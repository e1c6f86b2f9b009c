/*
 * Holds settings in memory between one load at construction and later saves. Loading sorts the
 * entries of a JSON object into a map of int, float and string values and a JSON object for the
 * other kinds; a key sits in at most one of the two. Changes touch only memory and set a dirty
 * flag, and saving merges both parts, writes the file and clears the flag. The static functions at
 * the end forward to the store of whichever world is current.
 */
#include "platform/engine/settings.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/runtime/atomic_file.h"
#include "platform/runtime/errors.h"

namespace engine {

namespace fs = std::filesystem;

// The early returns leave an empty, unchanged store that still knows its path, so a later set and
// save create the file.
SettingsStore::SettingsStore(std::string path) : path_(std::move(path)) {
    std::error_code ec;
    if (!fs::exists(path_, ec)) return;
    std::ifstream in(path_, std::ios::binary);
    std::stringstream buf;
    buf << in.rdbuf();
    // The false turns parse exceptions off: broken text comes back as a discarded value instead of
    // throwing out of the constructor.
    nlohmann::json doc = nlohmann::json::parse(buf.str(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        Log::warning("settings file " + path_ + " is unreadable; kept as " + path_ + ".bad");
        fs::rename(path_, path_ + ".bad", ec);
        return;
    }
    for (auto& [key, v] : doc.items()) {
        // Numbers no int or float holds are dropped: they would read as another value.
        if (v.is_number_unsigned()) {
            // The parser gives an integer without a minus sign as unsigned, and is_number_integer
            // holds for unsigned values too, so the unsigned test has to come first. 3000000000 is
            // above 2147483647 and is dropped.
            auto n = v.get<unsigned long long>();
            if (n <= static_cast<unsigned long long>(std::numeric_limits<int>::max())) {
                values_[key] = static_cast<int>(n);
                continue;
            }
            Log::warning("settings: " + key + " holds an integer out of range; dropped");
            // Counts as a change, so the next save rewrites the file without the dropped key.
            dirty_ = true;
            continue;
        } else if (v.is_number_integer()) {
            auto n = v.get<long long>();
            if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max()) {
                values_[key] = static_cast<int>(n);
                continue;
            }
            Log::warning("settings: " + key + " holds an integer out of range; dropped");
            dirty_ = true;
            continue;
        } else if (v.is_number_float()) {
            double d = v.get<double>();
            // 1e39 is finite as a double but lies above the float maximum of about 3.4e38, so it
            // is dropped.
            if (std::isfinite(d) && std::fabs(d) <= std::numeric_limits<float>::max()) {
                values_[key] = static_cast<float>(d);
                continue;
            }
            Log::warning("settings: " + key + " holds a number out of float range; dropped");
            dirty_ = true;
            continue;
        } else if (v.is_string()) {
            values_[key] = v.get<std::string>();
            continue;
        }
        foreign_[key] = v;
    }
}

// Kinds are not converted: after setFloat(key, 2.5f), getInt(key, 7) gives 7. The other getters
// treat a value of another kind the same way.
int SettingsStore::getInt(std::string_view key, int def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    auto p = std::get_if<int>(&it->second);
    return p ? *p : def;
}

float SettingsStore::getFloat(std::string_view key, float def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    auto p = std::get_if<float>(&it->second);
    return p ? *p : def;
}

std::string SettingsStore::getString(std::string_view key, std::string_view def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::string(def);
    auto p = std::get_if<std::string>(&it->second);
    return p ? *p : std::string(def);
}

void SettingsStore::set(std::string_view key, Entry v) {
    std::string k(key);
    // Comes before the next line, which moves the text out of k. Without it the key could sit in
    // both maps.
    foreign_.erase(k);
    values_[std::move(k)] = std::move(v);
    dirty_ = true;
}

void SettingsStore::setInt(std::string_view key, int v) { set(key, v); }
void SettingsStore::setFloat(std::string_view key, float v) { set(key, v); }
void SettingsStore::setString(std::string_view key, std::string_view v) { set(key, std::string(v)); }

bool SettingsStore::hasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void SettingsStore::deleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it != values_.end()) {
        values_.erase(it);
        dirty_ = true;
    }
    if (foreign_.erase(std::string(key))) dirty_ = true;
}

void SettingsStore::deleteAll() {
    // Tested before the clearing, after which both would look empty. Clearing a store with nothing
    // in it causes no write.
    if (!values_.empty() || !foreign_.empty()) dirty_ = true;
    values_.clear();
    foreign_.clear();
}

void SettingsStore::save() {
    if (path_.empty() || !dirty_) return;
    // Foreign values go in first, then the typed ones by key. A float 2 is written as 2.0, so it
    // loads as a float again, not as an int.
    nlohmann::json doc = foreign_;
    for (auto& entry : values_) {
        const std::string& k = entry.first;
        std::visit([&](auto& x) { doc[k] = x; }, entry.second);
    }
    // Invalid UTF-8 in a text is written replaced rather than failing the whole save.
    std::string text = doc.dump(1, '\t', false, nlohmann::json::error_handler_t::replace);
    fs::path target(path_);
    std::error_code ec;
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    writeFileAtomically(path_, text);
    // Reached only when the write did not throw: after a failure the store stays dirty and the
    // next save tries again.
    dirty_ = false;
}

namespace {
SettingsStore& store() { return World::current().settings(); }
}  // namespace

int Settings::getInt(std::string_view key, int def) { return store().getInt(key, def); }
float Settings::getFloat(std::string_view key, float def) { return store().getFloat(key, def); }
std::string Settings::getString(std::string_view key, std::string_view def) { return store().getString(key, def); }
void Settings::setInt(std::string_view key, int v) { store().setInt(key, v); }
void Settings::setFloat(std::string_view key, float v) { store().setFloat(key, v); }
void Settings::setString(std::string_view key, std::string_view v) { store().setString(key, v); }
bool Settings::hasKey(std::string_view key) { return store().hasKey(key); }
void Settings::deleteKey(std::string_view key) { store().deleteKey(key); }
void Settings::deleteAll() { store().deleteAll(); }
void Settings::save() { store().save(); }

}  // namespace engine
