// MiniXmlParser: a minimal XML reader and writer over simple element trees (tag, attributes,
// optional text, child elements in order), on pugixml.
//
// The reader takes no document type declarations (and so no entity declarations): a DOCTYPE is
// a FormatError like any malformed text. Only the five predefined entities and character
// references are expanded. Comments and processing instructions are dropped. Trees deeper than
// kMaxDepth are refused. The writer escapes so that what it writes reads back equal.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct XmlElement {
    std::string tag;
    std::vector<std::pair<std::string, std::string>> attributes;
    std::optional<std::string> text;
    std::vector<XmlElement> children;

    XmlElement() = default;
    explicit XmlElement(std::string t) : tag(std::move(t)) {}
    // The value of the first attribute of that name.
    std::optional<std::string> attribute(std::string_view name) const;
    bool operator==(const XmlElement&) const = default;
};

class MiniXmlParser {
public:
    static constexpr int kMaxDepth = 256;
    static MiniXmlParser instance;

    // The UTF-8 bytes of the declaration line ending in CR LF, then <root> holding element.
    // ArgumentError for a tag or attribute name that is no XML name, or a NUL character.
    std::vector<std::uint8_t> writeToXml(const XmlElement& element) const;
    // Writes those bytes to the file (created or replaced through a temporary file and a rename,
    // so a failed write leaves the old file). IOError on failure.
    void writeToXml(const XmlElement& element, const std::string& filename) const;
    // The root element of the text. FormatError for malformed XML or a DOCTYPE.
    XmlElement parseXml(const std::vector<std::uint8_t>& bytes) const;
    XmlElement parseXml(std::string_view text) const;
};
