// A hot update end to end: the installed scripts download a patch archive from a loopback peer,
// check its MD5, extract it into Patch/, clear the path caches and restart; the new VM runs the
// patched Main.lua.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include <gtest/gtest.h>

#include "foundation/tdebug.h"
#include "patches/md5_code.h"
#include "patches/wise_download.h"
#include "platform/assets/zip_writer.h"
#include "platform/engine/application.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/lua/script_client.h"
#include "platform/lua/script_file_loader.h"
#include "platform/web/plain_http.h"
#include "script/lua_proxy.h"
#include "startup/script_host.h"
#include "support/http_test_server.h"
#include "support/temp_dir.h"

namespace {

std::string zipOf(std::initializer_list<std::pair<std::string, std::string>> entries) {
    engine::assets::ZipWriter w;
    for (const auto& [name, text] : entries) w.add(name, std::string_view(text));
    engine::Bytes b = w.toBytes();
    return std::string(b.begin(), b.end());
}

TEST(HotUpdate, PatchedScriptsRunAfterTheRestart) {
    engine::World world;
    testsupport::TempDir install, writable, scratch;
    engine::Application::setPaths(install.str(), writable.str());
    engine::Log::Capture log;
    engine::web::allowPlainHttp(true);
    lua::ScriptFileLoader::instance().clearBundles();

    const std::string patchZip = zipOf({{"lua/lua.ab", zipOf({{"Main.lua.bytes", "generation = 'patched'"}})}});
    scratch.write("patch.zip", patchZip);
    const std::string md5 = Patches::MD5Code::GetMD5HashFromFile(scratch / "patch.zip");
    testsupport::HttpTestServer peer;
    peer.server().Get("/patch.zip", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(patchZip, "application/zip");
    });
    peer.start();

    const std::string zipPath = writable / "PatchStore/patch.zip";
    std::filesystem::create_directories(writable / "PatchStore");
    const std::string main =
        "generation = 'installed'\n"
        "local zipPath, patchDir, md5 = '" +
        zipPath + "', '" + (writable / "Patch/") + "', '" + md5 + "'\n" +
        R"(
        EventBridge = { onLuaEventParse = function(name, detail)
            if name == "onDownLoadSucess" then
                if Patches.MD5Code.GetMD5HashFromFile(zipPath) ~= md5 then failed = "md5" return end
                Patches.Patcher.inst:decompressFile(zipPath, patchDir)
            elseif name == "onDecompressSucess" then
                Patches.PatchChecker.inst:clearPathCache()
                Patches.PatchChecker.inst:restartLua()
            elseif name == "onDownLoadError" or name == "onDecompressError" then
                failed = name .. " " .. tostring(detail)
            end
        end }
        function Main() Patches.DownLoader.inst:downloadAsync(")" +
        peer.url("/patch.zip") + R"(", zipPath) end
    )";
    install.archive("lua/lua", {{"AssetBundleManifest", R"({"AssetBundles":[{"name":"lua.ab","dependencies":[]}]})"}});
    install.archive("lua/lua.ab", {{"Main.lua.bytes", main}});

    Startup::installScriptHost();
    VantorSingleton<LuaProxy>::create()->startLuaVM();
    std::string generation, failed;
    for (int i = 0; i < 600 && generation != "patched" && failed.empty(); ++i) {
        world.step(1.0 / 30);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        lua::Vm* vm = lua::ScriptClient::mainState();
        ASSERT_NE(vm, nullptr);
        generation = vm->doString("return generation").at(0).toString();
        failed = vm->doString("return failed").at(0).toString();
    }
    EXPECT_EQ(failed, "");
    EXPECT_EQ(generation, "patched");
    EXPECT_TRUE(std::filesystem::exists(writable / "Patch/lua/lua.ab"));

    VantorSingleton<LuaProxy>::terminate();
    lua::ScriptFileLoader::instance().clearBundles();
    TDebug::initTDebugMode(DebugMode::error);
}

}  // namespace
