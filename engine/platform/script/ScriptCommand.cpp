// Reading play-script lines.
#include "engine/platform/script/ScriptCommand.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <initializer_list>
#include <limits>

namespace engine {

namespace {

// Turns one text line into a ScriptCommand without touching the game. ParseScriptLine looks up the
// first word in its table, sets the op, and hands the remaining words to ParseArguments, which
// picks the reader for that op. The readers share one Words cursor, so what one call takes is gone
// for the next, and they fill fields of the command or put a reason in error. ParseScriptLine then
// prefixes that reason with the command's name and resets the half-filled command.
bool IsSpace(char c) {
    return c == ' ' || c == '\t';
}

std::string_view TrimmedLeft(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    return text;
}

// Returns a view into the same characters, with nothing copied, so the result lives only as long
// as the text behind it. Text made of white space alone gives an empty view.
std::string_view Trimmed(std::string_view text) {
    text = TrimmedLeft(text);
    while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
    return text;
}

// Walks a line word by word; the rest of the line stays available for texts with spaces.
class Words {
public:
    explicit Words(std::string_view line) : _rest(line) {}

    // Skips leading white space, then takes characters up to the next space or tab. At the end of
    // the line it gives an empty word, again on every further call, which callers use as the sign
    // that an argument is missing. With "  tap  10 20" the first call returns "tap" and leaves "
    // 10 20".
    std::string_view Next() {
        _rest = TrimmedLeft(_rest);
        std::size_t end = 0;
        while (end < _rest.size() && !IsSpace(_rest[end])) ++end;
        const std::string_view word = _rest.substr(0, end);
        _rest.remove_prefix(end);
        return word;
    }
    // Everything not read yet, without the white space before it.
    std::string_view Rest() const { return TrimmedLeft(_rest); }
    int CountLeft() const {
        // Counting eats words, so it runs on a copy and the real cursor stays where it was.
        // Readers can therefore check the count first and read afterwards.
        Words copy = *this;
        int count = 0;
        while (!copy.Next().empty()) ++count;
        return count;
    }

private:
    std::string_view _rest;
};

// Accepts plain decimals only. The fixed format stops at an exponent, so "1e3" leaves "e3" unread
// and fails the end check, as does "12px". The leading plus is removed because from_chars does not
// take one.
bool ParseNumber(std::string_view word, double& out) {
    if (!word.empty() && word.front() == '+') word.remove_prefix(1);
    const char* first = word.data();
    const char* last = word.data() + word.size();
    const auto [end, ec] = std::from_chars(first, last, out, std::chars_format::fixed);
    // The error code is tested first, since out is not a parsed value when from_chars fails. The
    // finite check turns away "inf" and "nan", which from_chars does accept; later range checks
    // rely on that, because a comparison with NaN is false and would let it through.
    return ec == std::errc() && end == last && std::isfinite(out);
}

// Reads `count` numbers, the whole of the line's arguments.
bool ReadNumbers(Words& words, int count, std::string_view usage, ScriptCommand& out,
                 std::string& error) {
    // The count must match exactly, so a surplus word is an error and not silently dropped. The
    // caller must keep count at 5 or less, the size of out.numbers.
    if (words.CountLeft() != count) {
        error = fmt::format("expected {}", usage);
        return false;
    }
    for (int i = 0; i < count; ++i) {
        const std::string_view word = words.Next();
        if (!ParseNumber(word, out.numbers[static_cast<std::size_t>(i)])) {
            error = fmt::format("'{}' is not a number (expected {})", word, usage);
            return false;
        }
    }
    return true;
}

// Both ends are allowed: 0 and 3600 pass, -0.5 and 3600.5 do not. It guards the duration of the
// gestures as well as `advance`, since those take their time in frames too.
bool CheckSeconds(double seconds, std::string& error) {
    if (seconds < 0.0) {
        error = fmt::format("{} seconds is a time before now", seconds);
        return false;
    }
    if (seconds > MaxAdvanceSeconds) {
        error = fmt::format(
            "{} seconds is more than {} seconds of frames; jump the wall clock with `clock`",
            seconds, MaxAdvanceSeconds);
        return false;
    }
    return true;
}

// The name of an object: the rest of the line (names may hold spaces).
bool ReadName(Words& words, std::string_view usage, ScriptCommand& out, std::string& error) {
    // Takes the whole rest and not one word, so `press Big Button` gives "Big Button". Spaces at
    // the end are dropped, because an unseen one would otherwise become part of the name looked
    // up.
    out.name = Trimmed(words.Rest());
    if (out.name.empty()) {
        error = fmt::format("expected {}", usage);
        return false;
    }
    return true;
}

// Unlike an object name, a key is one word. Demanding exactly one makes `pref-get my key` an error
// instead of a query for "my".
bool ReadKey(Words& words, std::string_view usage, ScriptCommand& out, std::string& error) {
    if (words.CountLeft() != 1) {
        error = fmt::format("expected {} (one key, no spaces)", usage);
        return false;
    }
    out.name = words.Next();
    return true;
}

// Two forms share this command, and the runner tells them apart by whether out.name is empty. `tap
// @ Old Mill` gives the name "Old Mill"; `tap 10 20` leaves the name empty and fills numbers[0]
// and numbers[1].
bool ParseTap(Words& words, ScriptCommand& out, std::string& error) {
    const std::string_view rest = Trimmed(words.Rest());
    if (!rest.empty() && rest.front() == '@') {
        out.name = Trimmed(rest.substr(1));
        // A lone '@' has to fail here: with an empty name the runner would take it for the
        // coordinate form and tap at (0, 0).
        if (!out.name.empty()) return true;
        error = "expected an object name after '@'";
        return false;
    }
    return ReadNumbers(words, 2, "X Y, or @NAME", out, error);
}

// The kind word decides how the remainder is read: text takes the rest of the line and may be
// empty, while int and float need exactly one word. The word as written is kept in out.text for
// the numeric kinds too, beside the converted value.
bool ParsePref(Words& words, ScriptCommand& out, std::string& error) {
    constexpr std::string_view usage = "KEY int|float|text VALUE";
    out.name = words.Next();
    const std::string_view kind = words.Next();
    if (out.name.empty() || kind.empty()) {
        error = fmt::format("expected {}", usage);
        return false;
    }
    if (kind == "text") {
        out.prefKind = PrefKind::Text;
        out.text = words.Rest();  // as written, inner and trailing spaces kept
        return true;
    }
    if (kind != "int" && kind != "float") {
        error = fmt::format("'{}' is no kind of preference (expected {})", kind, usage);
        return false;
    }
    if (words.CountLeft() != 1) {
        error = fmt::format("expected one {} value (expected {})", kind, usage);
        return false;
    }
    const std::string_view value = words.Next();
    out.text = value;
    double number = 0.0;
    if (kind == "int") {
        out.prefKind = PrefKind::Int;
        const char* last = value.data() + value.size();
        const auto [end, ec] = std::from_chars(value.data(), last, out.prefInt);
        // Both tests are needed: "12.5" parses as 12 but stops at the dot, and a value too large
        // for int consumes all its digits but reports out of range.
        if (ec == std::errc() && end == last) return true;
        error = fmt::format("'{}' is not a whole number that fits an int", value);
        return false;
    }
    out.prefKind = PrefKind::Float;
    // The value is parsed as a double, so one can be finite and still lie beyond what a float can
    // represent. It is refused before the cast below, whose result would be undefined for it.
    if (!ParseNumber(value, number) || std::abs(number) > std::numeric_limits<float>::max()) {
        error = fmt::format("'{}' is not a number a float holds", value);
        return false;
    }
    out.prefFloat = static_cast<float>(number);
    return true;
}

// Compares the word with CompareText for each operator, so the spelling lives in one place and
// error messages print what scripts write. A new operator must be added to this array as well, or
// no script can use it.
bool ParseCompare(std::string_view word, ExpectCompare& out) {
    constexpr ExpectCompare all[] = {
        ExpectCompare::Equal,       ExpectCompare::NotEqual, ExpectCompare::Less,
        ExpectCompare::LessOrEqual, ExpectCompare::Greater,  ExpectCompare::GreaterOrEqual,
        ExpectCompare::Contains,
    };
    for (const ExpectCompare compare : all) {
        if (CompareText(compare) != word) continue;
        out = compare;
        return true;
    }
    return false;
}

bool ParseExpect(Words& words, ScriptCommand& out, std::string& error) {
    constexpr std::string_view usage = "PATH OP VALUE, e.g. state._gold >= 100";
    out.text = words.Next();
    const std::string_view compare = words.Next();
    // The value is everything after the operator, so JSON with spaces inside, such as "Old Mill"
    // in quotes or an array, arrives whole.
    const std::string_view value = Trimmed(words.Rest());
    if (out.text.empty() || compare.empty() || value.empty()) {
        error = fmt::format("expected {}", usage);
        return false;
    }
    // With "state._gold" the dot is at 5 and the root is "state". Without a dot, find gives npos
    // and substr takes the whole word, so a bare `state` or `last` is valid and means the entire
    // value. Comparing the whole root keeps "stateful.x" out.
    const std::string_view root = std::string_view(out.text).substr(0, out.text.find('.'));
    if (root != "state" && root != "last") {
        error = fmt::format("'{}' does not start with state or last", out.text);
        return false;
    }
    if (!ParseCompare(compare, out.compare)) {
        error = fmt::format("'{}' is no comparison (==, !=, <, <=, >, >=, contains)", compare);
        return false;
    }
    std::string why;
    std::optional<JsonValue> expected = ParseJson(value, &why);
    if (!expected) {
        error = fmt::format("'{}' is no JSON value ({}); texts go in double quotes", value, why);
        return false;
    }
    // Less, greater and their or-equal forms need a number on the right. The runner reads the
    // expected value as a double for these operators without testing its type again, so this check
    // must stay ahead of it.
    const bool ordered = out.compare != ExpectCompare::Equal &&
                         out.compare != ExpectCompare::NotEqual &&
                         out.compare != ExpectCompare::Contains;
    if (ordered && !expected->is_number()) {
        error = fmt::format("'{}' orders numbers only", compare);
        return false;
    }
    out.expected = std::move(*expected);
    return true;
}

bool ParseClock(Words& words, ScriptCommand& out, std::string& error) {
    const std::string_view text = Trimmed(words.Rest());
    const std::optional<DateTime> at = DateTime::Parse(text);
    if (!at) {
        error = fmt::format("'{}' is no date and time (expected e.g. 2026-12-23T17:31:00)", text);
        return false;
    }
    out.clock = *at;
    return true;
}

// One word of a fixed few, kept in out.text.
bool ReadChoice(Words& words, std::initializer_list<std::string_view> choices,
                std::string_view usage, ScriptCommand& out, std::string& error) {
    const std::string_view word = words.Next();
    const bool known = std::find(choices.begin(), choices.end(), word) != choices.end();
    if (known && words.CountLeft() == 0) {
        out.text = word;
        return true;
    }
    error = fmt::format("expected {}", usage);
    return false;
}

// `native METHOD MSG`: the message is the rest of the line, inner and trailing spaces kept, and
// may be empty.
bool ParseNative(Words& words, ScriptCommand& out, std::string& error) {
    out.name = words.Next();
    if (out.name.empty()) {
        error = "expected a METHOD and its message";
        return false;
    }
    out.text = words.Rest();
    return true;
}

// `restart` takes no arguments, or `first` to start again on the first scene.
bool ParseRestart(Words& words, ScriptCommand& out, std::string& error) {
    if (words.CountLeft() == 0) return true;
    if (words.CountLeft() == 1 && Trimmed(words.Rest()) == "first") {
        out.text = "first";
        return true;
    }
    error = "restart takes no arguments, or first";
    return false;
}

bool NoArguments(Words& words, std::string_view command, std::string& error) {
    if (words.CountLeft() == 0) return true;
    error = fmt::format("{} takes no arguments", command);
    return false;
}

// Switches on out.op, which the caller must have set already. Where a reader is joined to
// CheckSeconds with &&, the numbers must be read first, as the check looks at the slot just
// filled: the last one, which holds the seconds.
bool ParseArguments(std::string_view command, Words& words, ScriptCommand& out,
                    std::string& error) {
    switch (out.op) {
        case ScriptOp::Advance:
            return ReadNumbers(words, 1, "SECONDS", out, error) &&
                   CheckSeconds(out.numbers[0], error);
        case ScriptOp::Clock:
            return ParseClock(words, out, error);
        case ScriptOp::Tap:
            return ParseTap(words, out, error);
        case ScriptOp::Drag:
            return ReadNumbers(words, 5, "X0 Y0 X1 Y1 SECONDS", out, error) &&
                   CheckSeconds(out.numbers[4], error);
        case ScriptOp::Pan:
            return ReadName(words, "the NAME of an object", out, error);
        case ScriptOp::Pinch:
            if (!ReadNumbers(words, 5, "CX CY FROM TO SECONDS", out, error)) return false;
            if (out.numbers[2] < 0.0 || out.numbers[3] < 0.0) {
                error = "the distances between the fingers are not negative";
                return false;
            }
            return CheckSeconds(out.numbers[4], error);
        case ScriptOp::Turn:
            return ReadNumbers(words, 4, "CX CY DX SECONDS", out, error) &&
                   CheckSeconds(out.numbers[3], error);
        case ScriptOp::Wheel:
            return ReadNumbers(words, 1, "AMOUNT", out, error);
        case ScriptOp::Press:
            return ReadName(words, "the NAME of a control", out, error);
        case ScriptOp::Object:
            return ReadName(words, "a PATH or NAME", out, error);
        case ScriptOp::Screen:
            return ReadName(words, "the NAME of an object", out, error);
        case ScriptOp::Capture:
            return ReadName(words, "a FILE to write", out, error);
        case ScriptOp::Pref:
            return ParsePref(words, out, error);
        case ScriptOp::PrefDelete:
        case ScriptOp::PrefGet:
            return ReadKey(words, "KEY", out, error);
        case ScriptOp::Expect:
            return ParseExpect(words, out, error);
        case ScriptOp::Video:
            return ReadChoice(words, {"earn", "close", "none"}, "earn|close|none", out, error);
        case ScriptOp::Focus:
            return ReadChoice(words, {"out", "in"}, "out|in", out, error);
        case ScriptOp::Login:
            return ReadChoice(words, {"ok", "fail", "manual"}, "ok|fail|manual", out, error);
        case ScriptOp::Native:
            return ParseNative(words, out, error);
        case ScriptOp::Ads:
            return ReadChoice(words, {"fill", "nofill"}, "fill|nofill", out, error);
        case ScriptOp::Restart:
            return ParseRestart(words, out, error);
        // State is the op that gets here in practice: blank lines and comments return before
        // arguments are parsed, and the command table has no word for Nothing.
        case ScriptOp::State:
        case ScriptOp::Nothing:
            return NoArguments(words, command, error);
    }
    return false;
}

}  // namespace

std::string_view CompareText(ExpectCompare compare) {
    switch (compare) {
        case ExpectCompare::Equal:
            return "==";
        case ExpectCompare::NotEqual:
            return "!=";
        case ExpectCompare::Less:
            return "<";
        case ExpectCompare::LessOrEqual:
            return "<=";
        case ExpectCompare::Greater:
            return ">";
        case ExpectCompare::GreaterOrEqual:
            return ">=";
        case ExpectCompare::Contains:
            return "contains";
    }
    return "?";
}

// Blank lines and comments succeed with the op Nothing. On failure out is back at its defaults. On
// success error is left untouched, so callers must go by the return value and not by whether error
// is empty.
bool ParseScriptLine(std::string_view line, ScriptCommand& out, std::string& error) {
    static constexpr std::pair<std::string_view, ScriptOp> commands[] = {
        {"advance", ScriptOp::Advance},  {"clock", ScriptOp::Clock},
        {"tap", ScriptOp::Tap},          {"drag", ScriptOp::Drag},
        {"pinch", ScriptOp::Pinch},      {"turn", ScriptOp::Turn},
        {"wheel", ScriptOp::Wheel},      {"press", ScriptOp::Press},
        {"state", ScriptOp::State},      {"object", ScriptOp::Object},
        {"screen", ScriptOp::Screen},    {"capture", ScriptOp::Capture},
        {"pref", ScriptOp::Pref},        {"pref-delete", ScriptOp::PrefDelete},
        {"pref-get", ScriptOp::PrefGet}, {"restart", ScriptOp::Restart},
        {"expect", ScriptOp::Expect},    {"video", ScriptOp::Video},
        {"focus", ScriptOp::Focus},      {"pan", ScriptOp::Pan},
        {"login", ScriptOp::Login},      {"native", ScriptOp::Native},
        {"ads", ScriptOp::Ads},
    };
    // Starting from a fresh command keeps fields of an earlier line from leaking in; a name left
    // over from one `tap @NAME` would turn the next `tap X Y` into a tap on that object.
    out = ScriptCommand{};
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    Words words(line);
    const std::string_view command = words.Next();
    // A '#' starts a comment only at the front of the first word. In `advance 1 # wait` it counts
    // as an argument, and the line fails with three words where one is expected.
    if (command.empty() || command.front() == '#') return true;
    for (const auto& [name, op] : commands) {
        if (name != command) continue;
        out.op = op;
        if (ParseArguments(command, words, out, error)) return true;
        error = fmt::format("{}: {}", command, error);
        out = ScriptCommand{};
        return false;
    }
    error = fmt::format("'{}' is no command", command);
    return false;
}

}  // namespace engine
