/*
 * Feeds CSV text and encoded files to the loader and compares the resulting tables. read() passes
 * text to ReadMultiLine, while the encoding test writes bytes to a file for ReadFile, which also
 * has to turn them into UTF-8. The query tests work on the table that the last read left in the
 * loader. The last test guards the run time with inputs of more than a million characters.
 */
#include "resources/lt_csv_loader.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/runtime/errors.h"
#include "support/temp_dir.h"

using namespace std::string_view_literals;
using Table = std::vector<std::vector<std::string>>;

namespace {

Table read(std::string_view text) {
    // A new loader for each text, so no case can see records of the one before.
    LTCSVLoader l;
    l.ReadMultiLine(text);
    return *l.getTable();
}

TEST(LTCSVLoader, RecordAndFieldRules) {
    struct Case {
        const char* name;
        std::string_view source;
        Table want;
    };
    // Some rules are easy to break when the reader changes. A line break inside quotes is stored
    // as CR LF even if the source has a lone LF. A line that starts with # is dropped even while a
    // quote is open. A quote opens a quoted field at the start of the field, so in a"b it is plain
    // text. A record whose quote never closes is dropped whole, but the records before it stay.
    const Case cases[] = {
        {"header, comment, quoted comma, quote across lines",
         "KEY,CN\n#comment\nhello,\"a,b\"\nmulti,\"line one\nline two\"\n",
         {{"KEY", "CN"}, {"hello", "a,b"}, {"multi", "line one\r\nline two"}}},
        {"doubled quotes", "k,\"say \"\"hi\"\" now\"", {{"k", "say \"hi\" now"}}},
        {"comment inside an open quote", "k,\"one\n#not text\ntwo\"", {{"k", "one\r\ntwo"}}},
        {"trailing comma adds no field", "a,b,\n", {{"a", "b"}}},
        {"leading comma gives an empty first field", ",a", {{"", "a"}}},
        {"empty line is a record without fields", "a\n\nb", {{"a"}, {}, {"b"}}},
        {"empty quoted field", "a,\"\",b", {{"a", "", "b"}}},
        {"doubled empty fields", "a,,b", {{"a", "", "b"}}},
        {"CR LF and lone CR end lines", "a,b\r\nc,d\re", {{"a", "b"}, {"c", "d"}, {"e"}}},
        {"text after the closing quote", "\"ab\"cd,e", {{"abcd", "e"}}},
        {"one quoted field, no comma", "\"just, quoted\"", {{"just, quoted"}}},
        {"one quoted field across lines, no comma", "\"x\ny\"", {{"x\r\ny"}}},
        {"quote inside an unquoted field stays", "a\"b,c", {{"a\"b", "c"}}},
        {"open quote at the end of the source drops the record", "a,b\nc,\"open\nmore", {{"a", "b"}}},
        {"empty source", "", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(read(c.source), c.want) << c.name;
}

TEST(LTCSVLoader, EncodingsGiveEqualTables) {
    const auto gbk =
        "\x4B\x45\x59\x2C\x43\x4E\x0D\x0A\x68\x65\x6C\x6C\x6F\x2C\x22\xC4\xE3\xBA\xC3\x2C\xCA\xC0\xBD\xE7"
        "\x22\x0D\x0A\x23\x20\xD7\xA2\xCA\xCD\x0D\x0A\x62\x79\x65\x2C\x22\xD4\xD9\xBC\xFB\x0D\x0A\xC5\xF3"
        "\xD3\xD1\x22\x0D\x0A"sv;
    // The sv suffix keeps the full length of the literal. Converted from a plain char pointer, the
    // text would end at its first zero byte.
    const auto utf16le =
        "\xFF\xFE\x4B\x00\x45\x00\x59\x00\x2C\x00\x43\x00\x4E\x00\x0D\x00\x0A\x00\x68\x00\x65\x00\x6C\x00"
        "\x6C\x00\x6F\x00\x2C\x00\x22\x00\x60\x4F\x7D\x59\x2C\x00\x16\x4E\x4C\x75\x22\x00\x0D\x00\x0A\x00"
        "\x23\x00\x20\x00\xE8\x6C\xCA\x91\x0D\x00\x0A\x00\x62\x00\x79\x00\x65\x00\x2C\x00\x22\x00\x8D\x51"
        "\xC1\x89\x0D\x00\x0A\x00\x0B\x67\xCB\x53\x22\x00\x0D\x00\x0A\x00"sv;
    const auto utf16be =
        "\xFE\xFF\x00\x4B\x00\x45\x00\x59\x00\x2C\x00\x43\x00\x4E\x00\x0D\x00\x0A\x00\x68\x00\x65\x00\x6C"
        "\x00\x6C\x00\x6F\x00\x2C\x00\x22\x4F\x60\x59\x7D\x00\x2C\x4E\x16\x75\x4C\x00\x22\x00\x0D\x00\x0A"
        "\x00\x23\x00\x20\x6C\xE8\x91\xCA\x00\x0D\x00\x0A\x00\x62\x00\x79\x00\x65\x00\x2C\x00\x22\x51\x8D"
        "\x89\xC1\x00\x0D\x00\x0A\x67\x0B\x53\xCB\x00\x22\x00\x0D\x00\x0A"sv;
    const std::string utf8 = "KEY,CN\r\nhello,\"你好,世界\"\r\n# 注释\r\nbye,\"再见\r\n朋友\"\r\n";
    // One expected table for the four encodings. A byte order mark left in the text would change
    // the first field, and the comment line must vanish in each of them.
    const Table want = {{"KEY", "CN"}, {"hello", "你好,世界"}, {"bye", "再见\r\n朋友"}};

    testsupport::TempDir dir;
    auto readFile = [&](std::string_view bytes) {
        auto path = dir / "sheet.csv";
        // Binary mode writes the bytes as they are; text mode on Windows would change the line
        // ends. The temporary stream is closed at the end of the statement, so the file is
        // complete before ReadFile opens it.
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        LTCSVLoader l;
        l.ReadFile(path);
        return *l.getTable();
    };
    EXPECT_EQ(readFile(gbk), want);
    EXPECT_EQ(readFile("\xEF\xBB\xBF" + utf8), want);
    EXPECT_EQ(readFile(utf16le), want);
    EXPECT_EQ(readFile(utf16be), want);
    // bytes that are not GBK become replacement characters, never an error
    EXPECT_EQ(readFile("a,\x80\xFF"sv), (Table{{"a", "\xE2\x82\xAC\xEF\xBF\xBD"}}));

    LTCSVLoader l;
    l.ReadMultiLine("x");
    EXPECT_THROW(l.ReadFile(dir / "missing.csv"), engine::IOError);
    EXPECT_EQ(*l.getTable(), Table{{"x"}});  // unchanged
}

TEST(LTCSVLoader, QueriesAndShortRecords) {
    LTCSVLoader l;
    l.ReadMultiLine("KEY,CN,EN\nhi,你好,hello\nshort\nbye,再见,bye,extra\nhi,嗨,hey");
    EXPECT_EQ(l.GetRow(), 5);
    // The width is that of the header; the bye record with its four fields does not raise it.
    EXPECT_EQ(l.GetCol(), 3);
    EXPECT_EQ(l.GetValueAt(1, 1), "你好");
    EXPECT_EQ(l.GetValueAt(2, 2), "");          // missing field of a short record
    EXPECT_EQ(l.getTable()->at(3).size(), 4u);  // a longer record is read whole
    EXPECT_EQ(l.GetFirstIndexAtCol("hi", 0), 1);
    // The header counts as record 0, so the two hi records have the indexes 1 and 4.
    EXPECT_EQ(l.GetIndexsAtCol("hi", 0), (std::vector<int>{1, 4}));
    // A field missing from a short record matches the empty text, here field 1 of record 2.
    EXPECT_EQ(l.GetIndexsAtCol("", 1), (std::vector<int>{2}));
    EXPECT_EQ(l.GetFirstIndexAtCol("none", 0), -1);
    EXPECT_EQ(l.GetFirstIndexAtRow("bye", 3), 0);
    EXPECT_EQ(l.GetIndexsAtRow("bye", 3), (std::vector<int>{0, 2}));  // field 3 is beyond GetCol
    EXPECT_EQ(l.GetIndexsAtRow("extra", 3), std::vector<int>{});
    EXPECT_EQ(l.GetFirstIndexAtRow("", 2), 1);
}

TEST(LTCSVLoader, QueryFailures) {
    // Turns a thrown engine::Error into its message. An exception of another type is not caught
    // here and fails the test.
    auto message = [](auto&& f) {
        try {
            f();
        } catch (const engine::Error& e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    LTCSVLoader fresh;
    const std::string notRead = "table尚未初始化,请检查是否成功读取";
    EXPECT_EQ(message([&] { fresh.GetRow(); }), notRead);
    EXPECT_EQ(message([&] { fresh.GetCol(); }), notRead);
    EXPECT_EQ(message([&] { fresh.GetValueAt(0, 0); }), notRead);
    EXPECT_EQ(message([&] { fresh.GetIndexsAtRow("a", 0); }), notRead);

    // Having read a source without records is a state of its own: GetRow answers 0, while
    // questions about columns fail because there is no first record to take the width from.
    LTCSVLoader empty;
    empty.ReadMultiLine("# only a comment");
    EXPECT_EQ(empty.GetRow(), 0);
    EXPECT_EQ(message([&] { empty.GetCol(); }), "table内容为空");
    EXPECT_EQ(message([&] { empty.GetFirstIndexAtCol("a", 0); }), "table内容为空");

    LTCSVLoader l;
    l.ReadMultiLine("a,b\nc,d");
    // With two columns, 2 is the first index out of range. A negative index gets the same message.
    // The texts are compared whole, so rewording one in the loader fails here.
    EXPECT_EQ(message([&] { l.GetFirstIndexAtCol("a", 2); }), "参数错误：col大于最大行");
    EXPECT_EQ(message([&] { l.GetIndexsAtCol("a", -1); }), "参数错误：col大于最大行");
    EXPECT_EQ(message([&] { l.GetFirstIndexAtRow("a", 2); }), "参数错误：cow大于最大列");
    EXPECT_EQ(message([&] { l.GetValueAt(0, 2); }), "参数错误：row大于最大列");
    EXPECT_EQ(message([&] { l.GetValueAt(2, 0); }), "参数错误：col大于最大行");
    EXPECT_EQ(l.GetRow(), 2);  // state unchanged
}

TEST(LTCSVLoader, RecordByRecordReading) {
    LTCSVLoader l;
    EXPECT_FALSE(l.readCSVNextRecord());  // no source
    l.ReadMultiLine("a,b\nc");
    // ReadMultiLine has run to the end of its source, so no current record is left to ask about.
    EXPECT_EQ(l.getVContent(), std::nullopt);
    EXPECT_EQ(l.getLineContentVector(), std::nullopt);
}

TEST(LTCSVLoader, TextHelpers) {
    // Matches do not overlap: in "aaaa" the text "aa" counts at 0 and at 2 but not at 1, which
    // gives 2. An empty search text gives 0.
    EXPECT_EQ(LTCSVLoader::containsNumber("aaaa", "aa"), 2);
    EXPECT_EQ(LTCSVLoader::containsNumber("a,b,c", ","), 2);
    EXPECT_EQ(LTCSVLoader::containsNumber("", "a"), 0);
    EXPECT_EQ(LTCSVLoader::containsNumber("abc", ""), 0);
    EXPECT_TRUE(LTCSVLoader::isQuoteAdjacent("a\"\"b"));
    // A pair of quotes counts as adjacent, a run of three does not.
    EXPECT_FALSE(LTCSVLoader::isQuoteAdjacent("a\"\"\"b"));
    EXPECT_TRUE(LTCSVLoader::isQuoteContained("a\""));
    EXPECT_FALSE(LTCSVLoader::isQuoteContained(""));
    // The pair is the first field and the text after its comma. The comma inside the quotes does
    // not split, and the quotes themselves are removed.
    EXPECT_EQ(LTCSVLoader::readAtomString("\"a,b\",c"), (std::pair<std::string, std::string>{"a,b", "c"}));
    EXPECT_EQ(LTCSVLoader::readAtomString("x,"), (std::pair<std::string, std::string>{"x", ""}));
    // a quote left open when the parts run out keeps the text after it
    EXPECT_EQ(LTCSVLoader::readAtomString("\"a,b"), (std::pair<std::string, std::string>{"a,b", ""}));
}

// Reading is linear in the input: each of these takes seconds to hours when a field or a record is
// rescanned per part or per line.
TEST(LTCSVLoader, LongLinesAndOpenQuotesReadInOnePass) {
    std::string manyFields;
    // The text ends in a comma, which adds no field, so the count is exactly one million.
    for (int i = 0; i < 1'000'000; ++i) manyFields += "ab,";
    LTCSVLoader l;
    l.ReadMultiLine(manyFields);
    ASSERT_EQ(l.GetRow(), 1);
    EXPECT_EQ(l.GetCol(), 1'000'000);

    // Here the commas lie inside one quoted field. A reader that splits at commas first has to
    // join two million parts again without rescanning what it has joined so far.
    const std::string commas(2'000'000, ',');
    auto t = read("\"" + commas + "x\",y");
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0], (std::vector<std::string>{commas + "x", "y"}));

    // An open quote joins the following lines into one record until it closes.
    std::string openQuote = "\"a,", joined = "a,";
    for (int i = 0; i < 200'000; ++i) openQuote += "\nline,", joined += "\r\nline,";
    // The source has LF between its lines and the expected field CR LF, as for short quoted
    // fields.
    t = read(openQuote + "\nend\",x");
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0], (std::vector<std::string>{joined + "\r\nend", "x"}));
}

}  // namespace
