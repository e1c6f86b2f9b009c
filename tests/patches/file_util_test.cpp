/*
 * Runs the file helpers on real files and checks what is left on disk, what is returned and what
 * is logged. In the fixture, w() turns a relative name into a path in the writable folder, while
 * `outside` is a folder beyond it whose content must survive. Failures take two forms: a missing
 * or unusable file is logged or ignored, whereas a changing operation aimed outside the writable
 * folder throws UnauthorizedAccessError. The last test needs no fixture, as it compares paths only
 * as text.
 */
#include "patches/file_util.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "patches/md5_code.h"
#include "patches/writable_folder.h"
#include "patches_fixture.h"
#include "platform/runtime/errors.h"

namespace fs = std::filesystem;
using Patches::FileUtil;
using Patches::MD5Code;

namespace {

class FileUtilTest : public PatchesFixture {
protected:
    // Initialised after the PatchesFixture base, so the host already exists when the component is
    // added. Each test gets a new fixture and with it a new FileUtil.
    FileUtil* util = host->addComponent<FileUtil>();
};

// Collects only standard output and drops the exit status. A command that could not be started
// gives an empty string, so callers must check the text before using it.
std::string run(const std::string& cmd) {
    // pclose is the deleter, which unique_ptr skips for a null pointer, so a failed popen needs no
    // special case.
    std::unique_ptr<FILE, int (*)(FILE*)> p(popen(cmd.c_str(), "r"), pclose);
    std::string out;
    char buf[256];
    while (p && fgets(buf, sizeof buf, p.get())) out += buf;
    return out;
}

TEST_F(FileUtilTest, InstAndWritablePath) {
    EXPECT_EQ(FileUtil::inst.get(), util);
    EXPECT_EQ(util->getWritablePath(), writable.str() + "/");
}

TEST_F(FileUtilTest, Md5OfKnownTextsAndMultiBlockFile) {
    writable.write("empty", "");
    writable.write("abc", "abc");
    EXPECT_EQ(MD5Code::GetMD5HashFromFile(w("empty")), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(MD5Code::GetMD5HashFromFile(w("abc")), "900150983cd24fb0d6963f7d28e17f72");

    // Spans several 64 KiB blocks and ends inside one.
    std::string big;
    // 200000 bytes are three full blocks of 65536 plus 3392 bytes. The i / 7 term makes the
    // pattern repeat every 1792 bytes, which does not divide the block size, so the blocks differ
    // and a repeated or swapped one would change the hash.
    for (int i = 0; i < 200000; ++i) big += static_cast<char>((i * 131 + i / 7) & 0xFF);
    writable.write("big", big);
    // With -r the digest comes first and the file name after it, so the first 32 characters are
    // the hash in hex.
    std::string tool = run("openssl md5 -r '" + w("big") + "'");
    ASSERT_GE(tool.size(), 32u);
    EXPECT_EQ(MD5Code::GetMD5HashFromFile(w("big")), tool.substr(0, 32));
}

TEST_F(FileUtilTest, Md5OfMissingFileLogsAndGivesEmpty) {
    EXPECT_EQ(MD5Code::GetMD5HashFromFile(w("nope")), "");
    EXPECT_TRUE(log.contains("GetMD5HashFromFile() fail,error:"));
    EXPECT_TRUE(log.contains("nope"));
}

TEST_F(FileUtilTest, Md5RefusesWhatIsNotARegularFile) {
    // Opening a FIFO for reading normally blocks until a writer appears, so a digest that opened
    // the path before checking its type would hang here instead of failing.
    ASSERT_EQ(::mkfifo(w("fifo").c_str(), 0600), 0);
    EXPECT_EQ(MD5Code::GetMD5HashFromFile(w("fifo")), "");  // returns at once: no writer needed
    EXPECT_TRUE(log.contains("is not a regular file"));
}

// Links are deleted and renamed as links; what they point at stays.
TEST_F(FileUtilTest, LinksAreActedOnThemselves) {
    writable.write("target.txt", "keep");
    fs::create_symlink(w("target.txt"), w("del"));
    util->deleteFile(w("del"));
    EXPECT_FALSE(exists(w("del")));
    EXPECT_EQ(read(w("target.txt")), "keep");

    fs::create_symlink(w("target.txt"), w("from"));
    util->renameFile(w("from"), w("to"));
    EXPECT_FALSE(exists(w("from")));
    // Reading through w("to") would give "keep" for a copied file as well; only the type shows
    // that the link itself moved.
    EXPECT_TRUE(fs::is_symlink(w("to")));
    EXPECT_EQ(read(w("target.txt")), "keep");

    // Onto a link: the link is replaced, not its target.
    writable.write("new.txt", "new");
    // w("to") is still the link from the step above. Writing through it would turn target.txt into
    // "new".
    util->renameFile(w("new.txt"), w("to"));
    EXPECT_FALSE(fs::is_symlink(w("to")));
    EXPECT_EQ(read(w("to")), "new");
    EXPECT_EQ(read(w("target.txt")), "keep");
}

TEST_F(FileUtilTest, SaveWritesByteOrderMarkAndReadsBack) {
    util->saveTextToFile("h\xC3\xA9llo", w("t.json"));
    // Reads the raw bytes: the 6 bytes of UTF-8 text take 9 on disk with the mark. Loading must
    // drop the mark again, or it would end up in front of the parsed text.
    EXPECT_EQ(read(w("t.json")),
              "\xEF\xBB\xBF"
              "h\xC3\xA9llo");
    EXPECT_EQ(util->loadFromTextFile(w("t.json")), "h\xC3\xA9llo");
    // Replaces the file, and no temporary file is left beside it.
    util->saveTextToFile("x", w("t.json"));
    EXPECT_EQ(util->loadFromTextFile(w("t.json")), "x");
    EXPECT_EQ(std::distance(fs::directory_iterator(writable.str()), fs::directory_iterator()), 1);
}

TEST_F(FileUtilTest, LoadAndSaveFailuresAreLogged) {
    EXPECT_EQ(util->loadFromTextFile(w("missing.json")), "");
    EXPECT_TRUE(log.contains("loadFromJsonFile error=="));
    // Saving does not create missing parent folders; the failure is logged and not thrown, since
    // the path is inside the writable folder.
    util->saveTextToFile("x", w("no/such/dir/t.json"));
    EXPECT_TRUE(log.contains("saveJsonToFile error=="));
    EXPECT_FALSE(exists(w("no")));
}

TEST_F(FileUtilTest, RenameTable) {
    struct Case {
        const char* name;
        bool source, target;
        std::string expectTarget;
        bool expectSource;
    };
    // An empty expectTarget means that the target must not exist afterwards. In the third row
    // "old" is lost although there is nothing to put in its place, so callers cannot count on a
    // failed rename keeping the target.
    const Case cases[] = {
        {"source onto nothing", true, false, "src", false},
        {"source onto existing target", true, true, "src", false},
        {"missing source deletes the target", false, true, "", false},
        {"neither", false, false, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share both names, so leftovers of the previous row must go first.
        fs::remove(w("a")), fs::remove(w("b"));
        if (c.source) writable.write("a", "src");
        if (c.target) writable.write("b", "old");
        log.clear();
        util->renameFile(w("a"), w("b"));
        EXPECT_EQ(exists(w("b")), !c.expectTarget.empty());
        if (!c.expectTarget.empty()) {
            EXPECT_EQ(read(w("b")), c.expectTarget);
        }
        EXPECT_EQ(exists(w("a")), c.expectSource);
        // The line is logged only when the source existed. Its text is matched exactly, spelling
        // included.
        EXPECT_EQ(log.contains("Patch FileUitl renameFile; filePath == " + w("a") + "  newFilePath==" + w("b")),
                  c.source);
    }
}

TEST_F(FileUtilTest, FoldersAndExistence) {
    util->createDirectory(w("x/y/z"));
    EXPECT_TRUE(util->isDirectoryExist(w("x/y/z")));
    EXPECT_FALSE(util->isFileExist(w("x/y/z")));
    writable.write("x/y/z/f", "1");
    EXPECT_TRUE(util->isFileExist(w("x/y/z/f")));
    util->deleteFile(w("x/y/z/f"));
    EXPECT_FALSE(util->isFileExist(w("x/y/z/f")));
    util->deleteFile(w("x/y/z/f"));  // missing: nothing
    // x still holds y/z, so this also shows that the whole tree is removed.
    util->deleteDirectory(w("x"));
    EXPECT_FALSE(util->isDirectoryExist(w("x")));
    util->deleteDirectory(w("x"));  // missing: nothing
    EXPECT_FALSE(util->isFileExist(""));
    // The explicit length keeps the NUL inside the string; a plain literal would end at "a". Such
    // a path must give false, not an exception.
    EXPECT_FALSE(util->isDirectoryExist(std::string("a\0b", 3)));
}

// Every changing operation refuses a path outside the writable folder and leaves it untouched.
TEST_F(FileUtilTest, ChangingOperationsAreConfinedToTheWritableFolder) {
    fs::create_directories(writable.str() + "2");
    const std::string sibling = writable.str() + "2";  // same prefix, another folder
    outside.write("victim/f", "keep");
    fs::create_symlink(outside / "victim", w("link"));
    struct Path {
        const char* name;
        std::string path;
    };
    // Comparing text alone would accept "link/f", which leaves the folder only once the link is
    // resolved.
    const Path refused[] = {
        {"dot-dot", w("../" + fs::path(outside.str()).filename().string() + "/victim/f")},
        {"same-prefix sibling", sibling + "/f"},
        {"link out", w("link/f")},
        {"relative", "victim/f"},
        {"the folder itself", writable.str()},
    };
    using Op = std::function<void(const std::string&)>;
    const std::pair<const char*, Op> ops[] = {
        {"deleteFile", [&](const std::string& p) { util->deleteFile(p); }},
        {"renameFile from", [&](const std::string& p) { util->renameFile(p, w("moved")); }},
        {"renameFile to",
         [&](const std::string& p) {
             // The source has to exist and be inside, so that the refusal can only come from the
             // target.
             writable.write("src", "s");
             util->renameFile(w("src"), p);
         }},
        {"createDirectory", [&](const std::string& p) { util->createDirectory(p); }},
        {"deleteDirectory", [&](const std::string& p) { util->deleteDirectory(fs::path(p).parent_path().string()); }},
        {"saveTextToFile", [&](const std::string& p) { util->saveTextToFile("bad", p); }},
    };
    for (const auto& [opName, op] : ops) {
        for (const auto& r : refused) {
            SCOPED_TRACE(std::string(opName) + ": " + r.name);
            EXPECT_THROW(op(r.path), engine::UnauthorizedAccessError);
        }
    }
    // An exception alone would not prove that nothing was changed before it was thrown.
    EXPECT_EQ(read(outside / "victim/f"), "keep");
    EXPECT_FALSE(exists(w("moved")));
    fs::remove_all(sibling);

    // Inside, the same operations work.
    util->createDirectory(w("in/sub"));
    util->saveTextToFile("ok", w("in/sub/f"));
    util->renameFile(w("in/sub/f"), w("in/g"));
    util->deleteFile(w("in/g"));
    util->deleteDirectory(w("in"));
    EXPECT_FALSE(exists(w("in")));
}

// Dot-dot parts are resolved before comparing: a/../b stays inside, while ../Patch2/x does not.
// The root may be given with or without its final slash, and does not count as inside itself.
TEST(WritableFolder, SeparatorBoundary) {
    EXPECT_TRUE(Patches::isInside("/w/Patch/x", "/w/Patch/"));
    EXPECT_TRUE(Patches::isInside("/w/Patch/a/../b", "/w/Patch"));
    EXPECT_FALSE(Patches::isInside("/w/Patch2/x", "/w/Patch/"));
    EXPECT_FALSE(Patches::isInside("/w/Patch/../Patch2/x", "/w/Patch/"));
    EXPECT_FALSE(Patches::isInside("/w/Patch", "/w/Patch/"));
    EXPECT_FALSE(Patches::isInside("/w/Patch/..", "/w/Patch"));
}

}  // namespace
