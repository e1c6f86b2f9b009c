// LTCSVLoader: reader of comma-separated sheets (the authoring form of localization texts).
//
// A record is one line, or several when a quoted field holds line breaks (joined as "\r\n").
// Lines beginning with "#" are comments, also inside an open quote. A comma at the very end of a
// record adds no empty field. A record shorter than the first one reads its missing fields as "".
// Files are GBK unless a byte-order mark names a Unicode encoding. Not thread-safe.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class LTCSVLoader {
public:
    using Record = std::vector<std::string>;

    // IOError when the file cannot be read (the loader is then unchanged).
    void ReadFile(const std::string& fileName);
    void ReadMultiLine(std::string_view str);

    bool readCSVNextRecord();
    std::optional<Record> getLineContentVector();
    const std::optional<Record>& getVContent() const { return vContent; }

    // These raise engine::InvalidOperationError before a table was read or on an empty table,
    // engine::ArgumentOutOfRangeError for an index out of range.
    int GetRow() const;
    int GetCol() const;
    std::string GetValueAt(int col, int row) const;
    int GetFirstIndexAtCol(std::string_view str, int col) const;
    int GetFirstIndexAtRow(std::string_view str, int row) const;
    std::vector<int> GetIndexsAtCol(std::string_view str, int col) const;
    std::vector<int> GetIndexsAtRow(std::string_view str, int row) const;

    const std::optional<std::vector<Record>>& getTable() const { return table; }

    static int containsNumber(std::string_view parentStr, std::string_view parameter);
    static bool isQuoteAdjacent(std::string_view s);
    static bool isQuoteContained(std::string_view s);
    // The first field of line and the rest of line after it.
    static std::pair<std::string, std::string> readAtomString(std::string_view line);

private:
    // The source: decoded text and the read position.
    struct TextReader {
        std::string text;
        size_t pos = 0;
        std::optional<std::string> readLine();
    };
    void readAll();
    const std::vector<Record>& requireRecords() const;
    static const std::string& field(const Record& r, int col);

    std::optional<TextReader> inStream;
    std::optional<Record> vContent;
    std::optional<std::vector<Record>> table;
};
