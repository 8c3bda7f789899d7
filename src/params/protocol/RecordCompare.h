#pragma once
// Comparing one record of two parameter blocks field by field, as the logger
// sees them: what was sent (or stored) against what the logger answered. Used
// by the check after a write and the second look after a read; differences are
// named in German with record and field ("Messkanal 4, Kommastellen: 0 statt 2").

#include <cstdint>
#include <string>
#include <vector>

#include "params/protocol/ModelParams.h"

namespace params {

struct FieldDifference {
    std::u16string record;    // "Messkanal 4"
    std::u16string field;     // "Kommastellen"
    std::u16string expected;  // as sent, in wire form
    std::u16string actual;    // as the logger holds it
    // "Messkanal 4, Kommastellen: 0 statt 2"
    std::u16string text() const;
};

// Which fields count: those the model both sends and reads (after a write), or
// those it reads (after a read).
enum class CompareFields { SentAndRead, Read };

// The differences in record `kind`, slot `slot` between `expected` and
// `actual` (both blocks of the same model).
std::vector<FieldDifference> compareRecords(const ModelParams& expected, const ModelParams& actual, Kind kind,
                                            std::uint32_t slot, CompareFields which = CompareFields::SentAndRead);

// "Messkanal 4", "Logger", "Verbindung 1": the record as the user knows it.
std::u16string recordLabel(Model model, Kind kind, std::uint32_t slot);
// The plural for notes ("Grenzwerte", "Alarmkanäle").
std::u16string recordPlural(Kind kind);

}  // namespace params
