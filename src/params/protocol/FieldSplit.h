#pragma once
// Splitting the fields of an answer line: the part after the line's prefix is
// cut at "/" into a table of 34 fields of up to 49 characters.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace params {

struct FieldSplit {
    static constexpr std::size_t kFields = 34;
    static constexpr std::size_t kFieldLength = 50;  // a field holds up to 49 characters

    std::array<std::u16string, kFields> field;

    std::u16string_view operator[](std::size_t i) const {
        return i < kFields ? std::u16string_view(field[i]) : std::u16string_view();
    }
};

// Fills `out` from `text`: each field takes characters up to and including the
// separator, or until `maxLength` characters are taken, or the text ends; the
// separator, or the last character of a field stopped at `maxLength`, is then
// dropped (that character is lost and the rest becomes the next field). Line
// feeds are skipped; fields after the last one stay empty. Returns the number
// of characters consumed.
std::size_t splitFields(std::u16string_view text, char16_t separator, std::size_t maxLength,
                        FieldSplit& out);

// The usual call: "/" and fields of up to 49 characters.
FieldSplit splitFields(std::u16string_view text);

}  // namespace params
