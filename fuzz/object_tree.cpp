// Templates and scenes: malformed documents are refused with FormatError, nothing else.
#include <cstdint>

#include "platform/assets/object_tree.h"
#include "platform/runtime/errors.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Bytes bytes(data, data + size);
    try {
        auto t = engine::assets::Template::parse("x.prefab", bytes);
        t->root().toJson();
    } catch (const engine::FormatError&) {
    }
    try {
        engine::assets::SceneAsset::parse("x.unity", bytes);
    } catch (const engine::FormatError&) {
    }
    return 0;
}
