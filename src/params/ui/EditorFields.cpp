#include "params/ui/EditorFields.h"

#include <charconv>
#include <cstring>

#include "params/protocol/ParamTime.h"
#include "params/protocol/WireFormat.h"
#include "platform/sys/LocalText.h"
#include "platform/sys/TypedNumber.h"

namespace params {
namespace {

std::u16string_view trimmed(std::u16string_view s) {
    while (!s.empty() && s.front() == u' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == u' ') s.remove_suffix(1);
    return s;
}

bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Digits only, no blanks; nothing when empty or too large.
std::optional<std::uint32_t> digits(std::u16string_view s) {
    if (s.empty()) return std::nullopt;
    std::uint64_t value = 0;
    for (char16_t c : s) {
        if (!isDigit(c)) return std::nullopt;
        value = value * 10 + static_cast<std::uint32_t>(c - u'0');
        if (value > 0xFFFFFFFFu) return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

std::u16string label(const EditorField& f) { return f.name.empty() ? u"Eingabe" : std::u16string(f.name); }

float readFloat(const std::byte* slot, std::uint32_t offset) {
    float v;
    std::memcpy(&v, slot + offset, sizeof v);
    return v;
}

char16_t* textAt(std::byte* slot, std::uint32_t offset) { return reinterpret_cast<char16_t*>(slot + offset); }
const char16_t* textAt(const std::byte* slot, std::uint32_t offset) {
    return reinterpret_cast<const char16_t*>(slot + offset);
}

}  // namespace

std::optional<std::uint32_t> parseTypedUnsigned(std::u16string_view typed) {
    typed = trimmed(typed);
    if (typed.empty()) return 0u;
    return digits(typed);
}

std::optional<std::uint32_t> parseShift(std::u16string_view typed) {
    typed = trimmed(typed);
    if (typed.empty()) return 0u;
    std::size_t sep = 0;
    while (sep < typed.size() && isDigit(typed[sep])) ++sep;
    const auto hours = digits(typed.substr(0, sep));
    if (!hours) return std::nullopt;
    if (sep == typed.size()) return hours;
    if (sep >= 6) return std::nullopt;  // the separator stands within the first six characters
    const std::u16string_view rest = typed.substr(sep + 1);
    if (rest.empty()) return hours;  // "7:" is seven hours
    const auto minutes = digits(rest);
    if (!minutes || *minutes > 59 || *hours > 42949671u) return std::nullopt;
    return *hours * 100 + *minutes;
}

std::optional<std::uint32_t> parseTypedClockTime(std::u16string_view typed) {
    typed = trimmed(typed);
    if (typed.empty()) return 0u;
    std::size_t i = 0;
    while (i < typed.size() && isDigit(typed[i])) ++i;
    if (i == 0 || i > 2) return std::nullopt;
    const std::uint32_t hours = parseU32(typed.substr(0, i));
    std::u16string rest(typed.substr(i));
    if (!rest.empty()) {
        if (rest[0] != u':' && rest[0] != u'.' && rest[0] != u',') return std::nullopt;
        if (rest.size() > 3) return std::nullopt;  // at most two digits of minutes
        for (std::size_t k = 1; k < rest.size(); ++k)
            if (!isDigit(rest[k])) return std::nullopt;
        rest[0] = u':';
    }
    // The minutes as the logger reads them: one digit after the separator is tens.
    const std::uint32_t minutes = rest.empty() ? 0 : parseMinutes(u"0" + rest);
    if (hours > 23 || minutes > 59) return std::nullopt;
    return hours * 60 + minutes;
}

std::u16string formatShift(std::uint32_t shift) { return formatTimerShift(shift); }

std::u16string formatReal(float value, int decimals) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, static_cast<double>(value), std::chars_format::fixed,
                                 decimals < 0 ? 0 : decimals > 6 ? 6 : decimals);
    return sys::fromBytes(std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)));
}

std::uint32_t fieldWord(const EditorField& field, const std::byte* slot) {
    std::uint32_t v;
    std::memcpy(&v, slot + field.offset, sizeof v);
    return v;
}

void setFieldWord(const EditorField& field, std::byte* slot, std::uint32_t value) {
    std::memcpy(slot + field.offset, &value, sizeof value);
}

std::u16string showField(const EditorField& field, const std::byte* slot) {
    switch (field.format) {
        case FieldFormat::Text: return sys::readField(textAt(slot, field.offset), field.capacity);
        case FieldFormat::Unsigned: return formatU32(fieldWord(field, slot));
        case FieldFormat::TwoDigits: {
            const std::uint32_t v = fieldWord(field, slot);
            return (v < 10 ? u"0" : u"") + formatU32(v);
        }
        case FieldFormat::Real: return formatReal(readFloat(slot, field.offset), field.decimals);
        case FieldFormat::Shift: return formatShift(fieldWord(field, slot));
        case FieldFormat::ClockTime: return formatClockTime(fieldWord(field, slot));
        case FieldFormat::Choice:
        case FieldFormat::Flag: return formatU32(fieldWord(field, slot));
    }
    return {};
}

std::optional<std::u16string> checkTyped(const EditorField& field, std::u16string_view typed) {
    switch (field.format) {
        case FieldFormat::Unsigned:
        case FieldFormat::TwoDigits: {
            const auto v = parseTypedUnsigned(typed);
            if (!v) return label(field) + u": bitte eine ganze Zahl ohne Einheit eingeben, z. B. 12!";
            if (field.high != 0 && *v > field.high)
                return label(field) + u": h\u00F6chstens " + formatU32(field.high) + u" m\u00F6glich!";
            return std::nullopt;
        }
        case FieldFormat::Real: {
            typed = trimmed(typed);
            if (typed.empty() || sys::parseTypedDecimal(typed)) return std::nullopt;
            return label(field) + u": " + std::u16string(sys::kNotANumberText);
        }
        case FieldFormat::Shift:
            if (parseShift(typed)) return std::nullopt;
            return label(field) + u": bitte Stunden und Minuten als hh:mm eingeben, z. B. 07:30!";
        case FieldFormat::ClockTime:
            if (parseTypedClockTime(typed)) return std::nullopt;
            return label(field) + u": bitte eine Uhrzeit von 00:00 bis 23:59 als hh:mm eingeben, z. B. 07:30!";
        case FieldFormat::Text:
            if (field.capacity > 1 && typed.size() > field.capacity - 1u)
                return label(field) + u": h\u00F6chstens " + formatU32(field.capacity - 1u) + u" Zeichen m\u00F6glich!";
            return std::nullopt;
        case FieldFormat::Choice:
        case FieldFormat::Flag: return std::nullopt;
    }
    return std::nullopt;
}

void storeTyped(const EditorField& field, std::byte* slot, std::u16string_view typed) {
    switch (field.format) {
        case FieldFormat::Text: sys::writeField(textAt(slot, field.offset), field.capacity, typed); return;
        case FieldFormat::Unsigned:
        case FieldFormat::TwoDigits: setFieldWord(field, slot, parseTypedUnsigned(typed).value_or(0)); return;
        case FieldFormat::Real: {
            typed = trimmed(typed);
            const float v = typed.empty() ? 0.0f : static_cast<float>(sys::parseTypedDecimal(typed).value_or(0));
            std::memcpy(slot + field.offset, &v, sizeof v);
            return;
        }
        case FieldFormat::Shift: setFieldWord(field, slot, parseShift(typed).value_or(0)); return;
        case FieldFormat::ClockTime: setFieldWord(field, slot, parseTypedClockTime(typed).value_or(0)); return;
        case FieldFormat::Choice:
        case FieldFormat::Flag: return;  // not typed
    }
}

}  // namespace params
