// UTF-8 decoding that never reads past the string and never stops on bad bytes.
#include "engine/render/text/Utf8.h"

namespace engine::text {
namespace {

bool IsContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

}  // namespace

// Every call made before the end moves pos on by at least one byte, which is what lets the loop in
// TextLayouter::Decode finish. A 0 can also be a real NUL byte, so test pos for the end.
char32_t NextCodepoint(std::string_view text, std::size_t& pos) {
    if (pos >= text.size()) {
        pos = text.size();
        return 0;
    }
    const auto lead = static_cast<unsigned char>(text[pos]);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    int length = 0;
    char32_t value = 0;
    char32_t smallest = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        value = lead & 0x1F;
        smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        value = lead & 0x0F;
        smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        value = lead & 0x07;
        smallest = 0x10000;
    } else {
        ++pos;
        return ReplacementCharacter;
    }
    if (pos + static_cast<std::size_t>(length) > text.size()) {
        ++pos;
        return ReplacementCharacter;
    }
    for (int i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[pos + static_cast<std::size_t>(i)]);
        if (!IsContinuation(byte)) {
            // Only the lead is skipped, so the byte that broke the sequence is read afresh: E3 41
            // gives a replacement, then "A".
            ++pos;
            return ReplacementCharacter;
        }
        // Six bits join per byte: ED 95 9C goes 0xD, 0x355, 0xD55C.
        value = (value << 6) | (byte & 0x3F);
    }
    // Rejects overlong forms, such as C0 80 (0, below 0x80), and surrogates.
    if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        ++pos;
        return ReplacementCharacter;
    }
    pos += static_cast<std::size_t>(length);
    return value;
}

}  // namespace engine::text
