#pragma once
// Decimal numbers typed by a person. A German user writes "1,25", others
// "1.25": either mark is the decimal separator. Every field that takes a
// decimal number from the keyboard or a keypad reads it here, and refuses
// what is not a number with kNotANumberText.

#include <optional>
#include <string_view>

namespace sys {

// Blanks around the number are allowed, and one sign in front; then digits
// with at most one decimal mark ("," or "."), at least one digit in all.
// Nothing for anything else: "1..5", "1,2.5" (thousands marks are not
// guessed at), "-", "abc", "1e5", "inf", "".
std::optional<double> parseTypedDecimal(std::u16string_view typed);

inline constexpr std::u16string_view kNotANumberText =
    u"Der Wert ist keine Zahl: bitte z. B. 1,25 oder 1.25 eingeben!";

}  // namespace sys
