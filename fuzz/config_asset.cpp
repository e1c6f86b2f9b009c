// ".asset" configuration entries as the archive decoders read them.
#include <cstdint>

#include "platform/assets/asset.h"
#include "platform/runtime/errors.h"
#include "resources/reticle_curve.h"

// Decodes the input under an ".asset" name and, if a ReticleCurve comes out, evaluates its two
// curves before, within and far beyond the 0 to 1 range.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The comma expression registers the class once and leaves true for the static.
    static const bool registered = (ReticleCurve::registerClass(), true);
    (void)registered;
    try {
        auto asset = engine::assets::AssetDecoders::decode("fuzz.asset", engine::Bytes(data, data + size));
        if (auto curve = std::dynamic_pointer_cast<ReticleCurve>(asset)) {
            for (float t : {-1.f, 0.f, 0.5f, 1.f, 1e30f}) (void)curve->add.Evaluate(t), (void)curve->attack.Evaluate(t);
        }
    } catch (const engine::FormatError&) {}
    return 0;
}
