/*
 * Writes settings files into a temporary directory, reopens them with a fresh SettingsStore and
 * checks what came back. Reopening matters because a value read from the store that set it would
 * not prove that it reached the file. Several tests write the JSON by hand first, to give the
 * store content it would not produce itself. The last test uses the static Settings calls, which
 * work on the world that is alive.
 */
#include "platform/engine/settings.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/runtime/errors.h"
#include "support/file_size_limit.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using engine::SettingsStore;

namespace {

// The members are initialised in the order they are declared, and each one is built from the one
// before it, so they cannot be reordered.
class SettingsTest : public ::testing::Test {
protected:
    testsupport::TempDir tmp;
    // Not there yet: the store makes it.
    fs::path dir = tmp.path() / "store";
    std::string path = (dir / "settings.json").string();
};

TEST_F(SettingsTest, ValuesSurviveSaveAndReloadWithTheirTypes) {
    {
        SettingsStore s(path);
        s.setInt("i", -7);
        // A whole-numbered float is the hard case: written as 1 it would read back as an int, and
        // getInt("f", 5) below would give 1 instead of the default 5.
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
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // store opens it.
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

// Values of kinds the store does not hold are written back as they were, until set or deleted.
TEST_F(SettingsTest, KeepsWhatItDoesNotHold) {
    fs::create_directories(dir);
    std::ofstream(path) << R"({"flag": true, "obj": {"a": [1, 2]}, "list": [1, "x"],
                              "none": null, "replaced": false, "gone": [3], "i": 1})";
    {
        SettingsStore s(path);
        // A value of another kind is invisible to callers even though it is kept for the next
        // save.
        EXPECT_FALSE(s.hasKey("flag"));
        s.setString("replaced", "now text");
        s.deleteKey("gone");
        s.setInt("i", 2);
        s.save();
    }
    std::ifstream in(path);
    auto doc = nlohmann::json::parse(in);
    // Comparing parsed documents leaves key order and spacing out of the check.
    EXPECT_EQ(doc, nlohmann::json::parse(R"({"flag": true, "obj": {"a": [1, 2]}, "list": [1, "x"],
                                             "none": null, "replaced": "now text", "i": 2})"));
}

// Numbers neither an int nor a float holds would read back as other values: dropped, a line each.
TEST_F(SettingsTest, NumbersBeyondTheirKindAreDroppedAtLoad) {
    fs::create_directories(dir);
    // 2147483647 is the largest int. 18446744073709551615 is 2^64 - 1, which a careless narrowing
    // would turn into -1. Floats end near 3.403e38, so 3.4e38 fits and -3.5e38 does not.
    std::ofstream(path) << R"({"big": 9999999999, "neg": -9999999999, "huge": 18446744073709551615,
                              "far": 1e300, "tiny": -3.5e38, "ok": 2147483647, "f": 3.4e38})";
    engine::Log::Capture log;
    SettingsStore s(path);
    for (const char* k : {"big", "neg", "huge", "far", "tiny"}) {
        EXPECT_FALSE(s.hasKey(k)) << k;
        // The space after the key keeps one key from matching a longer one that starts with it.
        EXPECT_EQ(log.count(std::string("settings: ") + k + " "), 1u) << k;
    }
    EXPECT_EQ(s.getInt("ok"), 2147483647);
    EXPECT_FLOAT_EQ(s.getFloat("f"), 3.4e38f);
    s.save();
    EXPECT_FALSE(SettingsStore(path).hasKey("big"));
}

TEST_F(SettingsTest, FailedWriteKeepsTheOldFileAndLeavesNoTemporary) {
    {
        SettingsStore s(path);
        s.setString("s", "old");
        s.save();
    }
    SettingsStore s(path);
    // 4096 characters cannot fit under the limit of 64 set below, so the write has to fail.
    s.setString("s", std::string(4096, 'n'));
    {
        testsupport::FileSizeLimit limit(64);
        EXPECT_THROW(s.save(), engine::IOError);
    }
    EXPECT_EQ(SettingsStore(path).getString("s"), "old");
    // One entry means that only settings.json is left; a forgotten temporary would make it two.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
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
