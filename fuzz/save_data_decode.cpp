// Saved-data decoding: Base64, AES-256-ECB with PKCS#7, then JSON into a record, as the
// localization reader does. Must give a value or null, never crash.
#include <cstdint>
#include <map>
#include <string>

#include "foundation/save_helper.h"

namespace {
struct Record {
    std::string LanguageType;
    std::map<std::string, std::string> LanguageData;
    double Count = 0;
    bool Flag = false;
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(Record, LanguageType, LanguageData, Count, Flag)
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool keyed = (SaveHelper::setKey("FuzzKey-FuzzKey-FuzzKey-FuzzKey!"), true);
    (void)keyed;
    std::string text(reinterpret_cast<const char*>(data), size);
    // The raw text as a saved text, and the same bytes as plain JSON behind a valid cipher, so
    // that the JSON reader is reached as well.
    (void)SaveHelper::ReadData<Record>(text, false);
    (void)SaveHelper::DeserializeObject<Record>(text);
    try {
        (void)SaveHelper::fromBase64(text);
    } catch (const engine::FormatError&) {}
    return 0;
}
