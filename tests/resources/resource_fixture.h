// A world with an install folder and a writable folder of its own, the levelled log fully open
// and captured, and a scene object to carry loaders.
#pragma once

#include <gtest/gtest.h>

#include "foundation/tdebug.h"
#include "platform/assets/asset_bundle.h"
#include "platform/engine/application.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "support/temp_dir.h"

class ResourceFixture : public ::testing::Test {
protected:
    ResourceFixture() {
        engine::Application::setPaths(install.str(), writable.str());
        TDebug::initTDebugMode(DebugMode::info | DebugMode::log | DebugMode::warning | DebugMode::error);
        host = engine::GameObject::create("loaders");
    }

    template <class T>
    T* loader() {
        return host->addComponent<T>();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.step(1.0 / 30);
    }
    // Open archives whose file is `path` (copies of one archive are counted separately).
    static size_t openCopies(const std::string& path) {
        size_t n = 0;
        for (const auto& b : engine::assets::AssetBundle::GetAllLoadedAssetBundles()) n += b->path() == path;
        return n;
    }

    engine::World world;
    testsupport::TempDir install;
    testsupport::TempDir writable;
    engine::Log::Capture log;
    engine::GameObject* host = nullptr;
};
