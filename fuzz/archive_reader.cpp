// Archive reader: any bytes either open as an archive whose every entry reads (or is refused
// as damaged), or are refused as not an archive. Decoding the entries as assets is covered too.
#include <cstdint>
#include <exception>

#include "platform/assets/asset_bundle.h"
#include "platform/assets/zip_archive.h"
#include "platform/runtime/errors.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::unique_ptr<engine::assets::ZipArchive> zip;
    try {
        zip = engine::assets::ZipArchive::openMemory(engine::Bytes(data, data + size));
    } catch (const engine::Error&) {
        return 0;
    }
    for (const auto& name : zip->entries()) {
        try {
            if (auto bytes = zip->read(name)) engine::assets::AssetDecoders::decode(name, std::move(*bytes));
        } catch (const engine::Error&) {}
    }
    return 0;
}
