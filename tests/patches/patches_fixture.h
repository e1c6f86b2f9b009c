// A world whose writable folder is a scratch folder, the levelled log open and captured, and a
// scene object to carry the patch components.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "foundation/tdebug.h"
#include "patches/wise_download.h"
#include "platform/engine/application.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "support/temp_dir.h"

class PatchesFixture : public ::testing::Test {
protected:
    PatchesFixture() {
        engine::Application::setPaths(install.str(), writable.str());
        TDebug::initTDebugMode(DebugMode::info | DebugMode::log | DebugMode::warning | DebugMode::error);
        host = engine::GameObject::create("LuaProxy");
    }
    ~PatchesFixture() override { TDebug::initTDebugMode(DebugMode::error); }

    // A path inside the writable folder.
    std::string w(const std::string& rel) const { return writable / rel; }

    static std::string read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static bool exists(const std::string& path) {
        std::error_code ec;
        return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
    }

    // Destroyed last: the workers of the downloads a test dropped end before the next test.
    struct JoinDroppedDownloads {
        ~JoinDroppedDownloads() { Patches::WiseDownload::joinAbandoned(); }
    } joinDroppedDownloads;
    engine::World world;
    testsupport::TempDir install;
    testsupport::TempDir writable;
    testsupport::TempDir outside;
    engine::Log::Capture log;
    engine::GameObject* host = nullptr;
};
