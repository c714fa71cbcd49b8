// The JSON lines scripted play prints (state, object, screen and preference reports) and the
// values its `expect` lines compare against: a small value tree, a writer and a reader.
#pragma once

#include <fmt/format.h>
#include <glm/glm.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class JsonValue {
public:
    enum class Kind { Null, Bool, Integer, Number, String, Array, Object };

    JsonValue() = default;  // null
    JsonValue(std::nullptr_t) {}
    JsonValue(bool value) : _kind(Kind::Bool), _bool(value) {}
    JsonValue(int value) : JsonValue(static_cast<std::int64_t>(value)) {}
    JsonValue(std::int64_t value) : _kind(Kind::Integer), _integer(value) {}
    JsonValue(double value) : _kind(Kind::Number), _number(value) {}
    // Written with the digits a float needs, so 0.1f reads "0.1" and not "0.10000000149".
    JsonValue(float value) : _kind(Kind::Number), _number(value), _single(true) {}
    JsonValue(std::string_view value) : _kind(Kind::String), _string(value) {}
    JsonValue(const char* value) : JsonValue(std::string_view(value)) {}
    JsonValue(std::string value) : _kind(Kind::String), _string(std::move(value)) {}
    // Vectors are arrays of their components: [x, y] and [x, y, z].
    JsonValue(glm::vec2 value);
    JsonValue(glm::vec3 value);

    static JsonValue MakeArray();
    static JsonValue MakeObject();

    Kind GetKind() const { return _kind; }
    bool IsNull() const { return _kind == Kind::Null; }
    bool IsNumber() const { return _kind == Kind::Integer || _kind == Kind::Number; }
    bool AsBool() const { return _bool; }
    double AsNumber() const;
    std::int64_t AsInteger() const { return _integer; }
    const std::string& AsString() const { return _string; }

    // ---- arrays and objects ----------------------------------------------------------------
    // Elements of an array, or the number of members of an object.
    std::size_t Size() const;
    const JsonValue& At(std::size_t index) const { return _items[index]; }
    // Appends to an array (a null turns into an empty array first).
    JsonValue& Push(JsonValue value);
    // Sets a member of an object, keeping the order members were first set in (a null turns
    // into an empty object first). Returns *this, so reports read as one chain.
    JsonValue& Set(std::string_view key, JsonValue value);
    // Null when this is no object or has no such member.
    const JsonValue* Get(std::string_view key) const;
    const std::string& KeyAt(std::size_t index) const { return _keys[index]; }

    // One line of JSON, no spaces. Texts are escaped; bytes that are not UTF-8 become U+FFFD;
    // numbers that JSON cannot hold (NaN, infinities) are written as null.
    void WriteTo(fmt::memory_buffer& out) const;
    std::string ToString() const;

    // Reads one JSON value (surrounding white space allowed); nullopt with the reason and the
    // offset in `error` when the text is not exactly one value.
    static std::optional<JsonValue> Parse(std::string_view text, std::string* error = nullptr);

    // Same kind and contents; numbers compare by value (an integer equals the same number), and
    // where either is not an integer to six significant digits, since reports carry floats.
    friend bool operator==(const JsonValue& a, const JsonValue& b);

private:
    Kind _kind = Kind::Null;
    bool _bool = false;
    std::int64_t _integer = 0;
    double _number = 0.0;
    bool _single = false;
    std::string _string;
    std::vector<JsonValue> _items;   // array elements, or object member values
    std::vector<std::string> _keys;  // object member names, parallel to _items
};

// Appends text as a quoted JSON string.
void WriteJsonString(std::string_view text, fmt::memory_buffer& out);

}  // namespace engine
