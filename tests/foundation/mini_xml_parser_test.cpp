/*
 * Checks the XML writer and reader against each other: element trees are written to bytes or to a
 * file, read back and compared. The writer puts the given element inside a `root` element, so
 * round trips look at `children[0]`, while hand-written text comes back as its own outermost
 * element. Other cases pin what each side refuses: FormatError from the reader, ArgumentError from
 * the writer.
 */
#include "foundation/mini_xml_parser.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "platform/runtime/errors.h"
#include "support/file_size_limit.h"
#include "support/temp_dir.h"

namespace {

// Packs what a round trip easily loses into one tree. XML parsers turn raw line breaks and tabs in
// attributes into spaces and CR LF in text into LF, and `]]>` would end a CDATA section, so these
// survive only if the writer escapes them. `blank` has white space for text and `empty` has no
// text at all, and the two must stay different.
XmlElement sample() {
    XmlElement e("item");
    e.attributes = {{"id", "7"}, {"name", "a<b & \"c\" 'd' >"}, {"multi", "line1\nline2\r\tend"}};
    XmlElement child("child");
    child.text = "text with <tags> & entities ]]> \r\n and CR";
    XmlElement blank("blank");
    blank.text = "   ";
    XmlElement cjk("棋");
    cjk.text = "中文 😀";
    e.children = {child, blank, XmlElement("empty"), cjk};
    return e;
}

TEST(MiniXmlParser, WriteThenParseGivesRootWithTheElement) {
    XmlElement e = sample();
    auto bytes = MiniXmlParser::instance.writeToXml(e);
    std::string text(bytes.begin(), bytes.end());
    const std::string decl = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";
    ASSERT_EQ(text.substr(0, decl.size()), decl);
    EXPECT_NE(text.substr(0, 3), "\xEF\xBB\xBF");

    XmlElement root = MiniXmlParser::instance.parseXml(bytes);
    EXPECT_EQ(root.tag, "root");
    EXPECT_TRUE(root.attributes.empty());
    ASSERT_EQ(root.children.size(), 1u);
    EXPECT_EQ(root.children[0], e);
    EXPECT_EQ(MiniXmlParser::instance.parseXml(text), root);
    EXPECT_EQ(root.children[0].attribute("id"), "7");
    EXPECT_EQ(root.children[0].attribute("nope"), std::nullopt);
}

TEST(MiniXmlParser, WritesToAFile) {
    testsupport::TempDir dir;
    auto file = dir.path() / "out.xml";
    // The old contents are longer than the new, so a write that did not cut the file would leave a
    // tail and fail the comparison.
    std::ofstream(file) << "older and longer content than the new one will be, surely, yes";
    MiniXmlParser::instance.writeToXml(XmlElement("x"), file.string());
    std::ifstream in(file, std::ios::binary);
    std::vector<std::uint8_t> got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(got, MiniXmlParser::instance.writeToXml(XmlElement("x")));
}

// An empty text is a text: it writes and reads back as "" (an empty CDATA section reads so too).
TEST(MiniXmlParser, EmptyTextIsKept) {
    XmlElement e("a");
    e.text = "";
    auto back = MiniXmlParser::instance.parseXml(MiniXmlParser::instance.writeToXml(e));
    ASSERT_EQ(back.children.size(), 1u);
    EXPECT_EQ(back.children[0].text, std::optional<std::string>(""));
    EXPECT_EQ(MiniXmlParser::instance.parseXml("<a><![CDATA[]]></a>").text, std::optional<std::string>(""));
    EXPECT_EQ(MiniXmlParser::instance.parseXml("<a></a>").text, std::nullopt);
}

TEST(MiniXmlParser, FailedFileWriteKeepsTheOldFile) {
    testsupport::TempDir dir;
    auto file = dir.path() / "out.xml";
    MiniXmlParser::instance.writeToXml(XmlElement("old"), file.string());
    const auto before = MiniXmlParser::instance.writeToXml(XmlElement("old"));
    XmlElement big("new");
    big.text = std::string(4096, 'x');
    {
        // The limit allows four bytes more than the old file, and the 4096 characters of `big`
        // exceed it, so the write breaks off partway. The inner block ends the limit before the
        // file is read back.
        testsupport::FileSizeLimit limit(before.size() + 4);
        EXPECT_THROW(MiniXmlParser::instance.writeToXml(big, file.string()), engine::IOError);
    }
    std::ifstream in(file, std::ios::binary);
    std::vector<std::uint8_t> got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(got, before);
    // One entry means that no temporary file stayed beside out.xml.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 1);
}

TEST(MiniXmlParser, ReaderTakesTextAndDropsCommentsAndInstructions) {
    // `&lt;`, decimal 65 and hexadecimal 42 give `<AB`. The text on both sides of `<b/>` is
    // joined: `hi` plus the CDATA section with its spaces kept.
    auto e = MiniXmlParser::instance.parseXml(
        "<?xml version=\"1.0\"?><!-- c --><a k=\"&lt;&#65;&#x42;\"><?pi x?>hi<b/><![CDATA[ <raw> ]]></a>");
    EXPECT_EQ(e.tag, "a");
    EXPECT_EQ(e.attribute("k"), "<AB");
    EXPECT_EQ(e.text, "hi <raw> ");
    ASSERT_EQ(e.children.size(), 1u);
    EXPECT_EQ(e.children[0].tag, "b");
    EXPECT_EQ(e.children[0].text, std::nullopt);
}

TEST(MiniXmlParser, DtdsEntitiesAndMalformedTextAreRefused) {
    const char* refused[] = {
        "<!DOCTYPE a [<!ENTITY x \"boom\">]><a>&x;</a>",
        "<!DOCTYPE a SYSTEM \"file:///etc/passwd\"><a/>",
        "<a><b></a>",
        "",
        "just text",
        "<a",
        "<a x=1/>",
    };
    for (const char* c : refused)
        EXPECT_THROW(MiniXmlParser::instance.parseXml(std::string_view(c)), engine::FormatError) << c;
    // An undeclared entity reference is never expanded: it stays literal text.
    EXPECT_EQ(MiniXmlParser::instance.parseXml("<a>&x;</a>").text, "&x;");

    // The tags are balanced, so nesting one level beyond kMaxDepth is the sole reason for refusal.
    std::string deep;
    for (int i = 0; i < MiniXmlParser::kMaxDepth + 1; ++i) deep += "<d>";
    for (int i = 0; i < MiniXmlParser::kMaxDepth + 1; ++i) deep += "</d>";
    EXPECT_THROW(MiniXmlParser::instance.parseXml(deep), engine::FormatError);
}

TEST(MiniXmlParser, WriterRefusesWhatCannotRoundTrip) {
    for (const char* bad : {"", "a b", "1a", "a<b", "a\"b"})
        EXPECT_THROW(MiniXmlParser::instance.writeToXml(XmlElement(bad)), engine::ArgumentError) << bad;
    XmlElement e("a");
    e.attributes = {{"x y", "1"}};
    EXPECT_THROW(MiniXmlParser::instance.writeToXml(e), engine::ArgumentError);
    XmlElement n("a");
    // The length 3 is needed because a plain C string would end at the NUL. XML 1.0 has no way to
    // write that character, not even as a reference.
    n.text = std::string("a\0b", 3);
    EXPECT_THROW(MiniXmlParser::instance.writeToXml(n), engine::ArgumentError);
}

}  // namespace
