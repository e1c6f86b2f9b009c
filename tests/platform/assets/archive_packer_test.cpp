/*
 * Packs scratch folders into zip archives and reads them back from memory, to pin down which files
 * are taken, how they are named and what is refused.
 */
#include "platform/assets/archive_packer.h"

#include <gtest/gtest.h>

#include "platform/assets/zip_archive.h"
#include "platform/runtime/errors.h"
#include "support/temp_dir.h"

using engine::assets::packFolder;
using engine::assets::ZipArchive;

TEST(ArchivePacker, PacksFilesByNameInOrder) {
    testsupport::TempDir dir;
    dir.write("icon/b.png", "B");
    dir.write("icon/a.png", "A");
    dir.write("icon/sub/c.png", "C");

    auto flat = ZipArchive::openMemory(packFolder(dir / "icon", false).toBytes());
    EXPECT_EQ(flat->entries(), (std::vector<std::string>{"a.png", "b.png"}));
    EXPECT_EQ(*flat->read("b.png"), engine::Bytes{'B'});

    auto all = ZipArchive::openMemory(packFolder(dir / "icon", true).toBytes());
    // Files from subfolders are stored under their bare name, c.png and not sub/c.png.
    EXPECT_EQ(all->entries(), (std::vector<std::string>{"a.png", "b.png", "c.png"}));
}

TEST(ArchivePacker, RefusesDuplicateNamesAndMissingFolders) {
    testsupport::TempDir dir;
    dir.write("root/x/a.prefab", "1");
    dir.write("root/y/a.prefab", "2");
    // Both files would become a.prefab, so packing with subfolders must refuse. Without them root
    // has no files of its own and nothing clashes.
    EXPECT_THROW(packFolder(dir / "root", true), engine::ArgumentError);
    EXPECT_NO_THROW(packFolder(dir / "root", false));
    EXPECT_THROW(packFolder(dir / "none", false), engine::IOError);
}
