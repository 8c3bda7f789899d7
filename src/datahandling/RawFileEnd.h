#pragma once
// Whether a raw data file was cut off: its last block, begun by an SOH, is closed
// by neither ETX nor EOT before the file ends, as when a transfer broke off
// mid-line or between two lines. The file is read backwards from its end, to the
// last of these bytes: they occur nowhere else in a raw data file.

#include <string>

namespace datahandling {

inline constexpr char16_t kEndsInsideBlockText[] =
    u"Datenfile endet mitten in einem Block: die Daten sind unvollst\u00E4ndig.";

// False too for a file that cannot be read or holds no SOH (told otherwise).
bool endsInsideBlock(const std::string& path);

}  // namespace datahandling
