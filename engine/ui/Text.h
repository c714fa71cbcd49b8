// Interface text: the string, its size, alignment and spacing, and the markup the game writes
// into it (<color=orange>…</color>, <size=70%>…</size>, <b>, <i>). Parsing gives runs of one
// style each, as views into the text, so a text rewritten every frame costs no allocation.
#pragma once

#include "engine/ui/Graphic.h"

#include <fmt/format.h>

#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class TextAnchor : std::uint8_t {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

// A stretch of text drawn in one style.
struct TextRun {
    std::string_view text;
    glm::vec4 color{1.0f};
    // Times the base size; nested percentages multiply.
    float sizeScale = 1.0f;
    // Base size set by an absolute <size=N>; 0 when the text's own font size applies.
    float absoluteSize = 0.0f;
    bool bold = false;
    bool italic = false;
    // The colour came from a tag rather than from the text's colour.
    bool colored = false;

    float Size(float fontSize) const {
        return (absoluteSize > 0.0f ? absoluteSize : fontSize) * sizeScale;
    }
};

// Splits markup into runs (out is cleared first). Tags: <color=name>, <color=#RRGGBB>,
// <color=#RRGGBBAA>, <size=70%> (relative), <size=40> (absolute), <b>, <i>, and their closing
// forms; values may be quoted. Tags nest; an unclosed tag runs to the end; a closing tag with
// nothing open, an unknown tag or a malformed value is shown as plain text. Allocation-free
// once out has grown to the number of runs.
void ParseMarkup(std::string_view source, std::vector<TextRun>& out,
                 glm::vec4 baseColor = glm::vec4(1.0f));

// Colour of a markup colour name (case-insensitive) or #RRGGBB / #RRGGBBAA; false if unknown.
bool ParseMarkupColor(std::string_view value, glm::vec4& out);

class Text : public Graphic {
public:
    static constexpr int MaxNesting = 16;  // deeper tags of one kind are shown as text

    float fontSize = 40.0f;  // canvas units
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool richText = true;
    float lineSpacing = 1.0f;  // times the font's line height
    std::string font;          // font id; empty for the game's default font

    const std::string& GetText() const { return _text; }
    // Copies into the text's own buffer: no allocation when it fits the capacity already grown.
    void SetText(std::string_view text);
    // Formats straight into the text's buffer (a clock each frame: "{:02}:{:02}").
    template <class... Args>
    void SetTextFormat(fmt::format_string<Args...> format, Args&&... args) {
        _text.clear();
        fmt::format_to(std::back_inserter(_text), format, std::forward<Args>(args)...);
        ++_version;
    }
    // Grows the buffer once so later texts up to this length never allocate.
    void Reserve(std::size_t capacity) { _text.reserve(capacity); }
    // Changes whenever the text changes, so a renderer rebuilds its layout only then.
    std::uint32_t Version() const { return _version; }

    // The runs to draw: parsed markup when richText, else the whole text in the text's colour.
    void BuildRuns(std::vector<TextRun>& out) const;

    Component* CloneInto(GameObject& target) const override;

private:
    std::string _text;
    std::uint32_t _version = 0;
};

}  // namespace engine
