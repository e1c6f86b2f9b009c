// The patch archive reader as the extractor drives it: entries in archive order, each name
// joined to the target folder, each content read to its end in blocks. Any bytes end in entries
// read or refused as damaged, never in a crash, a hang or more bytes than an entry declares.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

#include "patches/writable_folder.h"
#include "platform/assets/zip_entry_stream.h"
#include "platform/runtime/errors.h"
#include "support/temp_dir.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const testsupport::TempDir folder;  // removed at exit
    static const std::string path = folder / "input.zip";
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
    } else {
        return 0;
    }
    std::unique_ptr<engine::assets::ZipEntryStream> zip;
    try {
        zip = engine::assets::ZipEntryStream::openFile(path);
    } catch (const engine::Error&) {
        return 0;
    }
    std::vector<std::uint8_t> block(4096);
    try {
        while (auto e = zip->next()) {
            (void)Patches::entryPath("/w/Patch/", e->name);
            if (e->isFolder || e->isLink || !e->supported) continue;
            std::uint64_t got = 0;
            try {
                while (std::size_t n = zip->read(block)) got += n;
            } catch (const engine::Error&) {
                continue;
            }
            if (e->sizeDeclared && got != e->size) std::abort();
        }
    } catch (const engine::Error&) {}
    return 0;
}
