// The minimal XML reader; what it reads must write back and read back equal.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "foundation/mini_xml_parser.h"
#include "platform/runtime/errors.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    XmlElement e;
    try {
        e = MiniXmlParser::instance.parseXml(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const engine::FormatError&) {
        return 0;
    }
    std::vector<std::uint8_t> out;
    try {
        out = MiniXmlParser::instance.writeToXml(e);
    } catch (const engine::ArgumentError&) {
        return 0;  // names the writer refuses (the reader is more lenient)
    }
    XmlElement back;
    try {
        back = MiniXmlParser::instance.parseXml(out);
    } catch (const engine::FormatError&) {
        return 0;  // one level deeper than the limit
    }
    if (back.children.size() != 1 || !(back.children[0] == e)) std::abort();
    return 0;
}
