// The JSON reader of scripted play on any text: it never crashes, and whatever it reads the
// writer writes as one line that reads back as the same value.
#include "engine/platform/script/Json.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string why;
    const std::optional<engine::JsonValue> value =
        engine::ParseJson(fuzz::TextOf(data, size), &why);
    if (!value) {
        fuzz::Require(!why.empty(), "a refused value says why");
        return 0;
    }
    const std::string line = engine::JsonText(*value);
    fuzz::Require(line.find('\n') == std::string::npos, "a value is written on one line");
    const std::optional<engine::JsonValue> back = engine::ParseJson(line, &why);
    fuzz::Require(back.has_value(), "what is written reads back");
    fuzz::Require(engine::JsonEqual(*value, *back), "what reads back equals what was written");
    return 0;
}
