// Table splitting and cell conversion.
#include "game/text/CSVReader.h"

#include "engine/core/Log.h"
#include "game/text/TextResource.h"

#include <charconv>
#include <cstddef>
#include <iterator>
#include <system_error>

namespace game {
namespace {

// Turns comma-separated text into rows of typed cells, and cells back into text. Read loads the
// resource and hands it to Parse, which cuts it into lines, takes the header from the first and
// cuts each later line into fields for ConvertField. Lines and fields are views into the loaded
// text; keys and cells are copied into the rows, so the finished table does not depend on that
// text. AppendText and ToText go the other way.
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
    return text;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Returns at itself when no digit stands there, which is how the callers notice missing digits.
std::size_t SkipDigits(std::string_view text, std::size_t at) {
    while (at < text.size() && IsDigit(text[at])) ++at;
    return at;
}

// from_chars takes a minus but not a plus.
std::string_view WithoutPlus(std::string_view number) {
    if (!number.empty() && number.front() == '+') number.remove_prefix(1);
    return number;
}

bool ParseInt(std::string_view field, int& out) {
    const std::string_view number = Trim(field);
    const std::size_t start = (!number.empty() && (number[0] == '+' || number[0] == '-')) ? 1 : 0;
    // Refuses an empty cell, a lone sign and anything after the digits. It runs before the plus is
    // removed, so "+-5" fails here instead of being read as -5.
    if (start == number.size() || SkipDigits(number, start) != number.size()) return false;
    const std::string_view digits = WithoutPlus(number);
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), out);
    // Digits alone do not make an int: "3000000000" gets this far, but from_chars reports it out
    // of range, and ConvertField goes on to try it as a float.
    return result.ec == std::errc() && result.ptr == digits.data() + digits.size();
}

// Digits with an optional point ("1.5", "1.", ".5") and exponent; no "inf", "nan" or hex, which
// from_chars would otherwise take.
bool LooksLikeDecimal(std::string_view number) {
    std::size_t at = (!number.empty() && (number[0] == '+' || number[0] == '-')) ? 1 : 0;
    const std::size_t intEnd = SkipDigits(number, at);
    bool anyDigit = intEnd > at;
    at = intEnd;
    if (at < number.size() && number[at] == '.') {
        const std::size_t fracEnd = SkipDigits(number, at + 1);
        // A point needs a digit on at least one side, so "." alone remains text.
        anyDigit = anyDigit || fracEnd > at + 1;
        at = fracEnd;
    }
    if (!anyDigit) return false;
    if (at < number.size() && (number[at] == 'e' || number[at] == 'E')) {
        std::size_t exp = at + 1;
        if (exp < number.size() && (number[exp] == '+' || number[exp] == '-')) ++exp;
        const std::size_t expEnd = SkipDigits(number, exp);
        // An exponent mark without digits, as in "1e" or "2e+", makes the whole cell text.
        if (expEnd == exp) return false;
        at = expEnd;
    }
    // Anything left over refuses the cell: "1.2.3" stops at the second point.
    return at == number.size();
}

// Out of float range stays text: a cell that big is no number the game means.
bool ParseFloat(std::string_view field, float& out) {
    const std::string_view number = Trim(field);
    if (!LooksLikeDecimal(number)) return false;
    const std::string_view digits = WithoutPlus(number);
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), out,
                                        std::chars_format::general);
    return result.ec == std::errc() && result.ptr == digits.data() + digits.size();
}

std::regex Compile(std::string_view pattern) {
    return std::regex(pattern.begin(), pattern.end(),
                      std::regex::ECMAScript | std::regex::optimize);
}

// The fewest digits that read back as the same float, written out without an exponent: 1e20 as
// 1 and twenty zeros, not as the float's exact value 100000002004087734272.
void AppendPlainDecimal(float value, std::string& out) {
    // Ample room: sign, nine digits, point and an exponent such as "e-38" take 15 characters.
    char buffer[32];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    if (result.ec != std::errc()) return;
    const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
    const std::size_t e = text.find('e');
    std::string_view mantissa = text.substr(0, e);
    int exponent = 0;
    const std::string_view exponentText = WithoutPlus(text.substr(e + 1));
    std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);
    if (!mantissa.empty() && mantissa.front() == '-') {
        out += '-';
        mantissa.remove_prefix(1);
    }
    char digits[16];  // a float needs at most 9 significant digits
    std::size_t count = 0;
    for (const char c : mantissa)
        if (c != '.' && count < sizeof digits) digits[count++] = c;
    // The point goes after digit (exponent + 1); digits fill in with zeros on either side.
    const int point = exponent + 1;
    // 0.05 arrives as "5e-02", so point is -1 and the result is "0.", one zero and "5".
    if (point <= 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-point), '0');
        out.append(digits, count);
    } else if (static_cast<std::size_t>(point) >= count) {
        // 1500 arrives as "1.5e+03": the digits "15" with point 4 get two zeros behind them. Zero
        // has one digit and point 1, so it comes out as "0".
        out.append(digits, count);
        out.append(static_cast<std::size_t>(point) - count, '0');
    } else {
        // 12.5 arrives as "1.25e+01": point 2 splits the digits "125" into "12" and "5".
        out.append(digits, static_cast<std::size_t>(point));
        out += '.';
        out.append(digits + point, count - static_cast<std::size_t>(point));
    }
}

}  // namespace

void AppendText(const CSVValue& value, std::string& out) {
    if (const int* whole = std::get_if<int>(&value)) {
        // The longest int, -2147483648, takes 11 characters.
        char buffer[16];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, *whole);
        out.append(buffer, result.ptr);
    } else if (const float* decimal = std::get_if<float>(&value)) {
        AppendPlainDecimal(*decimal, out);
    } else {
        out += std::get<std::string>(value);
    }
}

std::string ToText(const CSVValue& value) {
    if (const std::string* text = std::get_if<std::string>(&value)) return *text;
    std::string out;
    AppendText(value, out);
    return out;
}

static_assert(CSVReader::SplitPattern.size() == 32 && CSVReader::LineSplitPattern.size() == 15,
              "the split patterns are part of the table format");

const std::regex& CSVReader::LINE_SPLIT_RE() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::regex re = Compile(LineSplitPattern);
    return re;
}

const std::regex& CSVReader::SPLIT_RE() {
    static const std::regex re = Compile(SplitPattern);
    return re;
}

std::vector<std::string_view> CSVReader::RegexSplit(std::string_view text, const std::regex& re) {
    std::vector<std::string_view> pieces;
    using Iterator = std::regex_iterator<std::string_view::const_iterator>;
    std::size_t pieceStart = 0;
    for (Iterator it(text.begin(), text.end(), re), end; it != end; ++it) {
        const auto matchStart = static_cast<std::size_t>(it->position(0));
        pieces.push_back(text.substr(pieceStart, matchStart - pieceStart));
        // The lookahead of SplitPattern is not part of the match, so the length is 1 and only the
        // comma is dropped.
        pieceStart = matchStart + static_cast<std::size_t>(it->length(0));
    }
    pieces.push_back(text.substr(pieceStart));
    return pieces;
}

void CSVReader::SplitLines(std::string_view text, std::vector<std::string_view>& out) {
    out.clear();
    std::size_t pieceStart = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\r' && c != '\n') continue;
        out.push_back(text.substr(pieceStart, i - pieceStart));
        // A pair of different line ends is one break; two of the same are two.
        const char other = c == '\r' ? '\n' : '\r';
        if (i + 1 < text.size() && text[i + 1] == other) ++i;
        pieceStart = i + 1;
    }
    // A text that ends in a line break gives an empty last piece here, which Parse skips as a line
    // with an empty first cell.
    out.push_back(text.substr(pieceStart));
}

void CSVReader::SplitFields(std::string_view line, std::vector<std::string_view>& out) {
    out.clear();
    // Counting the quotes first lets one pass know how many are still to come, which is what the
    // pattern's lookahead tests at every comma. In a,"b,c",d the commas see 2, 1 and 0 quotes
    // ahead, so the middle one stays inside its field.
    std::size_t quotesAhead = 0;
    for (const char c : line) quotesAhead += c == '"' ? 1 : 0;
    std::size_t pieceStart = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"') {
            --quotesAhead;
        } else if (line[i] == ',' && quotesAhead % 2 == 0) {
            out.push_back(line.substr(pieceStart, i - pieceStart));
            pieceStart = i + 1;
        }
    }
    out.push_back(line.substr(pieceStart));
}

// The order matters, since ParseFloat would accept "7" as well: "7" becomes an int, "7.0" a float.
// Trimming serves only the number tests; a text keeps its spaces.
CSVValue CSVReader::ConvertField(std::string_view field) {
    int whole = 0;
    if (ParseInt(field, whole)) return whole;
    float decimal = 0.0f;
    if (ParseFloat(field, decimal)) return decimal;
    return std::string(field);
}

CSVTable CSVReader::Parse(std::string_view text) {
    CSVTable rows;
    std::vector<std::string_view> lines;
    SplitLines(text, lines);
    // SplitLines gives at least one piece, so a single line means a header without rows.
    if (lines.size() <= 1) return rows;

    std::vector<std::string_view> fields;
    SplitFields(lines[0], fields);
    // The header needs a vector of its own because fields is refilled for each line below.
    const std::vector<std::string> header(fields.begin(), fields.end());

    for (std::size_t i = 1; i < lines.size(); ++i) {
        SplitFields(lines[i], fields);
        // Tested before a row is added, so blank lines leave no empty row in the table.
        if (fields.empty() || fields[0].empty()) continue;
        CSVRow& row = rows.emplace_back();
        const std::size_t count = std::min(header.size(), fields.size());
        // If two header cells have the same name, the later column replaces the earlier one.
        for (std::size_t j = 0; j < count; ++j)
            row.insert_or_assign(header[j], ConvertField(fields[j]));
    }
    return rows;
}

CSVTable CSVReader::Read(std::string_view file) {
    const std::optional<std::string> text = TextResource::Load(file, ".csv");
    if (!text) return {};
    return Parse(*text);
}

}  // namespace game
