/*
 * Checks reading zip archives from memory and from disk, using archives made by ZipWriter and by
 * the system's zip command, which must be installed. A name that is not in the archive gives an
 * empty optional, while damaged data gives a FormatError. Damage may be noticed at opening or only
 * when the entry is read, so the tests that alter bytes inside an archive accept either point.
 */
#include "platform/assets/zip_archive.h"

#include <cstdlib>

#include <gtest/gtest.h>

#include "platform/assets/zip_writer.h"
#include "platform/runtime/errors.h"
#include "support/temp_dir.h"

using engine::Bytes;
using engine::assets::ZipArchive;
using engine::assets::ZipWriter;

namespace {

// Turns a missing entry into visible text, so a failed comparison prints it instead of
// dereferencing an empty optional.
std::string text(const std::optional<Bytes>& b) { return b ? std::string(b->begin(), b->end()) : "<none>"; }

// The names are deliberately out of alphabetical order: a reader or writer that sorted them would
// fail the entries() comparison.
Bytes sample() {
    ZipWriter w;
    w.add("b.txt", "second").add("a.txt", "first").add("Big.bin", std::string(100000, 'x'));
    return w.toBytes();
}

}  // namespace

TEST(ZipArchive, ReadsWhatTheWriterWroteInOrder) {
    auto zip = ZipArchive::openMemory(sample());
    EXPECT_EQ(zip->entries(), (std::vector<std::string>{"b.txt", "a.txt", "Big.bin"}));
    EXPECT_EQ(text(zip->read("a.txt")), "first");
    EXPECT_EQ(zip->read("Big.bin")->size(), 100000u);
    EXPECT_FALSE(zip->read("big.bin"));  // names are case-sensitive
    EXPECT_FALSE(zip->read("missing"));
    EXPECT_FALSE(zip->read(""));
}

TEST(ZipArchive, EmptyArchiveRoundTrips) {
    auto zip = ZipArchive::openMemory(ZipWriter().toBytes());
    EXPECT_TRUE(zip->entries().empty());
}

TEST(ZipArchive, ReadsArchivesOfTheZipTool) {
    testsupport::TempDir dir;
    dir.write("src/hello.txt", "hello");
    dir.write("src/sub/deep.txt", "deep");
    // Changing into src first keeps the stored names relative to it. Recursing from "." makes the
    // tool add an entry for the folder sub as well, which gives the loop at the end something to
    // catch.
    std::string cmd = "cd '" + dir / "src" + "' && zip -q -r '" + dir / "tool.zip" + "' .";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    auto zip = ZipArchive::openFile(dir / "tool.zip");
    EXPECT_EQ(text(zip->read("hello.txt")), "hello");
    EXPECT_EQ(text(zip->read("sub/deep.txt")), "deep");
    for (const auto& e : zip->entries()) EXPECT_NE(e.back(), '/');  // folder entries left out
}

TEST(ZipArchive, WriterReplacesFilesWhole) {
    testsupport::TempDir dir;
    ZipWriter().add("x", "1").writeTo(dir / "a.ab");
    // The second write goes to the same path with another name; had it appended or merged, "x"
    // would still be listed.
    ZipWriter().add("y", "2").writeTo(dir / "a.ab");
    auto zip = ZipArchive::openFile(dir / "a.ab");
    EXPECT_EQ(zip->entries(), std::vector<std::string>{"y"});
    EXPECT_FALSE(std::filesystem::exists(dir / "a.ab.tmp"));
}

TEST(ZipArchive, WriterRefusesBadNames) {
    ZipWriter w;
    w.add("a", "1");
    EXPECT_THROW(w.add("a", "2"), engine::ArgumentError);
    EXPECT_THROW(w.add("", "2"), engine::ArgumentError);
    // The explicit length 3 matters: built from the bare literal, the string would stop at the
    // null and become "a", which is refused as a duplicate and would hide the case meant here.
    EXPECT_THROW(w.add(std::string("a\0b", 3), "2"), engine::ArgumentError);
}

TEST(ZipArchive, RefusesMissingAndMalformedInput) {
    testsupport::TempDir dir;
    EXPECT_THROW(ZipArchive::openFile(dir / "none.ab"), engine::IOError);
    dir.write("text.ab", "this is not an archive at all");
    EXPECT_THROW(ZipArchive::openFile(dir / "text.ab"), engine::FormatError);
    EXPECT_THROW(ZipArchive::openMemory({}), engine::FormatError);
    dir.write("empty.ab", "");
    EXPECT_THROW(ZipArchive::openFile(dir / "empty.ab"), engine::FormatError);

    Bytes good = sample();
    // A zip keeps its central directory at the end, so the first half has lost it and opening must
    // already fail.
    Bytes truncated(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
    EXPECT_THROW(ZipArchive::openMemory(truncated), engine::FormatError);
}

TEST(ZipArchive, DamagedEntryIsAnErrorNotGarbage) {
    ZipWriter w;
    w.add("a.txt", std::string(5000, 'a'));
    Bytes bytes = w.toBytes();
    // Flip a byte inside the compressed data (after the 30-byte local header and the name).
    bytes[30 + 5 + 3] ^= 0xff;
    std::unique_ptr<ZipArchive> zip;
    try {
        zip = ZipArchive::openMemory(bytes);
    } catch (const engine::FormatError&) {
        return;  // refused at open: fine as well
    }
    EXPECT_THROW(zip->read("a.txt"), engine::FormatError);
}

namespace {

// The declared size of an entry, in its local header and in the central directory.
void declareSize(Bytes& zip, std::uint32_t size) {
    // Writes four bytes, lowest first, as zip headers store numbers: 255 << 20 is 0x0FF00000 and
    // becomes 00 00 F0 0F.
    auto put = [&](std::size_t at) {
        for (int i = 0; i < 4; ++i) zip.at(at + i) = static_cast<std::uint8_t>(size >> (8 * i));
    };
    // The uncompressed size sits 22 bytes into a local header; the first entry's header starts at
    // offset 0.
    put(22);
    // Finds central directory records by their signature, with the size 24 bytes in. A plain byte
    // scan is enough because the test contents never contain that signature.
    for (std::size_t i = 0; i + 4 <= zip.size(); ++i)
        if (zip[i] == 'P' && zip[i + 1] == 'K' && zip[i + 2] == 1 && zip[i + 3] == 2) put(i + 24);
}

// A few bytes of data cannot make 255 MiB: refused on the claim, nothing of that size is held.
TEST(ZipArchive, ADeclaredSizeBeyondTheDataIsRefused) {
    for (const std::string& content : {std::string("tiny"), std::string(3000, 'z')}) {
        ZipWriter w;
        w.add("a.txt", content);
        Bytes bytes = w.toBytes();
        declareSize(bytes, 255u << 20);
        std::unique_ptr<ZipArchive> zip;
        try {
            zip = ZipArchive::openMemory(bytes);
        } catch (const engine::FormatError&) {
            continue;
        }
        try {
            zip->read("a.txt");
            ADD_FAILURE() << "read " << content.size();
        } catch (const engine::FormatError& e) {
            // Matching the exact message shows that the size check refused the entry, not a later
            // failure while unpacking.
            EXPECT_STREQ(e.what(), "archive entry too large a.txt");
        }
    }
}

}  // namespace
