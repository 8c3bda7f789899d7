#pragma once
// Numbers and texts of parameter lines. Every conversion is independent of the
// C locale, so a German locale never turns a decimal point into a comma.

#include <cstdint>
#include <string>
#include <string_view>

namespace params {

// Decimal conversion that stops at the first non-digit: leading blanks and one
// sign are accepted, an empty or non-numeric text gives 0, a value too large
// for 32 bits gives 4294967295, a negative one wraps around as in C.
std::uint32_t parseU32(std::u16string_view text);
// Decimal conversion of a real number, rounded to single precision; an empty or
// non-numeric text gives 0.
float parseF32(std::u16string_view text);

std::u16string formatU32(std::uint32_t value);  // "%u"
std::u16string formatF32(float value);          // "%0.3f"
std::u16string formatG(float value);            // "%g"

// A text as it may stand in a line: "/" would split a field in two and a
// control character would end or break the line, so "/" becomes "-" (unless
// the text is meant to carry several fields) and control characters become
// blanks.
std::u16string wireText(std::u16string_view text, bool keepSlashes = false);

// ASCII text in local units (for building lines from narrow literals).
std::u16string widen(std::string_view ascii);

}  // namespace params
