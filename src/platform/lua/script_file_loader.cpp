/*
 * Finds Lua source in registered asset bundles and feeds it to a VM. locate turns a module path
 * into an archive and asset name, and readFile looks that pair up. The text reaches Lua either
 * through require, by the searcher that install adds, or directly through runFile. A miss becomes
 * a message for require but a ScriptError from runFile.
 */
#include "platform/lua/script_file_loader.h"

#include <algorithm>

#include "platform/lua/errors.h"
#include "platform/lua/vm.h"
#include "platform/runtime/text.h"

namespace lua {

namespace {

// package.searchers entry: upvalue 1 is the loader.
int searcher(lua_State* L) {
    // The closure holds a bare pointer, so the loader must outlive each VM it was installed in.
    auto* loader = static_cast<ScriptFileLoader*>(lua_touserdata(L, lua_upvalueindex(1)));
    size_t len = 0;
    const char* name = luaL_checklstring(L, 1, &len);
    std::string path(name, len);
    auto bytes = loader->readFile(path);
    if (!bytes) {
        auto where = ScriptFileLoader::locate(path);
        lua_pushfstring(L, "no asset '%s' in script archive '%s'", where.asset.c_str(), where.archive.c_str());
        // A string result tells require that this searcher found nothing; it adds the text to its
        // final error.
        return 1;
    }
    std::string chunk = "@" + path;
    // The "@" prefix makes Lua report the chunk name as a file name, and mode "t" rejects
    // precompiled chunks.
    if (luaL_loadbufferx(L, bytes->data(), bytes->size(), chunk.c_str(), "t") != LUA_OK)
        return luaL_error(L, "error loading script '%s':\n\t%s", path.c_str(), lua_tostring(L, -1));
    // The second result is the loader data, which require passes to the chunk as its second
    // argument.
    lua_pushlstring(L, path.data(), path.size());
    return 2;
}

}  // namespace

ScriptFileLoader& ScriptFileLoader::instance() {
    static ScriptFileLoader loader;
    return loader;
}

ScriptFileLoader::Location ScriptFileLoader::locate(std::string_view path) {
    std::string p(path);
    // For example, "Game.UI.Panel" becomes "Game/UI/Panel", giving archive "lua_game_ui" and asset
    // "Panel.lua.bytes". "Main.lua" keeps its dot and gives archive "lua" and asset
    // "Main.lua.bytes". Only the folder part is lowercased.
    if (!p.ends_with(".lua")) std::replace(p.begin(), p.end(), '.', '/');
    Location out;
    auto slash = p.rfind('/');
    if (slash != std::string::npos && slash > 0) {
        std::string folder = engine::text::asciiLower(p.substr(0, slash));
        std::replace(folder.begin(), folder.end(), '/', '_');
        out.archive = "lua_" + folder;
        out.asset = p.substr(slash + 1);
    } else {
        out.archive = "lua";
        out.asset = p;
    }
    if (!out.asset.ends_with(".lua")) out.asset += ".lua";
    out.asset += ".bytes";
    return out;
}

void ScriptFileLoader::addBundle(const std::string& name, std::shared_ptr<engine::assets::AssetBundle> bundle) {
    // The name must match what locate produces, such as "lua_game_ui"; adding the same name again
    // replaces the earlier bundle.
    bundles_[name] = std::move(bundle);
}

std::optional<std::string> ScriptFileLoader::readFile(std::string_view path) const {
    if (!archiveMode_) return std::nullopt;
    auto where = locate(path);
    auto it = bundles_.find(where.archive);
    // An unloaded bundle may still be registered; it counts as a miss.
    if (it == bundles_.end() || !it->second || it->second->unloaded()) return std::nullopt;
    auto text = it->second->LoadAsset<engine::assets::TextAsset>(where.asset);
    if (!text) return std::nullopt;
    return text->text();
}

void ScriptFileLoader::runFile(Vm& vm, std::string_view path) const {
    auto bytes = readFile(path);
    if (!bytes) {
        auto where = locate(path);
        throw ScriptError("cannot open " + std::string(path) + ": no asset '" + where.asset + "' in script archive '" +
                          where.archive + "'");
    }
    // Does not consult package.loaded, so each call reads and runs the file again.
    vm.doString(*bytes, "@" + std::string(path));
}

void ScriptFileLoader::install(Vm& vm) {
    protect(vm.state(), [this](lua_State* L) {
        lua_getglobal(L, "package");
        lua_getfield(L, -1, "searchers");
        // Clears from the end down, so the list never has a hole; slot 2 then takes the searcher.
        for (lua_Integer k = luaL_len(L, -1); k > 1; --k) {  // keep the preload searcher
            lua_pushnil(L);
            lua_rawseti(L, -2, k);
        }
        lua_pushlightuserdata(L, this);
        lua_pushcclosure(L, searcher, 1);
        lua_rawseti(L, -2, 2);
        lua_pop(L, 2);
    });
}

}  // namespace lua
