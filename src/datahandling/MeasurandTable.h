#pragma once
// Measurand code (0..34) of a logger channel to its display name and unit.
// Units keep their trailing blanks: report and list columns are aligned by them.

#include <string_view>

namespace datahandling {

inline constexpr int kMeasurandCount = 35;
// Field widths of the texts in the records that copy them (wide characters,
// terminator included).
inline constexpr int kMeasurandNameField = 25;
inline constexpr int kMeasurandUnitField = 9;

// Codes 1 and 2 are level measurands (dip-depth option of the control measurement;
// code 2 adds the level offset of the raw data header).
inline constexpr int kMeasurandLevelM = 1;
inline constexpr int kMeasurandLevelMuM = 2;

// The table is built at compile time; start-up has nothing left to fill in.
inline void buildMeasurandTable() {}

// Local text of the entry. A code outside 0..34 (a logger may send any number)
// has no entry and yields an empty text; it is never looked up in the table.
std::u16string_view measurandName(int code);
std::u16string_view measurandUnit(int code);

}  // namespace datahandling
