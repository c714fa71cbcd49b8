// Reads the game's comma-separated tables (the string table) into rows keyed by the header, each
// cell held as a whole number, a decimal number or a text.
#pragma once

#include <map>
#include <regex>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace game {

using CSVValue = std::variant<int, float, std::string>;
// Keyed by the header cell exactly as written; looked up by string_view without copying.
using CSVRow = std::map<std::string, CSVValue, std::less<>>;
using CSVTable = std::vector<CSVRow>;

// A cell as text: numbers in plain decimal form (a cell "007" reads back as "7", 1e3 as "1000").
std::string ToText(const CSVValue& value);
// The same, appended to out: no allocation once out has room.
void AppendText(const CSVValue& value, std::string& out);

class CSVReader {
public:
    CSVReader() = delete;

    // A line ends at CR LF, LF CR, a lone LF or a lone CR.
    static constexpr std::string_view LineSplitPattern = R"(\r\n|\n\r|\n|\r)";
    // A comma followed by an even number of double quotes up to the end of the line: a comma
    // outside quotes.
    static constexpr std::string_view SplitPattern = R"(,(?=(?:[^"]*"[^"]*")*(?![^"]*")))";

    // The patterns compiled (ECMAScript), once, on first use. They define how tables split;
    // Read uses the hand-written splitters below, which give the same pieces many times faster.
    static const std::regex& LINE_SPLIT_RE();
    static const std::regex& SPLIT_RE();

    // The rows of the table in resource `file` (a name without extension: "String" reads
    // assets/String.csv). A missing resource is logged and gives no rows.
    static CSVTable Read(std::string_view file);
    // The rows of a table given as text: line 0 is the header; a line with an empty first cell
    // is skipped; cells beyond the header are dropped, and a short row lacks the missing keys.
    static CSVTable Parse(std::string_view text);

    // A cell as a 32-bit integer if the whole of it is one (sign and surrounding white space
    // allowed), else as a 32-bit float if it is one (decimal point, exponent), else the text
    // unchanged, quotes included.
    static CSVValue ConvertField(std::string_view field);

    // Splitting by the patterns: every piece between matches, empty ones included (an empty text
    // is one empty piece). Pieces are views into text. Slow; kept as the reference.
    static std::vector<std::string_view> RegexSplit(std::string_view text, const std::regex& re);
    // The same pieces as RegexSplit with LINE_SPLIT_RE / SPLIT_RE, found in one pass.
    static void SplitLines(std::string_view text, std::vector<std::string_view>& out);
    static void SplitFields(std::string_view line, std::vector<std::string_view>& out);
};

}  // namespace game
