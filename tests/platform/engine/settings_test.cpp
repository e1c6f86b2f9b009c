#include "platform/engine/settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/engine/log.h"
#include "platform/engine/world.h"

namespace fs = std::filesystem;
using engine::SettingsStore;

namespace {

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("settings_test_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        path = (dir / "settings.json").string();
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
    std::string path;
};

TEST_F(SettingsTest, ValuesSurviveSaveAndReloadWithTheirTypes) {
    {
        SettingsStore s(path);
        s.setInt("i", -7);
        s.setFloat("f", 1.0f);
        s.setString("s", "文字");
        s.setInt("gone", 1);
        s.deleteKey("gone");
        s.save();
    }
    EXPECT_FALSE(fs::exists(path + ".tmp"));
    SettingsStore s(path);
    EXPECT_EQ(s.getInt("i"), -7);
    EXPECT_FLOAT_EQ(s.getFloat("f"), 1.0f);
    EXPECT_EQ(s.getInt("f", 5), 5);  // a float is no int
    EXPECT_EQ(s.getString("s"), "文字");
    EXPECT_FALSE(s.hasKey("gone"));
    EXPECT_EQ(s.getString("missing", "d"), "d");
}

TEST_F(SettingsTest, UnreadableFileIsKeptAside) {
    fs::create_directories(dir);
    std::ofstream(path) << "{not json";
    engine::Log::Capture log;
    SettingsStore s(path);
    EXPECT_FALSE(s.hasKey("x"));
    EXPECT_TRUE(fs::exists(path + ".bad"));
    EXPECT_TRUE(log.contains("unreadable"));
    s.setInt("x", 1);
    s.save();
    EXPECT_EQ(SettingsStore(path).getInt("x"), 1);
}

TEST(Settings, InMemoryStoreOfTheWorld) {
    engine::World w;
    engine::Settings::setInt("a", 3);
    engine::Settings::save();  // no file: nothing to write
    EXPECT_EQ(engine::Settings::getInt("a"), 3);
    engine::Settings::deleteAll();
    EXPECT_FALSE(engine::Settings::hasKey("a"));
}

}  // namespace
