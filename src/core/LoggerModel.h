#pragma once
// The two logger lists: the logger type of a station, and the four models the
// parameter workbench knows (index = SettingsRecord::loggerModel).

#include <array>
#include <cstdint>
#include <string_view>

namespace core {

// Logger types of a station, in the order they are offered (the station form's
// combo box sorts them).
inline constexpr std::array<std::u16string_view, 6> kStationLoggerTypes = {
    u"RM-7", u"GW-5x", u"GW-8", u"NQ-3", u"ZB-4", u"HV-5x"};

// Parameter models, by their value in SettingsRecord::loggerModel.
enum class LoggerModel : std::uint32_t { HV5x = 0, GW8 = 1, GW5x = 2, RM7 = 3 };
inline constexpr std::uint32_t kLoggerModelCount = 4;

// Texts of the parameter models as the start panel lists them.
inline constexpr std::array<std::u16string_view, kLoggerModelCount> kLoggerModelTexts = {
    u"HV-5x", u"GW-8-512", u"GW-5x", u"RM-7"};

// Text of a model; empty for a value outside 0..3.
std::u16string_view loggerModelText(std::uint32_t model);

// The station logger type a logger tells in its identification
// "owner/number/name/version...": the version's type text (up to its first
// blank) is "V" and the type without "-" and "x" ("VRM7 3.12" is an RM-7,
// "VGW5 2.41" a GW-5x). Empty when the identification names none of the types.
std::u16string_view stationTypeOfIdentity(std::u16string_view ident);

// Choosing one of these station types ticks "sammeln"; any other unticks it.
bool collectsByDefault(std::u16string_view loggerType);

}  // namespace core
