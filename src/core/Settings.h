#pragma once
// Loading, defaults and saving of the settings record.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/AppPaths.h"
#include "core/SettingsRecord.h"

namespace core {

inline constexpr std::array<std::uint32_t, 30> kDefaultLineColours = {
    0x000000, 0xFF0000, 0xFF0000, 0x0000FF, 0x000000, 0x000000, 0x00FF00, 0x000000,
    0x000000, 0x000000, 0x000000, 0x008080, 0x000000, 0x000000, 0x000000, 0x000000,
    0x000000, 0x000000, 0x000000, 0x000000, 0x000000, 0x000000, 0x000000, 0x000000,
    0x000000, 0x000000, 0x000000, 0x000000, 0x000000, 0x000000};

// queryKind values in combo-box order.
inline constexpr std::array<std::u16string_view, 9> kQueryKindTexts = {
    u"Nur Momentan", u"2 h", u"6 h", u"12h", u"24h", u"48h",
    u"seit letzter Abfrage (Logger)", u"seit letzter Abfrage (Pocket)", u"Zeitpunkt fragen"};

inline constexpr std::uint32_t kDefaultQueryKind = 6;
// Seconds the dialling of a modem call may take (settings dialog, command line).
inline constexpr std::uint32_t kDialWaitMin = 1, kDialWaitMax = 3600;

// Reads up to one record from the settings file into `record`, creating an empty
// file if there is none. If fewer than 4068 bytes arrive (missing, short or
// unreadable file) the defaults are applied over what was read and the password
// is cleared. Index fields out of their range are reset to their defaults so no
// later look-up runs outside its table. Returns true if a whole record was read.
bool loadSettings(const AppPaths& paths, SettingsRecord& record);

// Sets the fields that have defaults; every other field keeps its value.
void defaultSettings(SettingsRecord& record);

// Writes the whole record through a temporary file and a rename. On failure the
// old file is left as it was and `error` holds a German message.
bool saveSettings(const AppPaths& paths, const SettingsRecord& record, std::string* error = nullptr);

}  // namespace core
