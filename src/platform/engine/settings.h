// engine::Settings: the persistent key-value store (integers, floats, strings). File-backed
// stores live in the writable folder and are written atomically (temporary file, then rename);
// a store without a file keeps its values in memory. Values of other kinds in the file (booleans,
// objects, lists) are not readable here but are written back as they were until their key is set
// or deleted; numbers that neither an int nor a float holds are dropped at load, one warning per
// key. Main thread only.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <variant>

#include <nlohmann/json.hpp>

namespace engine {

class SettingsStore {
public:
    // In memory only.
    SettingsStore() = default;
    // Loads path when it exists. An unreadable file is logged and kept aside as path + ".bad".
    explicit SettingsStore(std::string path);

    int getInt(std::string_view key, int def = 0) const;
    float getFloat(std::string_view key, float def = 0) const;
    std::string getString(std::string_view key, std::string_view def = {}) const;
    void setInt(std::string_view key, int v);
    void setFloat(std::string_view key, float v);
    void setString(std::string_view key, std::string_view v);
    bool hasKey(std::string_view key) const;
    void deleteKey(std::string_view key);
    void deleteAll();
    // Writes the file when there is one and something changed; IOError on failure.
    void save();

    const std::string& path() const { return path_; }

private:
    using Entry = std::variant<int, float, std::string>;
    void set(std::string_view key, Entry v);

    std::string path_;
    std::map<std::string, Entry, std::less<>> values_;
    nlohmann::json foreign_ = nlohmann::json::object();
    bool dirty_ = false;
};

// Static access to the current world's store.
class Settings {
public:
    static int getInt(std::string_view key, int def = 0);
    static float getFloat(std::string_view key, float def = 0);
    static std::string getString(std::string_view key, std::string_view def = {});
    static void setInt(std::string_view key, int v);
    static void setFloat(std::string_view key, float v);
    static void setString(std::string_view key, std::string_view v);
    static bool hasKey(std::string_view key);
    static void deleteKey(std::string_view key);
    static void deleteAll();
    static void save();
};

}  // namespace engine
