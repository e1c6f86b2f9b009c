#include "resources/lt_csv_loader.h"

#include <fstream>
#include <iterator>

#include "platform/runtime/errors.h"
#include "platform/runtime/text_encoding.h"

namespace {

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

size_t countQuotes(std::string_view s) {
    size_t n = 0;
    for (char c : s) n += c == '"';
    return n;
}

std::vector<std::string_view> splitCommas(std::string_view s) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (;;) {
        size_t at = s.find(',', start);
        if (at == std::string_view::npos) break;
        parts.push_back(s.substr(start, at - start));
        start = at + 1;
    }
    parts.push_back(s.substr(start));
    return parts;
}

// s without its first character and without the first double quote after that.
std::string dropOpeningQuotes(std::string_view s) {
    std::string out(s.substr(1));
    size_t q = out.find('"');
    if (q != std::string::npos) out.erase(q, 1);
    return out;
}

bool recordComplete(const std::string& rec) {
    if (rec.find(',') != std::string::npos) {
        std::string t = replaceAll(rec, "\"\"", "");
        size_t k = t.rfind('"');
        if (k == 0) return false;
        if (k == std::string::npos) return true;
        std::string t2 = replaceAll(t, "\",\"", "");
        size_t j = t2.rfind('"');
        if (j == 0) return false;
        if (j == std::string::npos) return true;
        return t2[j - 1] != ',';
    }
    size_t n = countQuotes(rec);
    if (n % 2 == 0) return true;
    if (rec.empty() || rec[0] != '"' || rec == "\"" || LTCSVLoader::isQuoteAdjacent(std::string_view(rec).substr(1)))
        return false;
    return true;
}

const char kNotRead[] = "table尚未初始化,请检查是否成功读取";
const char kEmpty[] = "table内容为空";
const char kColTooBig[] = "参数错误：col大于最大行";
const char kCowTooBig[] = "参数错误：cow大于最大列";
const char kRowTooBig[] = "参数错误：row大于最大列";

}  // namespace

std::optional<std::string> LTCSVLoader::TextReader::readLine() {
    if (pos >= text.size()) return std::nullopt;
    size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string::npos) {
        std::string line = text.substr(pos);
        pos = text.size();
        return line;
    }
    std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    if (text[end] == '\r' && pos < text.size() && text[pos] == '\n') ++pos;
    return line;
}

void LTCSVLoader::ReadFile(const std::string& fileName) {
    std::ifstream in(fileName, std::ios::binary);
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
    table = std::vector<Record>();
    while (readCSVNextRecord()) table->push_back(*vContent);
}

bool LTCSVLoader::readCSVNextRecord() {
    if (!inStream) return false;
    vContent = Record();
    std::string buffer;
    std::string rec;
    for (;;) {
        auto line = inStream->readLine();
        if (!line) {
            vContent.reset();
            return false;
        }
        if (!line->empty() && (*line)[0] == '#') continue;
        if (!buffer.empty()) buffer += "\r\n";
        buffer += *line;
        rec = buffer;
        if (recordComplete(rec)) break;
    }
    std::string rest = rec;
    while (!rest.empty()) {
        auto [field, next] = readAtomString(rest);
        vContent->push_back(std::move(field));
        rest = std::move(next);
    }
    return true;
}

std::optional<LTCSVLoader::Record> LTCSVLoader::getLineContentVector() {
    if (readCSVNextRecord()) return vContent;
    return std::nullopt;
}

std::pair<std::string, std::string> LTCSVLoader::readAtomString(std::string_view line) {
    auto parts = splitCommas(line);
    std::string atom;
    std::string field;
    bool finished = false;
    for (auto part : parts) {
        if (!atom.empty()) atom += ',';
        atom.append(part);
        const size_t quotes = countQuotes(atom);
        if (quotes == 0 || atom[0] != '"') {
            field = atom;
        } else if (quotes % 2 == 0 && atom.back() == '"') {
            std::string t = replaceAll(atom, "\"\"", "");
            std::string_view inner = t.size() >= 2 ? std::string_view(t).substr(1, t.size() - 2) : std::string_view{};
            if (t.empty())
                field.clear();
            else if (inner.find('"') == std::string_view::npos)
                field = replaceAll(std::string_view(atom).substr(1, atom.size() - 2), "\"\"", "\"");
            else
                field = dropOpeningQuotes(atom);
        } else if (quotes % 2 == 0) {
            size_t second = atom.find('"', 1);
            field = atom.substr(1, second - 1) + atom.substr(second + 1);
        } else if (atom == "\"" || isQuoteAdjacent(std::string_view(atom).substr(1))) {
            continue;  // the quoted field goes on in the next part
        } else {
            field = dropOpeningQuotes(atom);
        }
        finished = true;
        break;
    }
    if (!finished) {
        // The record ran out inside an open quote: keep its text after the opening quote.
        field = replaceAll(std::string_view(atom).substr(1), "\"\"", "\"");
    }
    std::string rest = atom.size() < line.size() ? std::string(line.substr(atom.size())) : std::string();
    if (!rest.empty() && rest[0] == ',') rest.erase(0, 1);
    return {std::move(field), std::move(rest)};
}

int LTCSVLoader::containsNumber(std::string_view parentStr, std::string_view parameter) {
    if (parentStr.empty() || parameter.empty()) return 0;
    int n = 0;
    for (size_t at = parentStr.find(parameter); at != std::string_view::npos;
         at = parentStr.find(parameter, at + parameter.size()))
        ++n;
    return n;
}

bool LTCSVLoader::isQuoteAdjacent(std::string_view s) {
    return replaceAll(s, "\"\"", "").find('"') == std::string::npos;
}

bool LTCSVLoader::isQuoteContained(std::string_view s) { return s.find('"') != std::string_view::npos; }

const std::vector<LTCSVLoader::Record>& LTCSVLoader::requireRecords() const {
    if (!table) throw engine::InvalidOperationError(kNotRead);
    if (table->empty()) throw engine::InvalidOperationError(kEmpty);
    return *table;
}

const std::string& LTCSVLoader::field(const Record& r, int col) {
    static const std::string missing;
    return static_cast<size_t>(col) < r.size() ? r[static_cast<size_t>(col)] : missing;
}

int LTCSVLoader::GetRow() const {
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
    for (size_t r = 0; r < t.size(); ++r)
        if (field(t[r], col) == str) out.push_back(static_cast<int>(r));
    return out;
}

std::vector<int> LTCSVLoader::GetIndexsAtRow(std::string_view str, int row) const {
    const auto& t = requireRecords();
    if (row < 0 || row >= static_cast<int>(t.size())) throw engine::ArgumentOutOfRangeError(kCowTooBig);
    std::vector<int> out;
    const int cols = GetCol();
    for (int c = 0; c < cols; ++c)
        if (field(t[static_cast<size_t>(row)], c) == str) out.push_back(c);
    return out;
}

int LTCSVLoader::GetFirstIndexAtCol(std::string_view str, int col) const {
    auto all = GetIndexsAtCol(str, col);
    return all.empty() ? -1 : all.front();
}

int LTCSVLoader::GetFirstIndexAtRow(std::string_view str, int row) const {
    auto all = GetIndexsAtRow(str, row);
    return all.empty() ? -1 : all.front();
}
