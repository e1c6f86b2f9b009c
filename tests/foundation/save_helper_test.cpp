#include "foundation/save_helper.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/log.h"
#include "support/file_size_limit.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Ciphertexts below were made with:
//   printf '%s' "$PLAIN" | openssl enc -aes-256-ecb -nosalt -K "$(printf %s "$KEY" | xxd -p -c64)" | base64 -w0
const std::string kKey = "TestKey-For-Unit-Tests-Only-0001";

struct Sample {
    std::string name;
    int level = 0;
    std::vector<int> items;
    bool operator==(const Sample&) const = default;
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(Sample, name, level, items)

struct Unserializable {};
void to_json(nlohmann::json&, const Unserializable&) { throw std::runtime_error("cannot serialize"); }

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class SaveHelperTest : public ::testing::Test {
protected:
    void SetUp() override { SaveHelper::setKey(kKey); }
    void TearDown() override { SaveHelper::setKey(""); }
    testsupport::TempDir tmp;
    const fs::path& dir = tmp.path();
};

TEST_F(SaveHelperTest, EncryptMatchesOpensslGoldenVectors) {
    struct Case {
        std::string plain, cipher;
    };
    const Case cases[] = {
        // exactly 16 bytes: a full block of padding follows, 44 Base64 characters
        {R"({"name":"abcde"})", "T7R+zrMHgjRyEAePhAjVEMK2DvFYKzMWB8SWkP2uXgk="},
        {"", "wrYO8VgrMxYHxJaQ/a5eCQ=="},
        {R"({"items":[1,2,3],"level":7,"name":"棋手"})",
         "pUY3+Lzy+bhxKTFZqYyHf9JI0ewNo0cBM9Zc7LVrWyjBFq90+gNIVOmj+oU0+VIS"},
        // two equal plain blocks give two equal cipher blocks (ECB)
        {std::string(32, 'A'), "nDOSCGQQ4rWZ1S1qnj/yx5wzkghkEOK1mdUtap4/8sfCtg7xWCszFgfElpD9rl4J"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SaveHelper::RijndaelEncrypt(c.plain, kKey), c.cipher) << c.plain;
        EXPECT_EQ(SaveHelper::RijndaelDecrypt(c.cipher, kKey), c.plain) << c.plain;
    }
    EXPECT_EQ(SaveHelper::RijndaelEncrypt(R"({"name":"abcde"})", kKey).size(), 44u);
    std::string twoBlocks = SaveHelper::fromBase64(cases[3].cipher);
    EXPECT_EQ(twoBlocks.substr(0, 16), twoBlocks.substr(16, 16));
}

TEST_F(SaveHelperTest, SerializedSampleEnciphersToGolden) {
    Sample s{"棋手", 7, {1, 2, 3}};
    EXPECT_EQ(SaveHelper::SerializeObject(s), R"({"items":[1,2,3],"level":7,"name":"棋手"})");
    auto back = SaveHelper::ReadData<Sample>("pUY3+Lzy+bhxKTFZqYyHf9JI0ewNo0cBM9Zc7LVrWyjBFq90+gNIVOmj+oU0+VIS", false);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, s);
}

TEST_F(SaveHelperTest, SaveThenReadRoundTripsFromFileAndFromText) {
    Sample s{"player \"one\"\n", -3, {}};
    auto file = (dir / "save.txt").string();
    SaveHelper::SaveData(file, s);
    std::string text = readFile(file);
    EXPECT_EQ(text, SaveHelper::RijndaelEncrypt(SaveHelper::SerializeObject(s), kKey));
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_EQ(SaveHelper::ReadData<Sample>(file, true), s);
    EXPECT_EQ(SaveHelper::ReadData<Sample>(text, false), s);

    // a byte-order mark in front of the file's text is skipped
    SaveHelper::CreateFile(file, "\xEF\xBB\xBF" + text);
    EXPECT_EQ(SaveHelper::ReadData<Sample>(file, true), s);
    EXPECT_EQ(SaveHelper::ReadData<Sample>((dir / "none.txt").string(), true), std::nullopt);
}

TEST_F(SaveHelperTest, MissingMembersKeepDefaultsAndUnknownOnesAreSkipped) {
    auto v = SaveHelper::DeserializeObject<Sample>(R"({"name":"a","extra":{"x":[1]}})");
    ASSERT_TRUE(v);
    EXPECT_EQ(*v, (Sample{"a", 0, {}}));
}

TEST_F(SaveHelperTest, EveryDecodeFailureGivesNull) {
    const std::string cases[] = {
        "not base64!",                                   // outside the alphabet
        "T7R+zrMHgjRyEAePhAjVEMK2DvFYKzMWB8SWkP2uXgk",   // length not a multiple of 4
        "T7R+=rMHgjRyEAePhAjVEMK2DvFYKzMWB8SWkP2uXgk=",  // padding inside
        "",                                              // no ciphertext
        "QUJD",                                          // 3 bytes: not a whole block
        "nDOSCGQQ4rWZ1S1qnj/yxw==",                      // decrypts to a block with bad padding
        "N3YZb/ZXgtScMZJEZGqR1w==",                      // [1,2]: JSON of the wrong shape
        "adjyvcgu/wNv1PBzaLPdXw==",                      // {"name":5}: member of the wrong type
        "pgmPy2p3oxLO/hb3C4Yjww==",                      // {"name": : truncated JSON
        "wrYO8VgrMxYHxJaQ/a5eCQ==",                      // "": no JSON at all
    };
    for (const auto& c : cases) EXPECT_EQ(SaveHelper::ReadData<Sample>(c, false), std::nullopt) << c;
    EXPECT_THROW(SaveHelper::RijndaelDecrypt("nDOSCGQQ4rWZ1S1qnj/yxw==", kKey), engine::FormatError);
    EXPECT_EQ(SaveHelper::DeserializeObject<Sample>("null"), std::nullopt);

    // under another key the padding check fails (or the JSON does): null, not garbage
    SaveHelper::setKey("another-key-another-key-another!");
    EXPECT_EQ(SaveHelper::ReadData<Sample>("pUY3+Lzy+bhxKTFZqYyHf9JI0ewNo0cBM9Zc7LVrWyjBFq90+gNIVOmj+oU0+VIS", false),
              std::nullopt);
}

TEST_F(SaveHelperTest, Base64SkipsWhiteSpace) {
    EXPECT_EQ(SaveHelper::fromBase64("QUJD\r\nRA=="), "ABCD");
    EXPECT_EQ(SaveHelper::toBase64("ABCD"), "QUJDRA==");
    EXPECT_EQ(SaveHelper::toBase64("AB"), "QUI=");
    EXPECT_EQ(SaveHelper::fromBase64(""), "");
}

TEST_F(SaveHelperTest, KeyIsASettingAndNeverLogged) {
    engine::Log::Capture capture;
    EXPECT_THROW(SaveHelper::setKey("short"), engine::ArgumentError);
    EXPECT_THROW(SaveHelper::setKey(std::string(31, 'a') + "\x01"), engine::ArgumentError);
    EXPECT_THROW(SaveHelper::RijndaelEncrypt("x", "short"), engine::ArgumentError);
    EXPECT_TRUE(SaveHelper::hasKey());  // a rejected key leaves the old one

    SaveHelper::setKey("");
    EXPECT_FALSE(SaveHelper::hasKey());
    EXPECT_THROW(SaveHelper::SaveData((dir / "k.txt").string(), Sample{}), engine::InvalidOperationError);
    EXPECT_EQ(SaveHelper::ReadData<Sample>("wrYO8VgrMxYHxJaQ/a5eCQ==", false), std::nullopt);
    EXPECT_FALSE(fs::exists(dir / "k.txt"));
    for (const auto& t : capture.texts()) EXPECT_EQ(t.find(kKey), std::string::npos) << t;
}

// A damaged file and one saved under another key read as null, as a missing one does, but say so.
TEST_F(SaveHelperTest, UnreadableSavedFileIsLoggedOnce) {
    auto file = (dir / "save.txt").string();
    SaveHelper::SaveData(file, Sample{"a", 1, {}});
    engine::Log::Capture capture;
    EXPECT_EQ(SaveHelper::ReadData<Sample>((dir / "none.txt").string(), true), std::nullopt);
    EXPECT_TRUE(capture.lines().empty());  // no save yet is no error

    SaveHelper::setKey("another-key-another-key-another!");
    EXPECT_EQ(SaveHelper::ReadData<Sample>(file, true), std::nullopt);
    SaveHelper::setKey(kKey);
    std::ofstream(file, std::ios::app) << "!";
    EXPECT_EQ(SaveHelper::ReadData<Sample>(file, true), std::nullopt);
    ASSERT_EQ(capture.lines().size(), 2u);
    for (const auto& line : capture.lines()) {
        EXPECT_EQ(line.level, engine::LogLevel::Error);
        EXPECT_NE(line.text.find("saved data " + file + " cannot be read"), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find(kKey), std::string::npos);
    }
}

// A write that fails midway (here at a file size limit, as on a full disk) leaves the old
// contents whole and no temporary file.
TEST_F(SaveHelperTest, WritesThatFailMidwayKeepTheOldFile) {
    auto saved = (dir / "save.txt").string();
    auto plain = (dir / "plain.txt").string();
    SaveHelper::SaveData(saved, Sample{"old", 1, {}});
    SaveHelper::CreateFile(plain, "old text");
    const std::string before = readFile(saved);
    {
        testsupport::FileSizeLimit limit(before.size() + 4);
        EXPECT_THROW(SaveHelper::SaveData(saved, Sample{std::string(4096, 'n'), 2, {}}), engine::IOError);
        EXPECT_THROW(SaveHelper::CreateFile(plain, std::string(4096, 'n')), engine::IOError);
    }
    EXPECT_EQ(readFile(saved), before);
    EXPECT_EQ(readFile(plain), "old text");
    size_t entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir)) ++entries;
    EXPECT_EQ(entries, 2u);
}

TEST_F(SaveHelperTest, FailedSaveKeepsTheOldFile) {
    auto file = (dir / "save.txt").string();
    SaveHelper::SaveData(file, Sample{"old", 1, {}});
    std::string before = readFile(file);
    EXPECT_THROW(SaveHelper::SaveData(file, Unserializable{}), std::runtime_error);
    EXPECT_EQ(readFile(file), before);
    EXPECT_EQ(SaveHelper::ReadData<Sample>(file, true), (Sample{"old", 1, {}}));

    // a save into a missing folder fails and leaves nothing behind
    EXPECT_THROW(SaveHelper::SaveData((dir / "no" / "such.txt").string(), Sample{}), engine::IOError);
    size_t entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir)) ++entries;
    EXPECT_EQ(entries, 1u);  // only save.txt: no temporary file left
}

TEST_F(SaveHelperTest, FileAndFolderHelpers) {
    auto nested = dir / "a" / "b" / "c";
    EXPECT_FALSE(SaveHelper::IsDirectoryExists(nested.string()));
    SaveHelper::CreateDirectory(nested.string());
    EXPECT_TRUE(SaveHelper::IsDirectoryExists(nested.string()));
    SaveHelper::CreateDirectory(nested.string());  // exists: nothing happens

    auto file = (nested / "f.txt").string();
    EXPECT_FALSE(SaveHelper::IsFileExist(file));
    SaveHelper::CreateFile(file, "long content here");
    SaveHelper::CreateFile(file, "short");
    EXPECT_TRUE(SaveHelper::IsFileExist(file));
    EXPECT_FALSE(SaveHelper::IsFileExist(nested.string()));
    EXPECT_FALSE(SaveHelper::IsDirectoryExists(file));
    EXPECT_EQ(readFile(file), "short");
}

}  // namespace
