#pragma once
// The fields a record editor shows, as a table: which control shows which
// field of the record slot, in which form, within which limits. An editor is
// such a table per model plus its own rules (see RecordEditor.h); a model
// difference is a row.
//
//     constexpr EditorField kPasswordFields[] = {
//         textField(1201, PARAM_FIELD(PasswordRecord, userName), u"Benutzer"),
//         choiceField(1203, offsetof(PasswordRecord, accessLevel)),
//     };
//
// Numbers typed by a person are checked before anything is stored: a decimal
// comma is a decimal point, an empty field is 0, anything else that is not a
// number is refused with a message that shows the expected form, and a count
// above its group's capacity is refused naming the largest allowed.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace params {

enum class FieldFormat : std::uint8_t {
    Text,       // a fixed text field: the edit takes its capacity less one
    Unsigned,   // u32 "%u"; at most `high` where it is not 0
    TwoDigits,  // u32 "%02u"
    Real,       // f32 with `decimals` places ("%0.3f")
    Choice,     // u32: the position in a list or combo box
    Flag,       // u32 0 / 1: a check box
    Shift,      // u32 hours*100+minutes, "%02u:%02u" ("Verschiebung")
    ClockTime,  // u32 minutes since midnight, "%02u:%02u" (lock times)
};

struct EditorField {
    int control;                 // the control's id
    std::uint32_t offset;        // byte offset in the record slot (in the block for single records)
    FieldFormat format;
    std::uint16_t capacity = 0;  // Text: units including the terminating zero
    std::u16string_view name;    // named in messages ("Passwörter")
    std::uint32_t high = 0;      // Unsigned: the largest allowed (a group's capacity); 0: any
    std::uint8_t decimals = 3;   // Real
    bool hidden = false;         // kept in the record, not shown (HV-5x "Stationsinfo")
};

// Builders for the tables. PARAM_FIELD(Record, field) gives offset and capacity.
#define PARAM_FIELD(REC, FIELD) offsetof(REC, FIELD), static_cast<std::uint16_t>(sizeof(REC::FIELD) / sizeof(char16_t))

constexpr EditorField textField(int control, std::uint32_t offset, std::uint16_t capacity,
                                std::u16string_view name = {}, bool hidden = false) {
    return {control, offset, FieldFormat::Text, capacity, name, 0, 3, hidden};
}
constexpr EditorField unsignedField(int control, std::uint32_t offset, std::u16string_view name,
                                    std::uint32_t high = 0) {
    return {control, offset, FieldFormat::Unsigned, 0, name, high};
}
constexpr EditorField twoDigitField(int control, std::uint32_t offset, std::u16string_view name) {
    return {control, offset, FieldFormat::TwoDigits, 0, name};
}
constexpr EditorField realField(int control, std::uint32_t offset, std::u16string_view name,
                                std::uint8_t decimals = 3) {
    return {control, offset, FieldFormat::Real, 0, name, 0, decimals};
}
constexpr EditorField choiceField(int control, std::uint32_t offset) {
    return {control, offset, FieldFormat::Choice, 0, {}};
}
constexpr EditorField flagField(int control, std::uint32_t offset) { return {control, offset, FieldFormat::Flag, 0, {}}; }
constexpr EditorField shiftField(int control, std::uint32_t offset, std::u16string_view name) {
    return {control, offset, FieldFormat::Shift, 0, name};
}

constexpr EditorField clockTimeField(int control, std::uint32_t offset, std::u16string_view name) {
    return {control, offset, FieldFormat::ClockTime, 0, name};
}

// ---- Conversions of typed text ----

// Digits only (blanks around allowed); empty is 0. Nothing for "7 m", "1,5",
// "-1" or a number above 4294967295.
std::optional<std::uint32_t> parseTypedUnsigned(std::u16string_view typed);

// "Verschiebung": the leading number is hours; a separator (any character
// that is not a digit, within the first six) and digits after it are
// minutes. "07.30" and "7:30" give 730, "7" and "7:" give 7, empty gives 0.
// Nothing for text that is not of this form or minutes above 59.
std::optional<std::uint32_t> parseShift(std::u16string_view typed);
// A time of day "hh:mm" (or "hh.mm", "hh,mm", "hh") as minutes since
// midnight; empty gives 0. The minutes are read as the logger reads them
// (`parseMinutes`): one digit after the separator counts as tens, so "6:5" is
// 06:50. Nothing beyond 23:59 or for text of another form.
std::optional<std::uint32_t> parseTypedClockTime(std::u16string_view typed);

// "07:30" for 730.
std::u16string formatShift(std::uint32_t shift);

// "%0.Nf" of a value, locale-free.
std::u16string formatReal(float value, int decimals);

// The text of a field as the editor shows it (Text, Unsigned, TwoDigits, Real,
// Shift, ClockTime) from the slot.
std::u16string showField(const EditorField& field, const std::byte* slot);

// Why a typed text cannot be stored in the field (German, naming the field and
// the expected form); nothing when it can.
std::optional<std::u16string> checkTyped(const EditorField& field, std::u16string_view typed);

// Stores a typed text that checkTyped passed.
void storeTyped(const EditorField& field, std::byte* slot, std::u16string_view typed);

// The u32 at the field's offset (Choice, Flag and the numbers).
std::uint32_t fieldWord(const EditorField& field, const std::byte* slot);
void setFieldWord(const EditorField& field, std::byte* slot, std::uint32_t value);

}  // namespace params
