// The tables' short texts: vectors, rotations, colours, rectangles and integer lists.
#include "foundation/string_parser.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // An empty input has no selector byte, and size - 1 below would wrap around.
    if (size == 0) return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    try {
        // The first byte modulo 10 picks the parser and is not part of the text.
        switch (data[0] % 10) {
            case 0: (void)StringParser::ParseVector2(text); break;
            case 1: (void)StringParser::ParseVector3(text); break;
            case 2: (void)StringParser::ParseVector4(text); break;
            case 3: (void)StringParser::ParseQuaternion(text); break;
            case 4: (void)StringParser::ParseColor(text); break;
            case 5: (void)StringParser::ParseByteColor(text); break;
            case 6: (void)StringParser::ParseRect(text); break;
            // The same byte also picks the separator: 7 gives 7 >> 4 = 0 and so ';', while 17 also
            // lands here but gives 1 and so ','.
            case 7: (void)StringParser::ParseIntArray(text, static_cast<char>(data[0] >> 4 ? ',' : ';')); break;
            case 8: (void)StringParser::ParseIntMatrix(text); break;
            default: (void)StringParser::parseFloat(text), (void)StringParser::parseInt(text); break;
        }
    } catch (const std::exception&) {}
    return 0;
}
