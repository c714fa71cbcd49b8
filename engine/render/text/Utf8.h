// Reading UTF-8 text one code point at a time, as the text layout walks interface strings.
#pragma once

#include <cstddef>
#include <string_view>

namespace engine::text {

inline constexpr char32_t ReplacementCharacter = 0xFFFD;

// The code point starting at pos, moving pos past it. A malformed or cut-off sequence, an
// overlong form, a surrogate or a value past U+10FFFF gives U+FFFD and moves one byte on.
// At or past the end it returns 0 and leaves pos at the end.
char32_t NextCodepoint(std::string_view text, std::size_t& pos);

}  // namespace engine::text
