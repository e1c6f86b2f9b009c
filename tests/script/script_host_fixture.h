// A world with scratch install and writable folders, the levelled log open and captured, script
// archives written by the archive writer, and the script host started on LuaProxy's object.
#pragma once

#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/tdebug.h"
#include "platform/assets/zip_writer.h"
#include "platform/engine/application.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/lua/class.h"
#include "platform/lua/script_client.h"
#include "platform/lua/script_file_loader.h"
#include "script/lua_ab_loader.h"
#include "script/lua_binder.h"
#include "script/lua_bridge.h"
#include "script/lua_loader.h"
#include "script/lua_proxy.h"
#include "script/lua_updator.h"
#include "support/temp_dir.h"

// Gives each script test its own world, folders, log capture and script host. A test first writes
// archives with content, then calls startHost, then steps frames, and only after that reads script
// state through run or vm. The constructor sets the paths, the registrations and the factory that
// startHost depends on, and the destructor puts the shared loader and log level back for the next
// test.
class ScriptHostFixture : public ::testing::Test {
protected:
    using Files = std::map<std::string, std::string>;

    ScriptHostFixture() {
        engine::Application::setPaths(install.str(), writable.str());
        TDebug::initTDebugMode(DebugMode::info | DebugMode::log | DebugMode::warning | DebugMode::error);
        // The loader is one instance for the whole process, so archives left by an earlier test
        // would still answer require.
        lua::ScriptFileLoader::instance().clearBundles();
        LuaBinder::setRegistrations({{"", [](lua::Vm& vm) {
                                          LuaUpdator::luaRegister(lua::Module(vm));
                                          lua::Module b(vm, "lua");
                                          LuaBridge::luaRegister(b);
                                          LuaBridge::luaRegisterProtoRaw(b);
                                      }}});
        // The flag is read when the factory is called, not here, so a test can still clear it in
        // its body before startHost.
        LuaProxy::setPatchCheckerFactory([this](engine::GameObject& o) {
            if (withArchiveLoader) o.addComponent<LuaABLoader>();
        });
    }
    ~ScriptHostFixture() override {
        lua::ScriptFileLoader::instance().clearBundles();
        TDebug::initTDebugMode(DebugMode::error);
    }

    // The manifest archive listing `archives`, and each archive with its script files.
    void content(const testsupport::TempDir& root, const std::map<std::string, Files>& archives,
                 const std::string& folder = "") {
        // Collects the manifest entries while writing the archives. For lua.ab alone the result is
        // {"AssetBundles":[{"name":"lua.ab","dependencies":[]}]}.
        std::string list;
        for (const auto& [name, files] : archives) {
            list += (list.empty() ? "" : ",") + std::string("{\"name\":\"") + name + "\",\"dependencies\":[]}";
            writeArchive(root / (folder + "lua/" + name), files);
        }
        // The manifest is an archive too, named lua without an extension. Writing content again
        // replaces it, so archives no longer listed drop out even if their files remain.
        writeArchive(root / (folder + "lua/lua"), {{"AssetBundleManifest", "{\"AssetBundles\":[" + list + "]}"}});
    }
    static void writeArchive(const std::string& path, const Files& files) {
        engine::assets::ZipWriter w;
        for (const auto& [name, text] : files) w.add(name, std::string_view(text));
        // The scratch folder has no lua or Patch folders yet.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        w.writeTo(path);
    }

    // Creates the proxy and starts the host; the scripts run in the first frame.
    void startHost() {
        proxy = VantorSingleton<LuaProxy>::create();
        proxy->startLuaVM();
        host = proxy->gameObject();
    }
    void frames(int n = 1) {
        for (int i = 0; i < n; ++i) world.step(1.0 / 30);
    }
    lua::Vm& vm() {
        // Looked up on each call because a restart replaces the VM, so a kept reference would go
        // stale.
        lua::Vm* v = lua::ScriptClient::mainState();
        if (!v) throw std::runtime_error("no script VM");
        return *v;
    }
    // The code must return a value; nil reads as an empty string and false as "False".
    std::string run(const std::string& code) { return vm().doString(code).at(0).toString(); }

    bool logged(const std::string& text) const {
        for (const auto& l : log.lines())
            if (l.text.find(text) != std::string::npos) return true;
        return false;
    }
    int countLogged(const std::string& text) const {
        int n = 0;
        for (const auto& l : log.lines())
            if (l.text.find(text) != std::string::npos) ++n;
        return n;
    }

    // Members are destroyed in reverse order, so the world goes last, after the log capture and
    // the folders.
    engine::World world;
    testsupport::TempDir install;
    testsupport::TempDir writable;
    engine::Log::Capture log;
    bool withArchiveLoader = true;
    // Both pointers stay null until startHost, and the fixture does not delete them.
    LuaProxy* proxy = nullptr;
    engine::GameObject* host = nullptr;
};
