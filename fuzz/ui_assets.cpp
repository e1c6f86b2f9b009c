// The interface preload list, picture headers and the sprite and render asset entries: bad
// bytes give an empty list, no texture or a FormatError, nothing else.
#include <cstdint>

#include "platform/assets/asset.h"
#include "platform/engine/log.h"
#include "platform/runtime/errors.h"
#include "platform/ui/sprite.h"
#include "platform/ui/texture.h"
#include "resources/ui_resource.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static const char* suffixes[] = {".sprite", ".mat", ".shadervariants", ".anim", ".png", ".jpg"};
    engine::ui::registerAssetDecoders();
    engine::Log::Capture quiet;
    engine::Bytes bytes(data + 1, data + size);
    unsigned pick = data[0] % 8;
    if (pick == 0) {
        for (const auto& p : UIResource::readCommonconfig(bytes))
            if (p.compare(0, 3, "ui/") != 0) __builtin_trap();
    } else if (pick == 1) {
        if (auto t = engine::ui::Texture2D::decode("t", bytes))
            if (t->width() <= 0 || t->height() <= 0) __builtin_trap();
    } else {
        try {
            engine::assets::AssetDecoders::decode(std::string("a") + suffixes[pick - 2], std::move(bytes));
        } catch (const engine::FormatError&) {}
    }
    return 0;
}
