/*
 * Builds zip archives in a folder outside the writable one, hands them to the extractor component,
 * steps frames until a final script event arrives, and then compares the files on disk, the
 * recorded events and the log with what is expected. Archives come well formed from ZipWriter or
 * the zip tool, and some tests then cut them short or flip bits in them. The fixture's component,
 * event recorder and captured log are fresh for each test. Progress events vary in number from run
 * to run, so the checks on outcomes usually filter them out through except().
 */
#include "patches/patcher.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "patches_fixture.h"
#include "platform/assets/zip_writer.h"
#include "script_events.h"

namespace fs = std::filesystem;
using Patches::Patcher;
using namespace std::chrono_literals;

namespace {

// Makes n repeatable pseudo-random bytes: the same n and seed give the same content, so a test can
// call it again to get the expected file. Such bytes hardly compress, which keeps the packed size
// close to n.
std::string noise(std::size_t n, unsigned seed) {
    std::string s(n, '\0');
    for (auto& c : s) {
        seed = seed * 1103515245u + 12345u;
        // Takes bits 16 to 23 of the state, because the low bits of such a generator repeat after
        // short cycles.
        c = static_cast<char>(seed >> 16);
    }
    return s;
}

class PatcherTest : public PatchesFixture {
protected:
    // Steps frames until a final event (error or success) arrived.
    void runToEnd() {
        // The deadline turns a run that never reports into a failure after 20 seconds. The steady
        // clock is not moved by changes to the system time.
        auto end = std::chrono::steady_clock::now() + 20s;
        while (std::chrono::steady_clock::now() < end) {
            world.step(1.0 / 30);
            // The whole record is scanned from its start after every step, so a final event left
            // from an earlier run ends the wait at once. A test that runs one extraction after
            // another has to clear events.all in between.
            for (const auto& e : events.all)
                if (e.rfind("onDecompressError", 0) == 0 || e.rfind("onDecompressSucess", 0) == 0) return;
            // Gives the worker thread time to get on between frames, instead of spinning through
            // them.
            std::this_thread::sleep_for(1ms);
        }
        // FAIL returns from this function only, and the test body carries on with its own checks.
        FAIL() << "no final event";
    }
    // Ends in a slash, so tests append relative names directly. The slash is also part of the text
    // expected in the success event.
    std::string dest() const { return writable.str() + "/Patch/"; }
    // Writes the archive beside the writable folder, never into it, so that tempFiles() and the
    // extraction target see only what the extractor made.
    std::string archive(const std::string& name, engine::assets::ZipWriter& w) {
        std::string p = outside / name;
        w.writeTo(p);
        return p;
    }
    // Lists every path below the writable folder whose name ends in '~', the mark of a file still
    // being written. An empty result after a run means that no partial output was left behind.
    std::vector<std::string> tempFiles() const {
        std::vector<std::string> out;
        for (const auto& e : fs::recursive_directory_iterator(writable.str()))
            if (e.path().filename().string().back() == '~') out.push_back(e.path().string());
        return out;
    }

    // Member initialisers run after the base constructor, which has created host by then.
    Patcher* patcher = host->addComponent<Patcher>();
    ScriptEvents events;
};

// The result stays within 0 to 100: 5000 of 1000 gives 100 rather than 500, and -5 of 100 gives 0.
// A total of zero or less must not be divided by, and INT64_MAX shows that a plain multiplication
// by 100 would overflow.
TEST(PatcherPercentage, CappedAndFloored) {
    struct Case {
        std::int64_t unpacked, total;
        int expect;
    };
    for (auto c : {Case{0, 0, 0}, Case{0, 1000, 0}, Case{500, 1000, 50}, Case{5000, 1000, 100}, Case{-5, 100, 0},
                   Case{7, -3, 100}, Case{INT64_MAX, 1, 100}})
        EXPECT_EQ(Patcher::percentage(c.unpacked, c.total), c.expect) << c.unpacked << "/" << c.total;
}

TEST_F(PatcherTest, EmptyArchiveReportsHundredThenSuccess) {
    std::string empty = outside / "empty.zip";
    // A zip with no entries is just its end record: the 4 signature bytes and 18 zero bytes, 22 in
    // all.
    outside.write("empty.zip", std::string("PK\x05\x06", 4) + std::string(18, '\0'));
    patcher->decompressFile(empty, dest());
    // Checked before the first frame, so the shared instance has to be set by the time
    // decompressFile returns.
    EXPECT_EQ(Patcher::inst.get(), patcher);
    runToEnd();
    EXPECT_EQ(events.except("onDecompressProgress").back(), "onDecompressSucess(" + dest() + ")");
    // With no bytes unpacked the percentage formula stays at 0, yet the end of the run still has
    // to report 100.
    EXPECT_EQ(events.ints("onDecompressProgress").back(), 100);
    EXPECT_TRUE(fs::is_directory(dest()));
    EXPECT_FALSE(patcher->unzip);
}

// The archive holds no entries for deep/ and deep/er/, so the extractor has to create both folders
// itself. top.txt already exists and must be replaced.
TEST_F(PatcherTest, UnpacksFilesWithUnlistedFoldersAndCapsProgress) {
    engine::assets::ZipWriter w;
    w.add("deep/er/f.txt", std::string(5000, 'a'));  // far more than the archive's size
    w.add("top.txt", "top");
    writable.write("Patch/top.txt", "old");
    patcher->decompressFile(archive("a.zip", w), dest());
    runToEnd();
    EXPECT_EQ(read(dest() + "deep/er/f.txt"), std::string(5000, 'a'));
    EXPECT_EQ(read(dest() + "top.txt"), "top");
    for (int p : events.ints("onDecompressProgress")) EXPECT_LE(p, 100);
    // Comparing the whole list also proves that success is reported exactly once and that no error
    // comes with it.
    EXPECT_EQ(events.except("onDecompressProgress"), std::vector<std::string>{"onDecompressSucess(" + dest() + ")"});
    EXPECT_TRUE(tempFiles().empty());
}

TEST_F(PatcherTest, HostileEntriesAreRefusedAndTheRestIsWritten) {
    fs::create_directories(writable.str() + "/Patch2");
    fs::create_directories(dest());
    // The entry ln/through looks harmless as text, but writing it would follow this link into the
    // outside folder. The check therefore has to look at the disk as well as at the name.
    fs::create_symlink(outside.str(), dest() + "ln");  // a link already on disk
    engine::assets::ZipWriter w;
    // ../Patch2/x resolves to a path that begins with the same characters as the target folder
    // Patch, so comparing prefixes without the separator would let it pass. The good entry comes
    // last to show that refusals do not end the run.
    w.add("../evil", "x").add("/abs", "x").add("../Patch2/x", "x").add("ln/through", "x").add("a/b.txt", "good");
    patcher->decompressFile(archive("h.zip", w), dest());
    runToEnd();
    EXPECT_EQ(read(dest() + "a/b.txt"), "good");
    EXPECT_FALSE(exists(writable.str() + "/evil"));
    EXPECT_FALSE(exists(dest() + "abs"));
    EXPECT_FALSE(exists("/abs"));
    EXPECT_FALSE(exists(writable.str() + "/Patch2/x"));
    EXPECT_FALSE(exists(outside / "through"));
    // Fatal on purpose: back() on an empty list below would be undefined.
    ASSERT_FALSE(events.except("onDecompressProgress").empty());
    // Of the four refusals the final event names the last one in archive order, while the log has
    // a line for each.
    EXPECT_EQ(events.except("onDecompressProgress").back().rfind("onDecompressError(entry ln/through", 0), 0u)
        << events.except("onDecompressProgress").back();
    EXPECT_EQ(log.count("unzip read errorMsg==="), 4u);
}

TEST_F(PatcherTest, LinkEntryFromTheZipToolIsRefused) {
    outside.write("src/a/b.txt", "good");
    fs::create_symlink("/etc", outside / "src/link");
    std::string zipPath = outside / "links.zip";
    // The -y option stores the link itself instead of the file it points to, and cd keeps the
    // entry names relative. The link is packed before a, so a/b.txt arriving proves that the run
    // went on after the refusal. The test needs the zip command on the machine.
    ASSERT_EQ(std::system(("cd '" + (outside / "src") + "' && zip -qry '" + zipPath + "' link a").c_str()), 0);
    patcher->decompressFile(zipPath, dest());
    runToEnd();
    EXPECT_EQ(read(dest() + "a/b.txt"), "good");
    EXPECT_FALSE(exists(dest() + "link"));
    EXPECT_EQ(events.except("onDecompressProgress").back(), "onDecompressError(entry link is a link)");
}

TEST_F(PatcherTest, TruncatedArchiveKeepsEarlierEntries) {
    engine::assets::ZipWriter w;
    // The first entry is tiny and the second is 100000 bytes that hardly compress, so cutting the
    // file in half lands inside two.bin.
    w.add("one.txt", "first").add("two.bin", noise(100000, 1));
    std::string p = archive("t.zip", w);
    // The cut also removes the central directory, which a zip keeps at its end. one.txt can only
    // be recovered by reading the entries from the front.
    fs::resize_file(p, fs::file_size(p) / 2);
    patcher->decompressFile(p, dest());
    runToEnd();
    EXPECT_EQ(read(dest() + "one.txt"), "first");
    EXPECT_FALSE(exists(dest() + "two.bin"));
    EXPECT_EQ(events.except("onDecompressProgress").back(),
              "onDecompressError(damaged archive: unexpected end of archive)");
    // Trouble with the archive as a whole is logged with this prefix; a single refused entry is
    // logged with "unzip read errorMsg===" instead.
    EXPECT_TRUE(log.contains("unzip errorMsg===damaged archive"));
}

TEST_F(PatcherTest, CorruptEntryLeavesTheOldFile) {
    engine::assets::ZipWriter w;
    w.add("f.txt", noise(20000, 2)).add("after.txt", "after");
    std::string p = archive("c.zip", w);
    std::string bytes = read(p);
    // Finds where the packed data of f.txt starts: 30 bytes of fixed local header, 5 for the name,
    // then the extra field, whose length is stored low byte first at offsets 28 and 29. With no
    // extra field that is 35. The casts keep bytes of 0x80 and above from turning negative.
    std::size_t data = 30 + 5 + static_cast<unsigned char>(bytes[28]) + (static_cast<unsigned char>(bytes[29]) << 8);
    // Flips four bits well inside the packed data, leaving the headers intact. The sizes still
    // match, so the damage shows only when the content is unpacked or checked.
    bytes[data + 5000] = static_cast<char>(bytes[data + 5000] ^ 0x55);
    outside.write("c.zip", bytes);
    writable.write("Patch/f.txt", "old");
    patcher->decompressFile(p, dest());
    runToEnd();
    // The old content survives because the new one must be complete before it takes the place of
    // the file.
    EXPECT_EQ(read(dest() + "f.txt"), "old");
    EXPECT_EQ(read(dest() + "after.txt"), "after");
    EXPECT_EQ(events.except("onDecompressProgress").back().rfind("onDecompressError(damaged archive: ", 0), 0u);
    EXPECT_TRUE(tempFiles().empty());
}

TEST_F(PatcherTest, ZipBombStopsAtTheCap) {
    Patches::unzipFile::options().maxTotalBytes = 1 << 20;
    // Zeros pack at about 1000:1, so the ratio limit would refuse the entry first. Raising it
    // leaves the total size as the limit that stops the run.
    Patches::unzipFile::options().maxCompressionRatio = 1 << 20;
    engine::assets::ZipWriter w;
    // 16 << 20 is 16777216 bytes, sixteen times the cap of 1048576 that the event names.
    w.add("bomb", std::string(16 << 20, '\0'));
    patcher->decompressFile(archive("b.zip", w), dest());
    runToEnd();
    EXPECT_FALSE(exists(dest() + "bomb"));
    EXPECT_TRUE(tempFiles().empty());
    EXPECT_EQ(events.except("onDecompressProgress").back(),
              "onDecompressError(archive unpacks to more than 1048576 bytes)");
}

// Zeros pack about 1000:1: refused on their own, the others written.
TEST_F(PatcherTest, EntryPastTheCompressionRatioIsRefused) {
    engine::assets::ZipWriter w;
    w.add("zeros", std::string(4 << 20, '\0')).add("ok.txt", noise(4000, 3));
    patcher->decompressFile(archive("r.zip", w), dest());
    runToEnd();
    EXPECT_FALSE(exists(dest() + "zeros"));
    EXPECT_EQ(read(dest() + "ok.txt"), noise(4000, 3));
    EXPECT_EQ(events.except("onDecompressProgress").back(),
              "onDecompressError(entry zeros unpacks to more than 200 times its packed size)");
}

// Names the file system refuses, and nesting past the depth limit, are failed entries like
// any other: one line each, nothing left of them, the rest written.
TEST_F(PatcherTest, OverLongNamesAndDeepNestingAreRefusedEntries) {
    std::string deep;
    // 2500 repeats of "d/" give 2500 nested folders with very short names, so depth is what is
    // tested here.
    for (int i = 0; i < 2500; ++i) deep += "d/";
    std::string longFolder;
    // 30 folders of 201 characters each make a path of 6030. Each name alone is short enough for
    // common file systems; it is the whole path that is too long.
    for (int i = 0; i < 30; ++i) longFolder += std::string(200, 'f') + "/";
    engine::assets::ZipWriter w;
    // 65000 still fits the 16-bit name length of a zip entry, so the archive itself is well
    // formed.
    w.add(std::string(65000, 'n'), "long name")
        .add(deep + "f.txt", "deep")
        .add(longFolder + "f.txt", "long path")
        .add("after.txt", "after");
    patcher->decompressFile(archive("n.zip", w), dest());
    runToEnd();
    EXPECT_EQ(read(dest() + "after.txt"), "after");
    EXPECT_EQ(log.count("unzip read errorMsg==="), 3u);
    // This text is not part of "unzip read errorMsg===", so the check really means that no failure
    // of the whole archive was logged.
    EXPECT_FALSE(log.contains("unzip errorMsg==="));
    // Not even the first folder of a refused path may remain.
    EXPECT_FALSE(exists(dest() + "d"));
    EXPECT_FALSE(exists(dest() + std::string(200, 'f')));
    EXPECT_EQ(events.except("onDecompressProgress").size(), 1u);
    EXPECT_EQ(events.except("onDecompressProgress").back().rfind("onDecompressError(", 0), 0u);
}

TEST_F(PatcherTest, IntoTheWritableFolderItselfAndLeftoversGo) {
    // Leftovers are known by a dot, 16 hex digits and '~' after the real name. Both files of that
    // form must go, also in a subfolder, while keep~ lacks the digits and must stay.
    writable.write("a.txt.0123456789abcdef~", "left by a killed run");
    writable.write("sub/b.txt.fedcba9876543210~", "also");
    writable.write("keep~", "not ours");
    engine::assets::ZipWriter zip;
    zip.add("a.txt", "a").add("../out.txt", "x");
    patcher->decompressFile(archive("w.zip", zip), writable.str() + "/");
    runToEnd();
    EXPECT_EQ(read(writable / "a.txt"), "a");
    EXPECT_FALSE(exists(writable.str() + "/../out.txt"));
    EXPECT_EQ(events.except("onDecompressProgress").back().rfind("onDecompressError(entry ../out.txt", 0), 0u);
    EXPECT_FALSE(exists(writable / "a.txt.0123456789abcdef~"));
    EXPECT_FALSE(exists(writable / "sub/b.txt.fedcba9876543210~"));
    EXPECT_TRUE(exists(writable / "keep~"));
}

TEST_F(PatcherTest, FailuresBeforeTheArchiveOpens) {
    patcher->decompressFile(outside / "missing.zip", dest());
    runToEnd();
    EXPECT_EQ(events.all.back().rfind("onDecompressError(cannot open archive", 0), 0u) << events.all.back();
    EXPECT_TRUE(log.contains("unzip errorMsg===cannot open archive"));

    outside.write("not.zip", "this is not an archive");
    // Without this the next runToEnd() would find the previous error and return before the new run
    // had finished.
    events.all.clear();
    patcher->decompressFile(outside / "not.zip", dest());
    runToEnd();
    EXPECT_EQ(events.all.back().rfind("onDecompressError(not an archive", 0), 0u) << events.all.back();

    engine::assets::ZipWriter w;
    w.add("f", "x");
    events.all.clear();
    // The archive is good, but the target lies outside the writable folder. The run has to fail
    // before it creates that folder.
    patcher->decompressFile(archive("ok.zip", w), outside / "target/");
    runToEnd();
    EXPECT_EQ(events.all.back().rfind("onDecompressError(Access to the path", 0), 0u) << events.all.back();
    EXPECT_FALSE(exists(outside / "target"));
}

TEST_F(PatcherTest, SecondExtractionCancelsAndReplacesTheFirst) {
    engine::assets::ZipWriter slow, quick;
    // Four files of 2 MiB of noise keep the first worker busy for longer than the single frame
    // stepped below.
    for (int i = 0; i < 4; ++i) slow.add("big" + std::to_string(i), noise(2 << 20, 10 + i));
    quick.add("q.txt", "quick");
    std::string slowPath = archive("slow.zip", slow), quickPath = archive("quick.zip", quick);
    patcher->decompressFile(slowPath, dest());
    world.step(1.0 / 30);
    patcher->decompressFile(quickPath, dest());
    // The first worker has ended: nothing of it is left half-written (the second may have begun).
    for (const auto& t : tempFiles()) EXPECT_NE(fs::path(t).filename().string().rfind("big", 0), 0u) << t;
    runToEnd();
    EXPECT_EQ(read(dest() + "q.txt"), "quick");
    // The cancelled run reports neither success nor error; the only final event belongs to the
    // second one.
    EXPECT_EQ(events.except("onDecompressProgress"), std::vector<std::string>{"onDecompressSucess(" + dest() + ")"});
    EXPECT_EQ(patcher->srcFilePath, quickPath);
}

TEST_F(PatcherTest, DestroyingTheComponentStopsItsWorker) {
    engine::assets::ZipWriter slow;
    for (int i = 0; i < 4; ++i) slow.add("big" + std::to_string(i), noise(2 << 20, 20 + i));
    patcher->decompressFile(archive("slow.zip", slow), dest());
    // Must not return before the worker has stopped, since the next line looks for partial files
    // at once. patcher dangles from here on and is not used again.
    engine::destroyNow(host);
    EXPECT_TRUE(tempFiles().empty());
    // A few more frames give a late event from the ended worker the chance to show up.
    for (int i = 0; i < 3; ++i) world.step(1.0 / 30);
    EXPECT_EQ(events.except("onDecompressProgress"), std::vector<std::string>{});
}

TEST_F(PatcherTest, RoutineRunsOneExtractionOnItsOwn) {
    engine::assets::ZipWriter w;
    w.add("r.txt", "routine");
    // Sets by hand the two fields the routine reads, then starts it directly instead of going
    // through decompressFile.
    patcher->srcFilePath = archive("r.zip", w);
    patcher->desStoragePath = dest();
    patcher->startRoutine(patcher->unzipRoutine());
    runToEnd();
    EXPECT_EQ(read(dest() + "r.txt"), "routine");
    EXPECT_EQ(events.except("onDecompressProgress"), std::vector<std::string>{"onDecompressSucess(" + dest() + ")"});
    EXPECT_FALSE(patcher->unzip);
}

}  // namespace
