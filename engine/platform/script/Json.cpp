// Writing, reading and comparing JSON values.
#include "engine/platform/script/Json.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <iterator>

namespace engine {

// ---- writing -------------------------------------------------------------------------------

namespace {

// Length of the well-formed UTF-8 sequence at the start of text, or 0 if it is not one
// (stray continuation bytes, overlong forms, surrogates, beyond U+10FFFF, cut short).
std::size_t Utf8SequenceLength(std::string_view text) {
    // Read as unsigned, because a plain char may be signed and 0xE2 would then compare as a
    // negative number. The text must hold at least one byte.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    unsigned low = 0x80, high = 0xBF;  // allowed range of the second byte
    if (lead < 0x80) return 1;
    // Leads 0xC0 and 0xC1 are left out: they could only spell characters below 0x80, which have a
    // one-byte form.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // Only the second byte needs a narrower range. After E0 it starts at A0, as E0 80 80 would
        // be a long spelling of U+0000; after ED it ends at 9F, as ED A0 80 would be the surrogate
        // U+D800. The four-byte leads below are narrowed the same way, to U+10000 up to U+10FFFF.
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    // The size is tested first, so a sequence cut short is refused before its missing bytes are
    // read.
    if (text.size() < length || byte(1) < low || byte(1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
    return length;
}

// The tree keeps every number as a double, so a float reported as 0.1f arrives here as
// 0.100000001490116…: one a float holds exactly is written as that float.
void WriteNumber(double value, fmt::memory_buffer& out) {
    auto to = std::back_inserter(out);
    // The range test must come before the cast, since converting a double beyond a float's range
    // is undefined. It is also false for NaN and the infinities.
    const bool single =
        std::abs(value) <= FLT_MAX && static_cast<double>(static_cast<float>(value)) == value;
    if (!std::isfinite(value)) {
        fmt::format_to(to, "null");
    } else if (single) {
        fmt::format_to(to, "{}", static_cast<float>(value));
    } else {
        fmt::format_to(to, "{}", value);
    }
}

// Escapes of the characters that have a short one; 0 for the rest.
char ShortEscape(char c) {
    switch (c) {
        case '"':
            return '"';
        case '\\':
            return '\\';
        case '\b':
            return 'b';
        case '\f':
            return 'f';
        case '\n':
            return 'n';
        case '\r':
            return 'r';
        case '\t':
            return 't';
        default:
            return 0;
    }
}

void WriteArray(const JsonValue& array, fmt::memory_buffer& out) {
    out.push_back('[');
    for (std::size_t i = 0; i < array.size(); ++i) {
        if (i > 0) out.push_back(',');
        WriteJson(array[i], out);
    }
    out.push_back(']');
}

void WriteObject(const JsonValue& object, fmt::memory_buffer& out) {
    out.push_back('{');
    for (auto member = object.begin(); member != object.end(); ++member) {
        // The comma goes before every member but the first, so none trails and an empty object
        // comes out as {}.
        if (member != object.begin()) out.push_back(',');
        WriteJsonString(member.key(), out);
        out.push_back(':');
        WriteJson(member.value(), out);
    }
    out.push_back('}');
}

}  // namespace

// Takes one character per turn, from the short escapes through control codes and plain ASCII to
// longer UTF-8 sequences, which are copied whole. The output is only appended to.
void WriteJsonString(std::string_view text, fmt::memory_buffer& out) {
    auto to = std::back_inserter(out);
    out.push_back('"');
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        const auto u = static_cast<unsigned char>(c);
        std::size_t length = 1;
        if (const char escape = ShortEscape(c)) {
            out.push_back('\\');
            out.push_back(escape);
        } else if (u < 0x20 || u == 0x7F) {
            fmt::format_to(to, "\\u{:04x}", u);
        } else if (u < 0x80) {
            out.push_back(c);
        } else if ((length = Utf8SequenceLength(text.substr(i))) > 0) {
            out.append(text.data() + i, text.data() + i + length);
        } else {
            fmt::format_to(to, "\\ufffd");
            length = 1;
        }
        i += length;
    }
    out.push_back('"');
}

void WriteJson(const JsonValue& value, fmt::memory_buffer& out) {
    using Type = JsonValue::value_t;
    auto to = std::back_inserter(out);
    switch (value.type()) {
        case Type::boolean:
            fmt::format_to(to, "{}", value.get<bool>());
            break;
        case Type::number_integer:
            fmt::format_to(to, "{}", value.get<std::int64_t>());
            break;
        case Type::number_unsigned:
            // Kept apart from the signed case so that values above the signed maximum, up to
            // 18446744073709551615, keep their digits.
            fmt::format_to(to, "{}", value.get<std::uint64_t>());
            break;
        case Type::number_float:
            WriteNumber(value.get<double>(), out);
            break;
        case Type::string:
            WriteJsonString(value.get_ref<const std::string&>(), out);
            break;
        case Type::array:
            WriteArray(value, out);
            break;
        case Type::object:
            WriteObject(value, out);
            break;
        case Type::null:
        case Type::binary:     // only binary formats read these; no report holds one
        case Type::discarded:  // what a refused read leaves; never kept
            fmt::format_to(to, "null");
            break;
    }
}

std::string JsonText(const JsonValue& value) {
    fmt::memory_buffer out;
    WriteJson(value, out);
    return fmt::to_string(out);
}

// ---- reading -------------------------------------------------------------------------------

namespace {

// Thrown out of the parser's callback to stop the read at once. It is not one of the library's
// exceptions, so ParseJson catches it separately.
struct TooDeep {};

// The library's messages open with their own identifier ("[json.exception.parse_error.101] ");
// a script's reader wants only what was wrong and where.
std::string ReasonOf(const nlohmann::json::exception& failure) {
    const std::string_view what = failure.what();
    const std::size_t close = what.find("] ");
    return std::string(close == std::string_view::npos ? what : what.substr(close + 2));
}

}  // namespace

std::optional<JsonValue> ParseJson(std::string_view text, std::string* error) {
    const auto refuseDeep = [](int depth, nlohmann::json::parse_event_t event, JsonValue&) {
        const bool opens = event == nlohmann::json::parse_event_t::object_start ||
                           event == nlohmann::json::parse_event_t::array_start;
        // The depth passed for an opening bracket counts those already open, so the outermost has
        // depth 0. With a limit of 64, the 64th nested bracket has depth 63 and passes; the 65th
        // is refused.
        if (opens && depth >= MaxJsonDepth) throw TooDeep{};
        return true;
    };
    try {
        return JsonValue::parse(text, refuseDeep);
    } catch (const nlohmann::json::exception& failure) {
        if (error) *error = ReasonOf(failure);
    } catch (const TooDeep&) {
        if (error) *error = fmt::format("nesting deeper than {} arrays and objects", MaxJsonDepth);
    }
    return std::nullopt;
}

// ---- comparing -----------------------------------------------------------------------------

namespace {

// The library counts unsigned values as integers too. They are ruled out before the signed read,
// which would turn a very large one negative.
bool IsNegative(const JsonValue& integer) {
    return integer.is_number_integer() && !integer.is_number_unsigned() &&
           integer.get<std::int64_t>() < 0;
}

// Integers exactly, across the signed and unsigned kinds the reader makes.
bool IntegersEqual(const JsonValue& a, const JsonValue& b) {
    // Without this test, -1 read as unsigned would equal 18446744073709551615. Past it, both are
    // negative and fit the signed type, or neither is and both fit the unsigned one.
    if (IsNegative(a) != IsNegative(b)) return false;
    if (IsNegative(a)) return a.get<std::int64_t>() == b.get<std::int64_t>();
    return a.get<std::uint64_t>() == b.get<std::uint64_t>();
}

bool NumbersEqual(const JsonValue& a, const JsonValue& b) {
    // Integers skip the tolerance below, which would take 1000000 and 1000001 for equal.
    if (a.is_number_integer() && b.is_number_integer()) return IntegersEqual(a, b);
    const double x = a.get<double>();
    const double y = b.get<double>();
    // The tolerance grows with the larger number but never drops below 1e-6: 200.0 and 200.0001
    // are equal (0.0001 against about 0.0002), and near zero the difference is judged on its own.
    // NaN equals nothing, not even itself.
    const double scale = std::max({1.0, std::abs(x), std::abs(y)});
    return std::abs(x - y) <= 1e-6 * scale;
}

bool ArraysEqual(const JsonValue& a, const JsonValue& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!JsonEqual(a[i], b[i])) return false;
    return true;
}

// Members in any order: two reports are the same whatever order their fields were set in.
bool ObjectsEqual(const JsonValue& a, const JsonValue& b) {
    // With equal counts and unique names, finding each member of a in b also proves that b has no
    // extra ones.
    if (a.size() != b.size()) return false;
    for (auto member = a.begin(); member != a.end(); ++member) {
        const JsonValue* other = JsonMember(b, member.key());
        if (!other || !JsonEqual(member.value(), *other)) return false;
    }
    return true;
}

}  // namespace

bool JsonEqual(const JsonValue& a, const JsonValue& b) {
    // Numbers come before the type test, because 1 and 1.0 are stored as different types and must
    // still be equal.
    if (a.is_number() && b.is_number()) return NumbersEqual(a, b);
    if (a.type() != b.type()) return false;
    if (a.is_array()) return ArraysEqual(a, b);
    if (a.is_object()) return ObjectsEqual(a, b);
    // Strings, booleans and nulls end here, with the library's exact comparison.
    return a == b;
}

// The pointer leads into the object itself. It holds only while the object lives and its members
// are not added to or removed, since the ordered tree keeps them in a vector.
const JsonValue* JsonMember(const JsonValue& object, std::string_view key) {
    if (!object.is_object()) return nullptr;
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

}  // namespace engine
