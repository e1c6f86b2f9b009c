// The comma-separated sheet reader, from text and from file bytes in every encoding it detects.
#include <cstdint>
#include <string>

#include "platform/runtime/text_encoding.h"
#include "resources/lt_csv_loader.h"

// Loads the input twice, as text decoded with GBK named as the encoding and as undecoded bytes,
// and reads back each cell of the first table.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    LTCSVLoader l;
    l.ReadMultiLine(engine::TextEncoding::decodeWithBom(bytes, "GBK"));
    const auto& t = *l.getTable();
    if (!t.empty()) {
        int cols = l.GetCol();
        for (int r = 0; r < l.GetRow(); ++r)
            for (int c = 0; c < cols; ++c) (void)l.GetValueAt(c, r);
        // Having rows does not prove there is a column 0, so this search has its own check.
        if (cols > 0) (void)l.GetIndexsAtCol("", 0);
        (void)l.GetIndexsAtRow("", 0);
    }
    LTCSVLoader raw;
    raw.ReadMultiLine(bytes);
    (void)LTCSVLoader::readAtomString(bytes);
    return 0;
}
