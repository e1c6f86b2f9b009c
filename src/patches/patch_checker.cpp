#include "patches/patch_checker.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "foundation/tdebug.h"
#include "patches/down_loader.h"
#include "patches/file_util.h"
#include "patches/md5_code.h"
#include "patches/patcher.h"
#include "patches/user_default.h"
#include "platform/engine/application.h"
#include "platform/engine/game_object.h"
#include "platform/engine/settings.h"
#include "platform/lua/class.h"
#include "resources/resource_manager.h"
#include "script/lua_ab_loader.h"
#include "script/lua_proxy.h"

namespace Patches {

namespace {

std::vector<std::string> splitDots(const std::string& s) {
    std::vector<std::string> parts;
    size_t from = 0;
    for (;;) {
        size_t dot = s.find('.', from);
        parts.push_back(s.substr(from, dot - from));
        if (dot == std::string::npos) return parts;
        from = dot + 1;
    }
}

void removeFolder(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return;
    std::filesystem::remove_all(path, ec);
    if (ec) TDebug::logError("cannot delete {0}: {1}", path, ec.message());
}

engine::Routine restartNextFrame() {
    co_await engine::NextFrame{};
    VantorSingleton<LuaProxy>::instance()->destroyLuaVM();
}

}  // namespace

void PatchChecker::awake() {
    inst = engine::Ref<PatchChecker>(this);
    checkVersion();
    engine::GameObject* o = gameObject();
    o->addComponent<LuaABLoader>();
    o->addComponent<Patcher>();
    o->addComponent<DownLoader>();
    o->addComponent<FileUtil>();
    o->addComponent<UserDefault>();
}

void PatchChecker::checkVersion() {
    std::string stored = engine::Settings::getString("quendral_version");
    if (stored.empty()) return;
    auto have = splitDots(stored);
    auto base = splitDots(VERSION::_CLIENTVERSION_);
    if (have.size() != base.size() || have.size() != 3) {
        TDebug::logError("version error");
        return;
    }
    if (have[0] == base[0] && have[1] == base[1]) return;
    removeFolder(engine::Application::writablePath() + "/Patch/");
    removeFolder(engine::Application::writablePath() + "/PatchStore/");
    clearPathCache();
}

void PatchChecker::clearPathCache() {
    if (auto* ab = gameObject()->getComponent<LuaABLoader>()) ab->clearCache();
    if (VantorSingleton<ResourceManager>::exists()) VantorSingleton<ResourceManager>::instance()->clearFileCache();
}

void PatchChecker::restartLua() { startRoutine(restartNextFrame()); }

void PatchChecker::openURL(const std::string& url) {
    if (!url.empty()) engine::Application::openURL(url);
}

void PatchChecker::luaRegister(const lua::Module& m) {
    lua::Class<PatchChecker>(m, "PatchChecker")
        .method("getBaseVersion", &PatchChecker::getBaseVersion)
        .method("restartLua", &PatchChecker::restartLua)
        .method("clearPathCache", &PatchChecker::clearPathCache)
        .method("openURL", &PatchChecker::openURL)
        .staticReadonly("inst", [] { return PatchChecker::inst; })
        .eq();
    lua::Class<Patcher>(m, "Patcher")
        .method("decompressFile", &Patcher::decompressFile)
        .property("srcFilePath", &Patcher::srcFilePath)
        .property("desStoragePath", &Patcher::desStoragePath)
        .staticReadonly("inst", [] { return Patcher::inst; })
        .eq();
    lua::Class<DownLoader>(m, "DownLoader")
        .method("downloadAsync", &DownLoader::downloadAsync)
        .method("abort", &DownLoader::abort)
        .staticReadonly("inst", [] { return DownLoader::inst; })
        .eq();
    lua::Class<UserDefault>(m, "UserDefault")
        .method("hasKey", &UserDefault::hasKey)
        .method("getFloat", &UserDefault::getFloat)
        .method("setFloat", &UserDefault::setFloat)
        .method("getInt", &UserDefault::getInt)
        .method("setInt", &UserDefault::setInt)
        .method("getString", &UserDefault::getString)
        .method("setString", &UserDefault::setString)
        .staticReadonly("inst", [] { return UserDefault::inst; })
        .eq();
    lua::Class<FileUtil>(m, "FileUtil")
        .method("getWritablePath", &FileUtil::getWritablePath)
        .method("isFileExist", &FileUtil::isFileExist)
        .method("deleteFile", &FileUtil::deleteFile)
        .method("renameFile", &FileUtil::renameFile)
        .method("isDirectoryExist", &FileUtil::isDirectoryExist)
        .method("createDirectory", &FileUtil::createDirectory)
        .method("deleteDirectory", &FileUtil::deleteDirectory)
        .method("loadFromTextFile", &FileUtil::loadFromTextFile)
        .method("saveTextToFile", &FileUtil::saveTextToFile)
        .staticReadonly("inst", [] { return FileUtil::inst; })
        .eq();
    lua::Class<MD5Code>(m, "MD5Code").staticFn("GetMD5HashFromFile", &MD5Code::GetMD5HashFromFile);
}

}  // namespace Patches
