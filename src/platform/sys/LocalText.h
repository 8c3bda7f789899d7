#pragma once
// Local text: the system holds characters as Windows-1252 codes, one code per
// 16-bit unit, exactly as the records store them. Bytes to and from a logger are
// std::string of raw bytes (see core/Charset.h). Conversion to Unicode
// happens only where text meets the toolkit or the terminal.

#include <cstddef>
#include <string>
#include <string_view>

namespace sys {

using LocalText = std::u16string;

// Local text to UTF-8 for display. Codes without a Windows-1252 character
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) and codes above 0xFF become "?".
std::string toUtf8(std::u16string_view local);

// UTF-8 to local text. Characters Windows-1252 cannot hold become "?";
// malformed UTF-8 sequences become "?" too.
LocalText fromUtf8(std::string_view utf8);

// ASCII/Latin text written in the source as a char16_t literal is already local
// text; this converts a plain byte string (each byte one code) to local text.
LocalText fromBytes(std::string_view bytes);
// Local text to bytes: the low byte of each code (how single-byte files are written).
std::string toBytes(std::u16string_view local);

// Fixed text fields of the records: a char16_t array holding a NUL-terminated text.
// Reading stops at the first NUL or at the end of the field.
inline LocalText readField(const char16_t* field, std::size_t capacity) {
    std::size_t n = 0;
    while (n < capacity && field[n] != 0) ++n;
    return LocalText(field, n);
}
template <std::size_t N>
LocalText readField(const char16_t (&field)[N]) { return readField(field, N); }

// Writing truncates to capacity - 1 units and always terminates; the rest of the
// field is cleared so no stale text survives behind the terminator.
inline void writeField(char16_t* field, std::size_t capacity, std::u16string_view text) {
    if (capacity == 0) return;
    std::size_t n = text.size() < capacity - 1 ? text.size() : capacity - 1;
    for (std::size_t i = 0; i < n; ++i) field[i] = text[i];
    for (std::size_t i = n; i < capacity; ++i) field[i] = 0;
}
template <std::size_t N>
void writeField(char16_t (&field)[N], std::u16string_view text) { writeField(field, N, text); }

}  // namespace sys
