// The ReticleCurve data asset.
#include "resources/reticle_curve.h"

#include <gtest/gtest.h>

#include "platform/assets/asset.h"
#include "platform/runtime/errors.h"

namespace {

TEST(ReticleCurve, DecodesAsAConfigurationAsset) {
    // The decoder chooses the type from the "class" string, so the class is registered before any
    // bytes are decoded.
    ReticleCurve::registerClass();
    auto bytes = [](std::string s) { return engine::Bytes(s.begin(), s.end()); };
    auto asset = engine::assets::AssetDecoders::decode(
        "reticle.asset",
        bytes(R"({"class":"ReticleCurve","fields":{"add":{"keys":[{"time":0,"value":1},{"time":1,"value":3}]},)"
              R"("attack":{"keys":[]}}})"));
    auto curve = std::dynamic_pointer_cast<ReticleCurve>(asset);
    ASSERT_NE(curve, nullptr);
    // Time 2 lies past the last key (time 1, value 3): the curve holds 3 there, where running on
    // along the slope would give 5.
    EXPECT_EQ(curve->add.Evaluate(2.f), 3.f);
    // "shrink" is absent from the bytes and "attack" has an empty list; both decode to no keys.
    EXPECT_TRUE(curve->shrink.keys().empty());
    EXPECT_TRUE(curve->attack.keys().empty());
    EXPECT_THROW(engine::assets::AssetDecoders::decode(
                     "bad.asset", bytes(R"({"class":"ReticleCurve","fields":{"add":{"keys":[{"time":"x"}]}}})")),
                 engine::FormatError);
}

}  // namespace
