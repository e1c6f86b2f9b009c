/*
 * Checks which language file is chosen, how it is read and how keys are looked up. The fixture
 * supplies encrypted texts from a map and records the requested paths in order. Init chooses by
 * the device language and falls back to English, while ManualSetLanguage loads a given language
 * into the existing instance or a new one. The instance and the key are shared static state, so
 * they are set up before a test and cleared after it.
 */
#include "resources/lt_localization.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/save_helper.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "support/temp_dir.h"

using engine::SystemLanguage;

namespace {

// kFrench was encrypted with this key, so a change here makes that text unreadable.
const std::string kKey = "TestKey-For-Unit-Tests-Only-0001";
// {"LanguageType":"FR","LanguageData":{"hello":"Bonjour","bye":"Au revoir"}} under kKey (openssl).
const std::string kFrench =
    "rE9b2ZFASkWLvmb5uuP4tOQv1n3nYfqJg3P9qqt6Ni2t0ztkq7YcSwTs4HelvCwxG1R1bIMkUAWFWfazr1WSJkbrX0B5u98omHwRm+/hCd8=";

std::string asset(const std::string& code, std::map<std::string, std::string> texts) {
    LTLocalizationData d{code, std::move(texts)};
    // Serialized first, then encrypted; the loader has to undo the two steps in the opposite
    // order.
    return SaveHelper::RijndaelEncrypt(SaveHelper::SerializeObject(d), kKey);
}

class LTLocalizationTest : public ::testing::Test {
protected:
    void SetUp() override {
        SaveHelper::setKey(kKey);
        LTLocalization::mInstance.reset();
        // hello has a different text in each file and only_en is in EN alone, so a lookup shows
        // which file was loaded. FR does not come from asset(): if encryption and decryption
        // changed together, this fixed text would still show it.
        assets = {{"LTLocalization/CN", asset("CN", {{"hello", "你好"}})},
                  {"LTLocalization/EN", asset("EN", {{"hello", "Hello"}, {"only_en", "x"}})},
                  {"LTLocalization/FR", kFrench}};
        LTLocalization::setTextResources([this](const std::string& path) -> std::optional<std::string> {
            asked.push_back(path);
            auto it = assets.find(path);
            // nullopt stands for a missing file, the case that leads to the fallback.
            if (it == assets.end()) return std::nullopt;
            return it->second;
        });
    }
    void TearDown() override {
        LTLocalization::mInstance.reset();
        SaveHelper::setKey("");
    }
    engine::World world;
    std::map<std::string, std::string> assets;
    std::vector<std::string> asked;
};

TEST_F(LTLocalizationTest, LanguageCodes) {
    // Two fallbacks meet here: numbers outside the enumeration end in CN, while Unknown and listed
    // languages without a code of their own, such as Portuguese, end in EN.
    const std::pair<SystemLanguage, const char*> cases[] = {
        {SystemLanguage::Chinese, "CN"},
        {SystemLanguage::ChineseSimplified, "CN"},
        {SystemLanguage::ChineseTraditional, "CN"},
        {SystemLanguage::Hungarian, "CN"},
        {SystemLanguage::French, "FR"},
        {SystemLanguage::German, "GE"},
        {SystemLanguage::Italian, "IT"},
        {SystemLanguage::Japanese, "JP"},
        {SystemLanguage::Korean, "KR"},
        {SystemLanguage::Russian, "RU"},
        {SystemLanguage::Spanish, "SP"},
        {SystemLanguage::English, "EN"},
        {SystemLanguage::Portuguese, "EN"},
        {SystemLanguage::Afrikaans, "EN"},
        {SystemLanguage::Unknown, "EN"},
        {static_cast<SystemLanguage>(999), "CN"},
        {static_cast<SystemLanguage>(-1), "CN"},
    };
    for (auto [lang, code] : cases) EXPECT_EQ(LTLocalization::GetLanguageAB(lang), code) << static_cast<int>(lang);
}

TEST_F(LTLocalizationTest, DeviceLanguageChoosesTheFile) {
    engine::Application::setSystemLanguage(SystemLanguage::Hungarian);
    EXPECT_EQ(LTLocalization::GetText("hello"), "你好");  // creates and loads the instance
    EXPECT_EQ(asked, std::vector<std::string>{"LTLocalization/CN"});

    engine::Application::setSystemLanguage(SystemLanguage::Portuguese);
    // The instance exists by now, so Init has to load again for the new device language and
    // replace the Chinese texts.
    LTLocalization::Init();
    EXPECT_EQ(LTLocalization::GetText("hello"), "Hello");

    // no JP file: a Japanese device falls back to English
    engine::Application::setSystemLanguage(SystemLanguage::Japanese);
    // Cleared so that the list holds just the requests of the next Init: JP first, then EN because
    // JP is missing.
    asked.clear();
    LTLocalization::Init();
    EXPECT_EQ(asked, (std::vector<std::string>{"LTLocalization/JP", "LTLocalization/EN"}));
    EXPECT_EQ(LTLocalization::GetText("only_en"), "x");
}

TEST_F(LTLocalizationTest, LookupMarksUndefinedKeys) {
    engine::Application::setSystemLanguage(SystemLanguage::English);
    LTLocalization::Init();
    // An undefined key comes back behind the mark; without a key the mark stands alone.
    EXPECT_EQ(LTLocalization::GetText("nope"), "[NoDefine]nope");
    EXPECT_EQ(LTLocalization::GetText(std::nullopt), "[NoDefine]");
}

TEST_F(LTLocalizationTest, ManualLanguageReplacesTexts) {
    engine::Application::setSystemLanguage(SystemLanguage::Chinese);
    LTLocalization::Init();
    auto before = LTLocalization::mInstance;
    LTLocalization::ManualSetLanguage(SystemLanguage::French);
    EXPECT_EQ(LTLocalization::mInstance, before);  // kept, not replaced
    EXPECT_EQ(LTLocalization::GetText("hello"), "Bonjour");
    EXPECT_EQ(LTLocalization::GetText("bye"), "Au revoir");
    EXPECT_EQ(LTLocalization::mInstance->language, SystemLanguage::French);

    LTLocalization::mInstance.reset();
    LTLocalization::ManualSetLanguage(SystemLanguage::French);  // creates one without a device load
    EXPECT_EQ(LTLocalization::GetText("hello"), "Bonjour");
}

TEST_F(LTLocalizationTest, MissingOrUnreadableFilesKeepTheTexts) {
    engine::Application::setSystemLanguage(SystemLanguage::French);
    LTLocalization::Init();
    // Capturing starts after the French load, so the first captured line belongs to the failing
    // call below.
    engine::Log::Capture capture;

    // The fixture has no GE file. With EN gone too, there is nothing to fall back to and the
    // French texts must stay.
    assets.erase("LTLocalization/EN");
    LTLocalization::ManualSetLanguage(SystemLanguage::German);
    EXPECT_EQ(capture.count("未检测到语言配置文件"), 1u);
    EXPECT_EQ(capture.lines().at(0).level, engine::LogLevel::Error);
    EXPECT_EQ(LTLocalization::GetText("hello"), "Bonjour");

    // Now the file exists but cannot be decrypted. The texts stay again, and the message names the
    // path.
    assets["LTLocalization/GE"] = "garbage that is not a saved text";
    capture.clear();
    LTLocalization::ManualSetLanguage(SystemLanguage::German);
    EXPECT_EQ(LTLocalization::GetText("hello"), "Bonjour");
    EXPECT_EQ(capture.count("language file LTLocalization/GE cannot be read"), 1u);
    // No log line may contain the key, whatever the failed decryption reports.
    for (const auto& t : capture.texts()) EXPECT_EQ(t.find(kKey), std::string::npos);
}

TEST_F(LTLocalizationTest, DataTextAndPaths) {
    LTLocalizationData d{"FR", {{"b", "2"}, {"a", "1"}}};
    // The lines come in key order, not in the order given above, and no line break follows the
    // last one.
    EXPECT_EQ(d.ToString(), "LanguageType:FR\nKey:[a]|Value:[1]\nKey:[b]|Value:[2]");
    engine::Application::setPaths("/game/Data", "/save");
    // The sheet is read from beside the data folder. The path is joined as text, so the ".." stays
    // in it.
    EXPECT_EQ(LTLocalization::GetWinReadPath("sheet"), "/game/Data/../sheet.csv");
    EXPECT_EQ(LTLocalization::GetWinSavePath("FR"), "/game/Data/Resources/LTLocalization/FR.txt");
}

TEST_F(LTLocalizationTest, DefaultResourcesAreTextFilesOfTheInstallFolder) {
    testsupport::TempDir dir;
    // Set before GetWinSavePath is called, since that builds its result from the data path.
    engine::Application::setPaths(dir.str(), dir.str());
    std::filesystem::create_directories(dir / "Resources/LTLocalization");
    std::ofstream(LTLocalization::GetWinSavePath("EN")) << asset("EN", {{"k", "from file"}});
    // Null replaces the map from SetUp with the default source, which reads from disk.
    LTLocalization::setTextResources(nullptr);
    // Korean has no file in the folder, so the text comes from EN through the fallback.
    engine::Application::setSystemLanguage(SystemLanguage::Korean);
    LTLocalization::Init();
    EXPECT_EQ(LTLocalization::GetText("k"), "from file");
}

}  // namespace
