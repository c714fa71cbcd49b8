// Writing, reading and comparing JSON values.
#include "engine/platform/script/Json.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>

namespace engine {

JsonValue::JsonValue(glm::vec2 value) : _kind(Kind::Array) {
    _items = {JsonValue(value.x), JsonValue(value.y)};
}

JsonValue::JsonValue(glm::vec3 value) : _kind(Kind::Array) {
    _items = {JsonValue(value.x), JsonValue(value.y), JsonValue(value.z)};
}

JsonValue JsonValue::MakeArray() {
    JsonValue value;
    value._kind = Kind::Array;
    return value;
}

JsonValue JsonValue::MakeObject() {
    JsonValue value;
    value._kind = Kind::Object;
    return value;
}

double JsonValue::AsNumber() const {
    return _kind == Kind::Integer ? static_cast<double>(_integer) : _number;
}

std::size_t JsonValue::Size() const {
    return _kind == Kind::Array || _kind == Kind::Object ? _items.size() : 0;
}

JsonValue& JsonValue::Push(JsonValue value) {
    if (_kind == Kind::Null) _kind = Kind::Array;
    if (_kind == Kind::Array) _items.push_back(std::move(value));
    return *this;
}

JsonValue& JsonValue::Set(std::string_view key, JsonValue value) {
    if (_kind == Kind::Null) _kind = Kind::Object;
    if (_kind != Kind::Object) return *this;
    const auto found = std::find(_keys.begin(), _keys.end(), key);
    if (found != _keys.end()) {
        _items[static_cast<std::size_t>(found - _keys.begin())] = std::move(value);
    } else {
        _keys.emplace_back(key);
        _items.push_back(std::move(value));
    }
    return *this;
}

const JsonValue* JsonValue::Get(std::string_view key) const {
    if (_kind != Kind::Object) return nullptr;
    const auto found = std::find(_keys.begin(), _keys.end(), key);
    return found == _keys.end() ? nullptr
                                : &_items[static_cast<std::size_t>(found - _keys.begin())];
}

// ---- writing -------------------------------------------------------------------------------

namespace {

// Length of the well-formed UTF-8 sequence at the start of text, or 0 if it is not one
// (stray continuation bytes, overlong forms, surrogates, beyond U+10FFFF, cut short).
std::size_t Utf8SequenceLength(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    unsigned low = 0x80, high = 0xBF;  // allowed range of the second byte
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (text.size() < length || byte(1) < low || byte(1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
    return length;
}

void WriteNumber(double value, bool single, fmt::memory_buffer& out) {
    if (!std::isfinite(value)) {
        fmt::format_to(std::back_inserter(out), "null");
    } else if (single) {
        fmt::format_to(std::back_inserter(out), "{}", static_cast<float>(value));
    } else {
        fmt::format_to(std::back_inserter(out), "{}", value);
    }
}

}  // namespace

void WriteJsonString(std::string_view text, fmt::memory_buffer& out) {
    auto to = std::back_inserter(out);
    out.push_back('"');
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
            case '"':
                fmt::format_to(to, "\\\"");
                break;
            case '\\':
                fmt::format_to(to, "\\\\");
                break;
            case '\b':
                fmt::format_to(to, "\\b");
                break;
            case '\f':
                fmt::format_to(to, "\\f");
                break;
            case '\n':
                fmt::format_to(to, "\\n");
                break;
            case '\r':
                fmt::format_to(to, "\\r");
                break;
            case '\t':
                fmt::format_to(to, "\\t");
                break;
            default:
                if (u < 0x20 || u == 0x7F) {
                    fmt::format_to(to, "\\u{:04x}", u);
                } else if (u >= 0x80) {
                    const std::size_t length = Utf8SequenceLength(text.substr(i));
                    if (length == 0) {
                        fmt::format_to(to, "\\ufffd");
                        ++i;
                        continue;
                    }
                    out.append(text.data() + i, text.data() + i + length);
                    i += length;
                    continue;
                } else {
                    out.push_back(c);
                }
        }
        ++i;
    }
    out.push_back('"');
}

void JsonValue::WriteTo(fmt::memory_buffer& out) const {
    auto to = std::back_inserter(out);
    switch (_kind) {
        case Kind::Null:
            fmt::format_to(to, "null");
            break;
        case Kind::Bool:
            fmt::format_to(to, "{}", _bool ? "true" : "false");
            break;
        case Kind::Integer:
            fmt::format_to(to, "{}", _integer);
            break;
        case Kind::Number:
            WriteNumber(_number, _single, out);
            break;
        case Kind::String:
            WriteJsonString(_string, out);
            break;
        case Kind::Array:
            out.push_back('[');
            for (std::size_t i = 0; i < _items.size(); ++i) {
                if (i > 0) out.push_back(',');
                _items[i].WriteTo(out);
            }
            out.push_back(']');
            break;
        case Kind::Object:
            out.push_back('{');
            for (std::size_t i = 0; i < _items.size(); ++i) {
                if (i > 0) out.push_back(',');
                WriteJsonString(_keys[i], out);
                out.push_back(':');
                _items[i].WriteTo(out);
            }
            out.push_back('}');
            break;
    }
}

std::string JsonValue::ToString() const {
    fmt::memory_buffer out;
    WriteTo(out);
    return fmt::to_string(out);
}

// ---- reading -------------------------------------------------------------------------------

namespace {

class JsonReader {
public:
    explicit JsonReader(std::string_view text) : _text(text) {}

    std::optional<JsonValue> ReadDocument(std::string* error) {
        std::optional<JsonValue> value = ReadValue(0);
        if (value) {
            SkipSpace();
            if (_at != _text.size()) Fail("text after the value");
        }
        if (!_error.empty()) {
            if (error) *error = fmt::format("{} at offset {}", _error, _failAt);
            return std::nullopt;
        }
        return value;
    }

private:
    static constexpr int MaxDepth = 64;

    std::nullopt_t Fail(std::string_view why) {
        if (_error.empty()) {
            _error = why;
            _failAt = _at;
        }
        return std::nullopt;
    }

    void SkipSpace() {
        while (_at < _text.size() && (_text[_at] == ' ' || _text[_at] == '\t' ||
                                      _text[_at] == '\n' || _text[_at] == '\r'))
            ++_at;
    }

    bool Consume(std::string_view word) {
        if (_text.substr(_at, word.size()) != word) return false;
        _at += word.size();
        return true;
    }

    std::optional<JsonValue> ReadValue(int depth) {
        if (depth > MaxDepth) return Fail("nesting too deep");
        SkipSpace();
        if (_at >= _text.size()) return Fail("a value is missing");
        const char c = _text[_at];
        if (c == '{') return ReadObject(depth);
        if (c == '[') return ReadArray(depth);
        if (c == '"') {
            std::optional<std::string> text = ReadString();
            if (!text) return std::nullopt;
            return JsonValue(std::move(*text));
        }
        if (Consume("true")) return JsonValue(true);
        if (Consume("false")) return JsonValue(false);
        if (Consume("null")) return JsonValue();
        if (c == '-' || (c >= '0' && c <= '9')) return ReadNumber();
        return Fail("not a JSON value");
    }

    std::optional<JsonValue> ReadObject(int depth) {
        ++_at;  // {
        JsonValue object = JsonValue::MakeObject();
        SkipSpace();
        if (Consume("}")) return object;
        while (true) {
            SkipSpace();
            if (_at >= _text.size() || _text[_at] != '"') return Fail("a member name is missing");
            std::optional<std::string> key = ReadString();
            if (!key) return std::nullopt;
            SkipSpace();
            if (!Consume(":")) return Fail("':' is missing");
            std::optional<JsonValue> value = ReadValue(depth + 1);
            if (!value) return std::nullopt;
            object.Set(*key, std::move(*value));
            SkipSpace();
            if (Consume("}")) return object;
            if (!Consume(",")) return Fail("',' or '}' is missing");
        }
    }

    std::optional<JsonValue> ReadArray(int depth) {
        ++_at;  // [
        JsonValue array = JsonValue::MakeArray();
        SkipSpace();
        if (Consume("]")) return array;
        while (true) {
            std::optional<JsonValue> value = ReadValue(depth + 1);
            if (!value) return std::nullopt;
            array.Push(std::move(*value));
            SkipSpace();
            if (Consume("]")) return array;
            if (!Consume(",")) return Fail("',' or ']' is missing");
        }
    }

    bool ReadHex4(unsigned& out) {
        if (_at + 4 > _text.size()) return false;
        const char* first = _text.data() + _at;
        const auto [end, ec] = std::from_chars(first, first + 4, out, 16);
        if (ec != std::errc() || end != first + 4) return false;
        _at += 4;
        return true;
    }

    static void AppendUtf8(unsigned code, std::string& out) {
        if (code < 0x80) {
            out.push_back(static_cast<char>(code));
        } else if (code < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (code >> 6)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else if (code < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (code >> 12)));
            out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (code >> 18)));
            out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
    }

    bool ReadEscape(std::string& out) {
        if (_at >= _text.size()) return false;
        const char c = _text[_at++];
        switch (c) {
            case '"':
                out.push_back('"');
                return true;
            case '\\':
                out.push_back('\\');
                return true;
            case '/':
                out.push_back('/');
                return true;
            case 'b':
                out.push_back('\b');
                return true;
            case 'f':
                out.push_back('\f');
                return true;
            case 'n':
                out.push_back('\n');
                return true;
            case 'r':
                out.push_back('\r');
                return true;
            case 't':
                out.push_back('\t');
                return true;
            case 'u':
                break;
            default:
                return false;
        }
        unsigned code = 0;
        if (!ReadHex4(code)) return false;
        if (code >= 0xD800 && code <= 0xDBFF) {  // a pair's high half: the low half follows
            unsigned low = 0;
            if (!Consume("\\u") || !ReadHex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        } else if (code >= 0xDC00 && code <= 0xDFFF) {
            return false;
        }
        AppendUtf8(code, out);
        return true;
    }

    std::optional<std::string> ReadString() {
        ++_at;  // "
        std::string out;
        while (_at < _text.size()) {
            const char c = _text[_at];
            if (c == '"') {
                ++_at;
                return out;
            }
            if (static_cast<unsigned char>(c) < 0x20) return Fail("a control character in a text");
            ++_at;
            if (c != '\\') {
                out.push_back(c);
            } else if (!ReadEscape(out)) {
                return Fail("a bad escape in a text");
            }
        }
        return Fail("a text is not closed");
    }

    std::optional<JsonValue> ReadNumber() {
        const std::size_t start = _at;
        const auto digits = [&] {
            const std::size_t from = _at;
            while (_at < _text.size() && _text[_at] >= '0' && _text[_at] <= '9') ++_at;
            return _at - from;
        };
        if (_text[_at] == '-') ++_at;
        const std::size_t whole = digits();
        if (whole == 0) return Fail("a number has no digits");
        if (whole > 1 && _text[_at - whole] == '0') return Fail("a number starts with 0");
        bool integer = true;
        if (_at < _text.size() && _text[_at] == '.') {
            ++_at;
            integer = false;
            if (digits() == 0) return Fail("no digits after the decimal point");
        }
        if (_at < _text.size() && (_text[_at] == 'e' || _text[_at] == 'E')) {
            ++_at;
            integer = false;
            if (_at < _text.size() && (_text[_at] == '+' || _text[_at] == '-')) ++_at;
            if (digits() == 0) return Fail("no digits in the exponent");
        }
        const char* first = _text.data() + start;
        const char* last = _text.data() + _at;
        if (integer) {
            std::int64_t value = 0;
            const auto [end, ec] = std::from_chars(first, last, value);
            if (ec == std::errc() && end == last) return JsonValue(value);
        }
        double value = 0.0;
        const auto [end, ec] = std::from_chars(first, last, value);
        if (ec != std::errc() || end != last || !std::isfinite(value))
            return Fail("a number out of range");
        return JsonValue(value);
    }

    std::string_view _text;
    std::size_t _at = 0;
    std::string _error;
    std::size_t _failAt = 0;
};

bool NumbersEqual(const JsonValue& a, const JsonValue& b) {
    if (a.GetKind() == JsonValue::Kind::Integer && b.GetKind() == JsonValue::Kind::Integer)
        return a.AsInteger() == b.AsInteger();
    const double x = a.AsNumber();
    const double y = b.AsNumber();
    const double scale = std::max({1.0, std::abs(x), std::abs(y)});
    return std::abs(x - y) <= 1e-6 * scale;
}

}  // namespace

std::optional<JsonValue> JsonValue::Parse(std::string_view text, std::string* error) {
    return JsonReader(text).ReadDocument(error);
}

bool operator==(const JsonValue& a, const JsonValue& b) {
    if (a.IsNumber() && b.IsNumber()) return NumbersEqual(a, b);
    if (a._kind != b._kind) return false;
    switch (a._kind) {
        case JsonValue::Kind::Null:
            return true;
        case JsonValue::Kind::Bool:
            return a._bool == b._bool;
        case JsonValue::Kind::String:
            return a._string == b._string;
        case JsonValue::Kind::Object:
            if (a._items.size() != b._items.size()) return false;
            for (std::size_t i = 0; i < a._items.size(); ++i) {
                const JsonValue* other = b.Get(a._keys[i]);
                if (!other || !(a._items[i] == *other)) return false;
            }
            return true;
        case JsonValue::Kind::Array:
            return a._items == b._items;
        default:
            return false;
    }
}

}  // namespace engine
