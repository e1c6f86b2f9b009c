/*
 * Parses comma-separated text into a table of string records and answers lookups by column and
 * row. Both read calls put their text into inStream and run readAll, which pulls records until the
 * text ends. readCSVNextRecord joins lines until RecordEnd sees no quoted field left open, then
 * cuts the record into fields with readAtom. The table getters throw before the first read.
 */
#include "resources/lt_csv_loader.h"

#include <fstream>
#include <iterator>

#include "platform/runtime/errors.h"
#include "platform/runtime/text_encoding.h"

namespace {

// Scans from left to right and never rescans what it wrote: removing pairs from three quotes in a
// row leaves one. from must not be empty, or the scan would not advance.
std::string replaceAll(std::string_view s, std::string_view from, std::string_view to) {
    std::string out;
    size_t i = 0;
    for (;;) {
        size_t at = s.find(from, i);
        if (at == std::string_view::npos) break;
        out.append(s.substr(i, at - i));
        out.append(to);
        i = at + from.size();
    }
    out.append(s.substr(i));
    return out;
}

// s without its first character and without the first double quote after that.
std::string dropOpeningQuotes(std::string_view s) {
    // s needs at least one character, since substr(1) throws on an empty view. "a"b" becomes ab".
    std::string out(s.substr(1));
    size_t q = out.find('"');
    if (q != std::string::npos) out.erase(q, 1);
    return out;
}

// The pair removal of "" and then of "," (each leftmost first, as a text replace does) seen
// through what decides whether a record is complete. Lines join with "\r\n", so no pair spans two
// lines and each appended line is transformed on its own: a record costs its length once.
class RecordEnd {
public:
    void append(std::string_view chunk) {
        // A quote as the record's very first character counts in quotes_ but not in a run, so an
        // opening quote alone leaves oddRuns_ at 0.
        const size_t from = size_ == 0 ? 1 : 0;
        if (size_ == 0 && !chunk.empty()) first_ = chunk[0];
        for (size_t i = 0; i < chunk.size(); ++i) {
            if (chunk[i] == ',') hasComma_ = true;
            if (chunk[i] != '"') continue;
            ++quotes_;
            if (i < from) continue;
            size_t run = 1;
            while (i + 1 < chunk.size() && chunk[i + 1] == '"') ++i, ++run, ++quotes_;
            oddRuns_ += run % 2;
        }
        size_ += chunk.size();
        const std::string t = replaceAll(chunk, "\"\"", "");
        // complete() needs only the last quote left in the joined text, so a later chunk with a
        // quote overwrites what earlier ones recorded.
        if (size_t k = t.rfind('"'); k != std::string::npos) {
            tQuote_ = true;
            tQuoteFirst_ = tLen_ == 0 && k == 0;
        }
        tLen_ += t.size();
        const std::string t2 = replaceAll(t, "\",\"", "");
        if (size_t j = t2.rfind('"'); j != std::string::npos) {
            t2Quote_ = true;
            t2QuoteFirst_ = t2Len_ == 0 && j == 0;
            // A quote that starts its chunk has its left neighbour in an earlier chunk, kept in
            // t2Last_.
            t2Before_ = j > 0 ? t2[j - 1] : t2Last_;
        }
        if (!t2.empty()) t2Last_ = t2.back();
        t2Len_ += t2.size();
    }

    bool complete() const {
        // With a comma present, the record is open while its last quote opens a field. "a","b
        // shrinks to "ab, where the last quote is also the first character, so another line is
        // needed. "a","b" shrinks to "ab", where b precedes the last quote, so it is complete. In
        // a,"b the comma before the last quote keeps it open.
        if (hasComma_) {
            if (!tQuote_) return true;
            if (tQuoteFirst_) return false;
            if (!t2Quote_) return true;
            if (t2QuoteFirst_) return false;
            return t2Before_ != ',';
        }
        if (quotes_ % 2 == 0) return true;
        // Odd quotes: an opening quote whose field has not closed yet keeps the record open.
        if (first_ != '"' || size_ == 1 || oddRuns_ == 0) return false;
        return true;
    }

private:
    size_t size_ = 0, quotes_ = 0, oddRuns_ = 0, tLen_ = 0, t2Len_ = 0;
    char first_ = 0, t2Before_ = 0, t2Last_ = 0;
    bool hasComma_ = false, tQuote_ = false, tQuoteFirst_ = false, t2Quote_ = false, t2QuoteFirst_ = false;
};

// The first field of line and how much of line it takes (its comma included). Each comma-separated
// part is scanned once, so a record's fields cost its length.
std::pair<std::string, size_t> readAtom(std::string_view line) {
    const bool quoted = !line.empty() && line[0] == '"';
    size_t quotes = 0, oddRuns = 0, start = 0, end = 0;
    std::string field;
    bool finished = false;
    // Each pass extends the field by one comma-separated part while its opening quote is unclosed.
    // For "a,b",c the first pass sees "a with one quote and goes on; the second sees "a,b" with
    // two and yields a,b, using 6 characters with the comma.
    for (;;) {
        const size_t comma = line.find(',', start);
        end = comma == std::string_view::npos ? line.size() : comma;
        for (size_t i = start; i < end; ++i) {
            if (line[i] != '"') continue;
            size_t run = 1;
            while (i + 1 < end && line[i + 1] == '"') ++i, ++run;
            quotes += run;
            // Runs of the quotes after the first character (an opening quote is not counted).
            if (i + 1 - run == 0) --run;
            // An odd run has a quote left over after pairing, which can close the field. An odd
            // total without such a run means that the field is still open.
            oddRuns += run % 2;
        }
        const std::string_view atom = line.substr(0, end);
        // Quotes matter only in a field that starts with one: a"b is kept as it stands.
        if (quotes == 0 || !quoted) {
            field = std::string(atom);
        } else if (quotes % 2 == 0 && atom.back() == '"') {
            // "a""b" has no quote inside once pairs are removed, so it unescapes to a"b. With
            // stray quotes inside, as in "a"b"c", only the opening quote and the next one go,
            // giving ab"c".
            std::string t = replaceAll(atom, "\"\"", "");
            std::string_view inner = t.size() >= 2 ? std::string_view(t).substr(1, t.size() - 2) : std::string_view{};
            if (t.empty()) field.clear();
            else if (inner.find('"') == std::string_view::npos)
                field = replaceAll(atom.substr(1, atom.size() - 2), "\"\"", "\"");
            else field = dropOpeningQuotes(atom);
        } else if (quotes % 2 == 0) {
            // The quoted piece closes before the field ends: "a"b gives ab. At least two quotes
            // were counted, so the search finds one.
            size_t second = atom.find('"', 1);
            field = std::string(atom.substr(1, second - 1)).append(atom.substr(second + 1));
        } else if (atom.size() == 1 || oddRuns == 0) {
            // The quoted field goes on in the next part.
            if (comma != std::string_view::npos) {
                start = comma + 1;
                continue;
            }
        } else {
            field = dropOpeningQuotes(atom);
            finished = true;
        }
        if (quotes == 0 || !quoted || quotes % 2 == 0) finished = true;
        break;
    }
    if (!finished) {
        // The record ran out inside an open quote: keep its text after the opening quote.
        field = replaceAll(line.substr(1), "\"\"", "\"");
    }
    // The comma counts as used, so the caller can cut straight to the next field. After "a,"
    // nothing remains, hence a trailing comma adds no empty field.
    return {std::move(field), end < line.size() ? end + 1 : end};
}

const char kNotRead[] = "table尚未初始化,请检查是否成功读取";
const char kEmpty[] = "table内容为空";
const char kColTooBig[] = "参数错误：col大于最大行";
const char kCowTooBig[] = "参数错误：cow大于最大列";
const char kRowTooBig[] = "参数错误：row大于最大列";

}  // namespace

std::optional<std::string> LTCSVLoader::TextReader::readLine() {
    // Text that ends in a line break yields no extra empty line.
    if (pos >= text.size()) return std::nullopt;
    size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string::npos) {
        std::string line = text.substr(pos);
        pos = text.size();
        return line;
    }
    std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    // "\r\n" is one break, but a lone "\r" or "\n" ends a line too.
    if (text[end] == '\r' && pos < text.size() && text[pos] == '\n') ++pos;
    return line;
}

void LTCSVLoader::ReadFile(const std::string& fileName) {
    std::ifstream in(fileName, std::ios::binary);
    // Thrown before inStream and table change, so the data of an earlier read stays in place.
    if (!in) throw engine::IOError("Could not find file \"" + fileName + "\"");
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw engine::IOError("cannot read file \"" + fileName + "\"");
    inStream = TextReader{engine::TextEncoding::decodeWithBom(bytes, "GBK"), 0};
    readAll();
}

void LTCSVLoader::ReadMultiLine(std::string_view str) {
    inStream = TextReader{std::string(str), 0};
    readAll();
}

void LTCSVLoader::readAll() {
    // Set even if no record follows: an empty table means read but empty, a missing one means not
    // read, and requireRecords reports them differently.
    table = std::vector<Record>();
    while (readCSVNextRecord()) table->push_back(*vContent);
}

bool LTCSVLoader::readCSVNextRecord() {
    if (!inStream) return false;
    vContent = Record();
    std::string rec;
    RecordEnd state;
    for (;;) {
        auto line = inStream->readLine();
        if (!line) {
            // A record still open at the end of the text is dropped here.
            vContent.reset();
            return false;
        }
        // Skipped before joining, so this also applies between the lines of an open record.
        if (!line->empty() && (*line)[0] == '#') continue;
        if (!rec.empty()) {
            // Puts back the break that readLine removed, always as "\r\n" whatever the source
            // used.
            rec += "\r\n";
            state.append("\r\n");
        }
        rec += *line;
        state.append(*line);
        if (state.complete()) break;
    }
    std::string_view rest = rec;
    // readAtom uses at least one character of non-empty text, so this ends. An empty line gives a
    // record without fields.
    while (!rest.empty()) {
        auto [field, used] = readAtom(rest);
        vContent->push_back(std::move(field));
        rest.remove_prefix(used);
    }
    return true;
}

std::optional<LTCSVLoader::Record> LTCSVLoader::getLineContentVector() {
    if (readCSVNextRecord()) return vContent;
    return std::nullopt;
}

std::pair<std::string, std::string> LTCSVLoader::readAtomString(std::string_view line) {
    auto [field, used] = readAtom(line);
    return {std::move(field), std::string(line.substr(used))};
}

int LTCSVLoader::containsNumber(std::string_view parentStr, std::string_view parameter) {
    if (parentStr.empty() || parameter.empty()) return 0;
    int n = 0;
    // Matches do not overlap: "aa" is counted once in "aaa".
    for (size_t at = parentStr.find(parameter); at != std::string_view::npos;
         at = parentStr.find(parameter, at + parameter.size()))
        ++n;
    return n;
}

bool LTCSVLoader::isQuoteAdjacent(std::string_view s) {
    // Also true without any quote. Two quotes in a row pass; three leave one over and fail.
    return replaceAll(s, "\"\"", "").find('"') == std::string::npos;
}

bool LTCSVLoader::isQuoteContained(std::string_view s) { return s.find('"') != std::string_view::npos; }

const std::vector<LTCSVLoader::Record>& LTCSVLoader::requireRecords() const {
    if (!table) throw engine::InvalidOperationError(kNotRead);
    if (table->empty()) throw engine::InvalidOperationError(kEmpty);
    // Refers into table, so the next read invalidates it.
    return *table;
}

const std::string& LTCSVLoader::field(const Record& r, int col) {
    static const std::string missing;
    // Callers check col against the first record, so a shorter record may lack it and then reads
    // as empty text. The static keeps the returned reference valid after the call.
    return static_cast<size_t>(col) < r.size() ? r[static_cast<size_t>(col)] : missing;
}

int LTCSVLoader::GetRow() const {
    // Unlike GetCol, this accepts an empty table and returns 0.
    if (!table) throw engine::InvalidOperationError(kNotRead);
    return static_cast<int>(table->size());
}

int LTCSVLoader::GetCol() const { return static_cast<int>(requireRecords().front().size()); }

std::string LTCSVLoader::GetValueAt(int col, int row) const {
    const auto& t = requireRecords();
    if (row < 0 || row >= static_cast<int>(t.size())) throw engine::ArgumentOutOfRangeError(kRowTooBig);
    if (col < 0 || col >= GetCol()) throw engine::ArgumentOutOfRangeError(kColTooBig);
    return field(t[static_cast<size_t>(row)], col);
}

std::vector<int> LTCSVLoader::GetIndexsAtCol(std::string_view str, int col) const {
    const auto& t = requireRecords();
    if (col < 0 || col >= GetCol()) throw engine::ArgumentOutOfRangeError(kColTooBig);
    std::vector<int> out;
    // Searching for empty text also finds records too short to reach col.
    for (size_t r = 0; r < t.size(); ++r)
        if (field(t[r], col) == str) out.push_back(static_cast<int>(r));
    return out;
}

std::vector<int> LTCSVLoader::GetIndexsAtRow(std::string_view str, int row) const {
    const auto& t = requireRecords();
    if (row < 0 || row >= static_cast<int>(t.size())) throw engine::ArgumentOutOfRangeError(kCowTooBig);
    std::vector<int> out;
    // The first record's width sets the range, not the width of this row.
    const int cols = GetCol();
    for (int c = 0; c < cols; ++c)
        if (field(t[static_cast<size_t>(row)], c) == str) out.push_back(c);
    return out;
}

int LTCSVLoader::GetFirstIndexAtCol(std::string_view str, int col) const {
    auto all = GetIndexsAtCol(str, col);
    // -1 means that no record matched; a column out of range still throws.
    return all.empty() ? -1 : all.front();
}

int LTCSVLoader::GetFirstIndexAtRow(std::string_view str, int row) const {
    auto all = GetIndexsAtRow(str, row);
    // Matches are in ascending order, so the front is the lowest column.
    return all.empty() ? -1 : all.front();
}
