/*
 * Converts between XmlElement trees and XML bytes, using a pugixml document as the intermediate
 * form in both directions. Writing validates names and texts while it builds the document, then
 * saves it without added whitespace. Reading parses the bytes, picks the root element and copies
 * it recursively under a depth limit.
 */
#include "foundation/mini_xml_parser.h"

#include <cctype>
#include <sstream>

#include <pugixml.hpp>

#include "platform/runtime/atomic_file.h"
#include "platform/runtime/errors.h"

MiniXmlParser MiniXmlParser::instance;

namespace {

const char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";

// Bytes from 0x80 up pass unexamined, so UTF-8 letters outside ASCII are allowed in names. The
// unsigned type matters: std::isalpha is undefined for negative values other than EOF.
bool isNameStart(unsigned char c) { return std::isalpha(c) || c == '_' || c == ':' || c >= 0x80; }
bool isNameChar(unsigned char c) { return isNameStart(c) || std::isdigit(c) || c == '-' || c == '.'; }

void checkName(const std::string& name) {
    if (name.empty() || !isNameStart(static_cast<unsigned char>(name[0])))
        throw engine::ArgumentError("not an XML name: \"" + name + "\"");
    for (unsigned char c : name)
        if (!isNameChar(c)) throw engine::ArgumentError("not an XML name: \"" + name + "\"");
}

// pugixml receives C strings here, so a NUL would silently cut the text short.
void checkText(const std::string& s) {
    if (s.find('\0') != std::string::npos) throw engine::ArgumentError("XML text cannot hold NUL");
}

// Text goes before the child elements, whatever its place was in a document read earlier.
void build(pugi::xml_node parent, const XmlElement& e) {
    checkName(e.tag);
    pugi::xml_node node = parent.append_child(e.tag.c_str());
    for (const auto& [k, v] : e.attributes) {
        checkName(k);
        checkText(v);
        node.append_attribute(k.c_str()).set_value(v.c_str());
    }
    if (e.text) {
        checkText(*e.text);
        // An empty text is written as an empty CDATA section, which reads back as "", not as none.
        node.append_child(e.text->empty() ? pugi::node_cdata : pugi::node_pcdata).set_value(e.text->c_str());
    }
    for (const auto& c : e.children) build(node, c);
}

XmlElement convert(const pugi::xml_node& node, int depth) {
    // The root counts as depth 1, so 256 nested levels are accepted and the 257th throws.
    if (depth > MiniXmlParser::kMaxDepth) throw engine::FormatError("XML nested too deeply");
    XmlElement e(node.name());
    for (const auto& a : node.attributes()) e.attributes.emplace_back(a.name(), a.value());
    for (const auto& c : node.children()) {
        switch (c.type()) {
            case pugi::node_element: e.children.push_back(convert(c, depth + 1)); break;
            case pugi::node_pcdata:
            // Pieces are joined: "a<b/>c" inside an element gives the text "ac". With no piece at
            // all, text stays none rather than "".
            case pugi::node_cdata: e.text = e.text.value_or("") + c.value(); break;
            default: break;
        }
    }
    return e;
}

XmlElement parse(const void* data, size_t size) {
    pugi::xml_document doc;
    // No end-of-line normalisation: a CR that the writer leaves raw must read back.
    unsigned options = (pugi::parse_default | pugi::parse_doctype | pugi::parse_ws_pcdata_single) &
                       ~static_cast<unsigned>(pugi::parse_pi | pugi::parse_comments | pugi::parse_eol);
    // Whitespace-only text survives only as an element's sole child: "<a> </a>" reads as one
    // space, while indentation between child elements is dropped.
    pugi::xml_parse_result res = doc.load_buffer(data, size, options, pugi::encoding_utf8);
    if (!res) throw engine::FormatError(std::string("malformed XML: ") + res.description());
    pugi::xml_node root;
    for (const auto& c : doc.children()) {
        // This needs parse_doctype among the options; without it pugixml would skip the
        // declaration and leave no node to refuse.
        if (c.type() == pugi::node_doctype) throw engine::FormatError("XML with a DOCTYPE is not accepted");
        if (c.type() == pugi::node_element && !root) root = c;
    }
    if (!root) throw engine::FormatError("XML without an element");
    return convert(root, 1);
}

}  // namespace

std::optional<std::string> XmlElement::attribute(std::string_view name) const {
    for (const auto& [k, v] : attributes)
        if (k == name) return v;
    return std::nullopt;
}

std::vector<std::uint8_t> MiniXmlParser::writeToXml(const XmlElement& element) const {
    pugi::xml_document doc;
    // Parsing the output returns this wrapper, with the written element as its only child. The
    // wrapper uses up one level of the reader's depth limit.
    pugi::xml_node root = doc.append_child("root");
    build(root, element);
    std::ostringstream out;
    out << kDeclaration;
    // Raw format adds no indentation that could mix with the text; pugixml's own declaration is
    // off because kDeclaration is already in the stream.
    doc.save(out, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    std::string s = out.str();
    return std::vector<std::uint8_t>(s.begin(), s.end());
}

void MiniXmlParser::writeToXml(const XmlElement& element, const std::string& filename) const {
    auto bytes = writeToXml(element);
    engine::writeFileAtomically(filename, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

XmlElement MiniXmlParser::parseXml(const std::vector<std::uint8_t>& bytes) const {
    return parse(bytes.data(), bytes.size());
}

XmlElement MiniXmlParser::parseXml(std::string_view text) const { return parse(text.data(), text.size()); }
