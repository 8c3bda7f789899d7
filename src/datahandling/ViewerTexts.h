#pragma once
// Message texts of the raw data viewers and the export (local text).

#include <string_view>

namespace datahandling {

inline constexpr std::u16string_view kNoDataText = u"Keine Daten vorhanden!";
inline constexpr std::u16string_view kFileDefectText = u"Datenfile defekt!";
inline constexpr std::u16string_view kGraphFileDefectText = u"Datenfile 1 defekt!";
inline constexpr std::u16string_view kNoMemoryText = u"Zuwenig  Speicher!";
inline constexpr std::u16string_view kNotAllShownText = u"Es k\u00f6nnen nicht alle Daten angezeigt werden!";
inline constexpr std::u16string_view kNoChannelDataText = u"Keine Daten auf diesem Messkanal vorhanden!";
inline constexpr std::u16string_view kFirstChannelText = u"1. Messkanal!";
inline constexpr std::u16string_view kLastChannelText = u"Letzter Messkanal!";
inline constexpr std::u16string_view kInfoCaption = u"Info";
inline constexpr std::u16string_view kValueLineCaption = u"Wertzeile";

}  // namespace datahandling
