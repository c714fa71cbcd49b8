// Text buffers that keep their capacity, and the markup parser behind coloured and sized runs.
#include "engine/ui/Text.h"

#include "engine/core/GameObject.h"

#include <array>
#include <charconv>
#include <cmath>

namespace engine {
namespace {

// A markup colour name with its value as 0xRRGGBB; ParseMarkupColor adds full alpha.
struct NamedColor {
    std::string_view name;
    std::uint32_t rgb;
};

// Both spellings of grey are listed. Note that green is the half-bright 0x008000, while lime is
// the full 0x00FF00.
constexpr std::array<NamedColor, 24> NamedColors{{
    {"white", 0xFFFFFF},     {"black", 0x000000},  {"red", 0xFF0000},      {"green", 0x008000},
    {"blue", 0x0000FF},      {"yellow", 0xFFFF00}, {"orange", 0xFFA500},   {"cyan", 0x00FFFF},
    {"magenta", 0xFF00FF},   {"grey", 0x808080},   {"gray", 0x808080},     {"purple", 0x800080},
    {"brown", 0xA52A2A},     {"aqua", 0x00FFFF},   {"darkblue", 0x0000A0}, {"fuchsia", 0xFF00FF},
    {"lightblue", 0xADD8E6}, {"lime", 0x00FF00},   {"maroon", 0x800000},   {"navy", 0x000080},
    {"olive", 0x808000},     {"silver", 0xC0C0C0}, {"teal", 0x008080},     {"pink", 0xFFC0CB},
}};

// Handles ASCII only and ignores the locale; other bytes pass through unchanged.
char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

bool StartsWithIgnoreCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && EqualsIgnoreCase(text.substr(0, prefix.size()), prefix);
}

// Strips one matching pair of quotes. The length check stops a lone quote from counting as both
// ends, and mismatched quotes stay part of the value.
std::string_view Unquote(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

// Returns −1 for anything that is not a hex digit.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = Lower(c);
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

glm::vec4 FromBytes(std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a) {
    return glm::vec4(static_cast<float>(r), static_cast<float>(g), static_cast<float>(b),
                     static_cast<float>(a)) /
           255.0f;
}

bool ParseHexColor(std::string_view hex, glm::vec4& out) {
    // Both accepted lengths are even, so reading hex[i + 1] below stays in range.
    if (hex.size() != 6 && hex.size() != 8) return false;
    // Alpha starts at 255 and is replaced only when eight digits are given.
    std::array<std::uint32_t, 4> bytes{0, 0, 0, 255};
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int high = HexDigit(hex[i]);
        const int low = HexDigit(hex[i + 1]);
        if (high < 0 || low < 0) return false;
        bytes[i / 2] = static_cast<std::uint32_t>(high * 16 + low);
    }
    // Reached only when every digit was valid, so out is untouched on failure.
    out = FromBytes(bytes[0], bytes[1], bytes[2], bytes[3]);
    return true;
}

// absolute replaces the font size when above 0, and scale multiplies whichever applies.
struct SizeStyle {
    float scale = 1.0f;
    float absolute = 0.0f;
};

// Reads "70%" (relative to the enclosing size) or "40" (absolute) on top of the enclosing size.
bool ParseSize(std::string_view value, SizeStyle enclosing, SizeStyle& out) {
    const bool percent = !value.empty() && value.back() == '%';
    if (percent) value.remove_suffix(1);
    if (value.empty()) return false;
    float number = 0.0f;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    // The whole value must be consumed, so "40px" fails, and the finite check rejects the "inf"
    // and "nan" that from_chars accepts.
    if (error != std::errc() || end != value.data() + value.size() || !std::isfinite(number))
        return false;
    if (percent) {
        if (number < 0.0f) return false;
        // Percentages multiply and keep the enclosing absolute size: 50% inside 70% gives a scale
        // of 0.35.
        out = {enclosing.scale * number / 100.0f, enclosing.absolute};
    } else {
        // Zero is refused because an absolute size of 0 means none is set. A valid one resets the
        // scale, so 40 inside 70% is 40, and 50% inside that is 20.
        if (number <= 0.0f) return false;
        out = {1.0f, number};
    }
    return true;
}

// The open tags at one point of the text: a stack per kind, so that closing tags of one kind
// never undo another kind even when the author crossed them.
class MarkupState {
public:
    explicit MarkupState(glm::vec4 baseColor) : _baseColor(baseColor) {}

    // Applies the tag body (between < and >); false when it is not a tag this parser knows.
    bool Apply(std::string_view tag) {
        if (EqualsIgnoreCase(tag, "b")) return Open(_bold);
        if (EqualsIgnoreCase(tag, "/b")) return Close(_bold);
        if (EqualsIgnoreCase(tag, "i")) return Open(_italic);
        if (EqualsIgnoreCase(tag, "/i")) return Close(_italic);
        if (EqualsIgnoreCase(tag, "/color")) return Close(_colorDepth);
        if (EqualsIgnoreCase(tag, "/size")) return Close(_sizeDepth);
        // The value is parsed before anything is pushed, so a tag that returns false leaves the
        // state as it was.
        if (StartsWithIgnoreCase(tag, "color=")) return OpenColor(Unquote(tag.substr(6)));
        if (StartsWithIgnoreCase(tag, "size=")) return OpenSize(Unquote(tag.substr(5)));
        return false;
    }

    // Snapshots the innermost colour and size. The run only views text, so the characters must
    // outlive it.
    TextRun Run(std::string_view text) const {
        TextRun run;
        run.text = text;
        run.colored = _colorDepth > 0;
        run.color = run.colored ? _colors[static_cast<std::size_t>(_colorDepth - 1)] : _baseColor;
        const SizeStyle size = CurrentSize();
        run.sizeScale = size.scale;
        run.absoluteSize = size.absolute;
        run.bold = _bold > 0;
        run.italic = _italic > 0;
        return run;
    }

private:
    // Bold and italic need just a counter: each opening tag takes one closing tag to undo.
    static bool Open(int& depth) {
        if (depth >= Text::MaxNesting) return false;
        ++depth;
        return true;
    }
    static bool Close(int& depth) {
        // With nothing open the tag is refused, which makes ParseMarkup show it as text.
        if (depth <= 0) return false;
        --depth;
        return true;
    }
    bool OpenColor(std::string_view value) {
        glm::vec4 color;
        // The depth is tested before the store below, which keeps the index inside the fixed
        // array.
        if (_colorDepth >= Text::MaxNesting || !ParseMarkupColor(value, color)) return false;
        _colors[static_cast<std::size_t>(_colorDepth++)] = color;
        return true;
    }
    bool OpenSize(std::string_view value) {
        SizeStyle size;
        if (_sizeDepth >= Text::MaxNesting || !ParseSize(value, CurrentSize(), size)) return false;
        _sizes[static_cast<std::size_t>(_sizeDepth++)] = size;
        return true;
    }
    SizeStyle CurrentSize() const {
        return _sizeDepth > 0 ? _sizes[static_cast<std::size_t>(_sizeDepth - 1)] : SizeStyle{};
    }

    glm::vec4 _baseColor;
    // Only entries below the matching depth are in use; closing a tag just lowers the depth, and
    // the next opening overwrites the entry. Fixed arrays avoid allocation.
    std::array<glm::vec4, Text::MaxNesting> _colors{};
    std::array<SizeStyle, Text::MaxNesting> _sizes{};
    int _colorDepth = 0;
    int _sizeDepth = 0;
    int _bold = 0;
    int _italic = 0;
};

}  // namespace

// A leading # commits to hex, with no fallback to names. out is written only on success.
bool ParseMarkupColor(std::string_view value, glm::vec4& out) {
    if (!value.empty() && value.front() == '#') return ParseHexColor(value.substr(1), out);
    for (const NamedColor& named : NamedColors) {
        if (!EqualsIgnoreCase(value, named.name)) continue;
        // Orange, 0xFFA500, splits into 255, 165 and 0 and becomes about (1, 0.647, 0, 1).
        out = FromBytes((named.rgb >> 16) & 0xFF, (named.rgb >> 8) & 0xFF, named.rgb & 0xFF, 255);
        return true;
    }
    return false;
}

// In "a<b>c</b>" the first tag flushes "a" as plain and moves runStart to 4, the second flushes
// "c" as bold, and nothing is left for the end. The runs view source, so they are valid only while
// its characters stay in place.
void ParseMarkup(std::string_view source, std::vector<TextRun>& out, glm::vec4 baseColor) {
    out.clear();
    MarkupState state(baseColor);
    std::size_t runStart = 0;
    std::size_t cursor = 0;
    // Skips empty stretches, so adjacent tags add no empty runs.
    auto flush = [&](std::size_t end) {
        if (end > runStart) out.push_back(state.Run(source.substr(runStart, end - runStart)));
    };
    while ((cursor = source.find('<', cursor)) != std::string_view::npos) {
        // A tag ends at the first '>' with no other '<' before it.
        const std::size_t close = source.find_first_of("<>", cursor + 1);
        if (close == std::string_view::npos) break;
        // The earlier '<' was plain text, so the search restarts from this one: "1 < 2 <b>" still
        // finds its tag.
        if (source[close] == '<') {
            cursor = close;
            continue;
        }
        const std::string_view tag = source.substr(cursor + 1, close - cursor - 1);
        // Text up to the tag keeps the style it had before; taken back if the tag is not one.
        const std::size_t runsBefore = out.size();
        // Has to precede Apply, since Run reads the state that Apply changes.
        flush(cursor);
        if (state.Apply(tag))
            runStart = close + 1;
        else if (out.size() > runsBefore)
            out.pop_back();
        cursor = close + 1;
    }
    // Emits the rest, including a '<' that was never closed.
    flush(source.size());
}

void Text::SetText(std::string_view text) {
    // Equal text leaves the version alone, so setting the same string every frame does not signal
    // a change.
    if (text == std::string_view(_text)) return;
    _text.assign(text.data(), text.size());
    ++_version;
}

void Text::BuildRuns(std::vector<TextRun>& out) const {
    if (richText) {
        // These runs point into _text and must be rebuilt after the text changes.
        ParseMarkup(_text, out, color);
        return;
    }
    out.clear();
    TextRun run;
    run.text = _text;
    run.color = color;
    // Empty text gives no runs, as it does in the markup path.
    if (!_text.empty()) out.push_back(run);
}

Component* Text::CloneInto(GameObject& target) const {
    return &target.AddComponent<Text>(*this);
}

}  // namespace engine
