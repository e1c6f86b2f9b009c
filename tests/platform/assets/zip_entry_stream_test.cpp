/*
 * Checks the reader that walks a zip entry by entry: next() moves to an entry and read() then
 * delivers its data in blocks until it returns 0. One test compares names, kinds and sizes with an
 * archive from the zip command; the other damages a good archive in three ways and expects a
 * matching error for each.
 */
#include "platform/assets/zip_entry_stream.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "platform/assets/zip_writer.h"
#include "platform/runtime/errors.h"
#include "support/temp_dir.h"

using engine::assets::ZipEntryStream;
using engine::assets::ZipWriter;

namespace {

// The small default block forces at least 429 reads for a 3000-byte entry, so the stream has to
// keep its place between calls.
std::string readAll(ZipEntryStream& z, std::size_t block = 7) {
    std::string out;
    std::vector<std::uint8_t> buf(block);
    while (std::size_t n = z.read(buf)) out.append(buf.begin(), buf.begin() + n);
    return out;
}

std::string fileBytes(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ZipEntryStream, EntriesInOrderWithKindsAndSizesFromTheZipTool) {
    testsupport::TempDir dir;
    dir.write("src/d/f.txt", std::string(3000, 'q'));
    dir.write("src/s.txt", "short");
    std::filesystem::create_symlink("d/f.txt", dir / "src/ln");
    // The -y option stores the link itself; without it the tool would follow ln and store the
    // file's 3000 bytes. The order of the arguments fixes the order expected below.
    ASSERT_EQ(std::system(("cd '" + (dir / "src") + "' && zip -qry ../t.zip d s.txt ln").c_str()), 0);
    auto z = ZipEntryStream::openFile(dir / "t.zip");
    std::vector<std::string> seen;
    while (auto e = z->next()) {
        std::string kind = e->isFolder ? "folder" : e->isLink ? "link" : "file";
        seen.push_back(e->name + " " + kind + " " + std::to_string(e->size));
        if (e->name == "d/f.txt") {
            // Read before the following next(). The other entries are left unread, so next() must
            // also get past data nobody asked for.
            EXPECT_EQ(readAll(*z), std::string(3000, 'q'));
            EXPECT_LT(z->consumed(), e->size);  // deflated
        }
    }
    // The link reports size 0 although its target, d/f.txt, is seven characters long.
    EXPECT_EQ(seen, (std::vector<std::string>{"d/ folder 0", "d/f.txt file 3000", "s.txt file 5", "ln link 0"}));
}

TEST(ZipEntryStream, DamageIsReported) {
    testsupport::TempDir dir;
    ZipWriter w;
    w.add("a", std::string(10000, 'a'));
    w.writeTo(dir / "ok.zip");
    const std::string good = fileBytes(dir / "ok.zip");
    struct Case {
        const char* name;
        std::function<void(std::string&)> damage;
        const char* error;
    };
    // Data starts after the 30-byte local header, the one-byte name and the extra field, whose
    // length has its low byte at offset 28. With no extra field that is 31.
    const std::size_t data = 30 + 1 + static_cast<unsigned char>(good[28]);
    // The size 10000 is stored as 10 27 00 00 in hex, so replacing the two low bytes declares 100.
    const Case cases[] = {
        {"smaller declared size", [](std::string& b) { b[22] = 100, b[23] = 0; }, "wrong size"},
        {"flipped byte", [&](std::string& b) { b[data + 3] ^= 0x40; }, "damaged archive"},
        {"cut in the data", [&](std::string& b) { b.resize(data + 4); }, "unexpected end"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes = good;
        c.damage(bytes);
        dir.write("bad.zip", bytes);
        try {
            auto z = ZipEntryStream::openFile(dir / "bad.zip");
            ASSERT_TRUE(z->next());
            readAll(*z, 4096);
            ADD_FAILURE() << "no error";
        } catch (const engine::FormatError& e) {
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << "[" << e.what() << "]";
        }
    }
    dir.write("text", "hello there");
    EXPECT_THROW(ZipEntryStream::openFile(dir / "text"), engine::FormatError);
    EXPECT_THROW(ZipEntryStream::openFile(dir / "missing"), engine::IOError);
}

}  // namespace
