// lua::ScriptFileLoader: the one script-file loader of the process. In archive mode every script
// path is looked up in the archives registered by name:
//   1. a path that does not end in ".lua" has each "." turned into "/" first ("a.b" is a/b);
//   2. when the path has a "/" after its first character, the archive is "lua_" + the folder part
//      (before the last "/"), lower-cased, "/" turned into "_", and the file is the rest;
//      otherwise the archive is "lua" and the file is the whole path;
//   3. the asset is the file name + ".lua" (unless it ends with it) + ".bytes", matched exactly.
// install(vm) makes this the only file searcher of `require` (package.preload still serves the
// native modules); chunks load as text only. Main thread only.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/assets/asset_bundle.h"

namespace lua {

class Vm;

class ScriptFileLoader {
public:
    struct Location {
        std::string archive;
        std::string asset;
        bool operator==(const Location&) const = default;
    };

    // The instance, made on first use.
    static ScriptFileLoader& instance();

    static Location locate(std::string_view path);

    bool archiveMode() const { return archiveMode_; }
    void setArchiveMode(bool on) { archiveMode_ = on; }

    // Registers an archive under a name, replacing an earlier one of that name.
    void addBundle(const std::string& name, std::shared_ptr<engine::assets::AssetBundle> bundle);
    void clearBundles() { bundles_.clear(); }
    const std::map<std::string, std::shared_ptr<engine::assets::AssetBundle>>& bundles() const { return bundles_; }

    // The script's bytes, or none when its archive or asset is missing (or not in archive mode).
    std::optional<std::string> readFile(std::string_view path) const;

    // Loads and runs a script file in vm; ScriptError when it is missing or fails.
    void runFile(Vm& vm, std::string_view path) const;

    void install(Vm& vm);

private:
    bool archiveMode_ = false;
    std::map<std::string, std::shared_ptr<engine::assets::AssetBundle>> bundles_;
};

}  // namespace lua
