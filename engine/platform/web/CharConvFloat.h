// Floating-point std::from_chars and std::to_chars for the browser build, whose libc++ (from
// Emscripten 3.1.6) has only the integer ones. Forced into every file of that build (see
// cmake/Web.cmake); the desktop's standard library has its own and never sees this file.
// Reading follows the standard's rules (no leading spaces or '+', `fixed` takes no exponent, the
// value is left alone when the text is no number or out of range); writing gives the fewest
// digits that read back as the same value, as the standard's shortest form does.
#pragma once

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace std {
#if !defined(__cpp_lib_to_chars)
namespace web_charconv {

inline bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

inline const char* SkipDigits(const char* p, const char* last) {
    while (p != last && IsDigit(*p)) ++p;
    return p;
}

// The end of the longest prefix of [first, last) that is a number in the given format.
inline const char* NumberEnd(const char* first, const char* last, chars_format fmt) {
    const char* p = first;
    if (p != last && *p == '-') ++p;
    const char* digits = p;
    p = SkipDigits(p, last);
    bool any = p != digits;
    if (p != last && *p == '.') {
        const char* fraction = p + 1;
        const char* end = SkipDigits(fraction, last);
        if (end != fraction || any) {
            any = true;
            p = end;
        }
    }
    if (!any) return first;
    if (fmt == chars_format::fixed) return p;
    if (p != last && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        if (q != last && (*q == '+' || *q == '-')) ++q;
        const char* end = SkipDigits(q, last);
        if (end != q) return end;
    }
    return fmt == chars_format::scientific ? first : p;
}

template <class T>
from_chars_result Read(const char* first, const char* last, T& value, chars_format fmt) {
    const char* end = NumberEnd(first, last, fmt);
    if (end == first) return {first, errc::invalid_argument};
    const string text(first, end);
    errno = 0;
    char* stop = nullptr;
    const T parsed = sizeof(T) == sizeof(float) ? static_cast<T>(strtof(text.c_str(), &stop))
                                                : static_cast<T>(strtod(text.c_str(), &stop));
    if (errno == ERANGE) return {end, errc::result_out_of_range};
    value = parsed;
    return {first + (stop - text.c_str()), errc()};
}

template <class T>
bool ReadsBack(const char* text, T value) {
    if (sizeof(T) == sizeof(float)) return strtof(text, nullptr) == static_cast<float>(value);
    return strtod(text, nullptr) == static_cast<double>(value);
}

template <class T>
to_chars_result Write(char* first, char* last, T value, chars_format fmt) {
    char buffer[512];
    const int maxDigits = sizeof(T) == sizeof(float) ? 9 : 17;
    const char conversion = fmt == chars_format::fixed        ? 'f'
                            : fmt == chars_format::scientific ? 'e'
                                                              : 'g';
    const char format[] = {'%', '.', '*', conversion, '\0'};
    int length = 0;
    // Fixed counts digits after the point; the others count significant digits (from 1).
    for (int digits = conversion == 'f' ? 0 : 1; digits <= maxDigits + 330; ++digits) {
        length = snprintf(buffer, sizeof buffer, format, digits - (conversion == 'e'),
                          static_cast<double>(value));
        if (length <= 0 || length >= static_cast<int>(sizeof buffer)) break;
        if (ReadsBack(buffer, value)) break;
        if (conversion != 'f' && digits >= maxDigits) break;
    }
    if (length <= 0 || length > last - first) return {last, errc::value_too_large};
    memcpy(first, buffer, static_cast<size_t>(length));
    return {first + length, errc()};
}

}  // namespace web_charconv

inline from_chars_result from_chars(const char* first, const char* last, float& value,
                                    chars_format fmt = chars_format::general) {
    return web_charconv::Read(first, last, value, fmt);
}
inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format fmt = chars_format::general) {
    return web_charconv::Read(first, last, value, fmt);
}
inline to_chars_result to_chars(char* first, char* last, float value, chars_format fmt) {
    return web_charconv::Write(first, last, value, fmt);
}
inline to_chars_result to_chars(char* first, char* last, double value, chars_format fmt) {
    return web_charconv::Write(first, last, value, fmt);
}
inline to_chars_result to_chars(char* first, char* last, float value) {
    return web_charconv::Write(first, last, value, chars_format::general);
}
inline to_chars_result to_chars(char* first, char* last, double value) {
    return web_charconv::Write(first, last, value, chars_format::general);
}
#endif
}  // namespace std
