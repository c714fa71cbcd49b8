// The JSON lines scripted play prints (state, object, screen and preference reports) and the
// values its `expect` lines compare against. The value tree and the reader are nlohmann-json's
// ordered tree, so a report lists its members in the order they were set. The writer is our
// own: reports carry floats, and a float is written with the digits a float needs ("0.1",
// "40"), where the library would write every digit of the double it became ("40.0",
// "0.10000000149011612"). Text that is not UTF-8 is written with U+FFFD, byte by byte, instead
// of stopping the report.
#pragma once

#include <fmt/format.h>
#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace engine {

using JsonValue = nlohmann::ordered_json;

// Deepest nesting of arrays and objects a read value may have: the writer and the comparison
// walk a value recursively, and a script line of a million '[' must not end the run.
inline constexpr int MaxJsonDepth = 64;

// One line of JSON, no spaces. Texts are escaped; bytes that are not UTF-8 become \ufffd; a
// number a float holds exactly is written with the shortest digits that read back as that
// float, any other with the shortest that read back as the double; numbers JSON cannot hold
// (NaN, infinities) are written as null.
void WriteJson(const JsonValue& value, fmt::memory_buffer& out);
std::string JsonText(const JsonValue& value);

// Appends text as a quoted JSON string.
void WriteJsonString(std::string_view text, fmt::memory_buffer& out);

// Reads one JSON value (surrounding white space allowed); nullopt with the reason and where in
// `error` when the text is not exactly one value or nests deeper than MaxJsonDepth.
std::optional<JsonValue> ParseJson(std::string_view text, std::string* error = nullptr);

// Same kind and contents; numbers compare by value (an integer equals the same number), and
// where either is not an integer to six significant digits, since reports carry floats.
bool JsonEqual(const JsonValue& a, const JsonValue& b);

// The member of that name; null when the value is no object or has no such member.
const JsonValue* JsonMember(const JsonValue& object, std::string_view key);

}  // namespace engine

// Vectors are arrays of their components: [x, y] and [x, y, z].
template <>
struct nlohmann::adl_serializer<glm::vec2> {
    template <class Json>
    static void to_json(Json& out, glm::vec2 value) {
        out = Json::array({value.x, value.y});
    }
};

template <>
struct nlohmann::adl_serializer<glm::vec3> {
    template <class Json>
    static void to_json(Json& out, glm::vec3 value) {
        out = Json::array({value.x, value.y, value.z});
    }
};
