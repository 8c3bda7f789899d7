#pragma once
// The GW-8 requests of the station data dialog: information ("Send/Info"),
// daily statistics ("Send/Stat/K") and the periodic stream ("Send/PM/<s>").
// Their answer files, the periodic value line split into the six groups of the
// value panel, the name proposed when periodic data are saved, and the save.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/StationEntry.h"
#include "platform/sys/LocalText.h"

namespace query {

// queryState of combo 1039.
inline constexpr std::uint32_t kQueryMomentary = 0;
inline constexpr std::uint32_t kQueryInfo = 1;
inline constexpr std::uint32_t kQueryStatistics = 2;
inline constexpr std::uint32_t kQueryPeriodic = 3;

// The answer file of a GW-8 request (queryState 1..3) as records store paths:
// "SVData\InfoData\OWNER-NUMBER.svi", "SVData\StatData\...svs",
// "SVData\PeriData\...svp"; empty for any other state.
sys::LocalText gw8StoredPath(const core::StationEntry& station, std::uint32_t queryState);

// A periodic value line split into its fields: TAB or CR end a field, LF is
// skipped, at most 34 fields, a field keeps 49 characters (a 50th is dropped and
// the next field begins after it), only the first 100 characters count.
std::vector<sys::LocalText> splitPeriodicLine(std::u16string_view line);

// One group of the value panel: the measurand's name (1040 + g) and "value unit"
// (1033 + g).
struct PanelGroup {
    bool shown = false;
    sys::LocalText name;
    sys::LocalText value;
};
inline constexpr int kPanelGroups = 6;
// Group g takes field 2 + 3g (measurand code) and field 4 + 3g (value text);
// group 0 is always shown, group g >= 1 only when the line has 3g + 3 fields.
std::array<PanelGroup, kPanelGroups> panelGroups(std::u16string_view line);

// How long the periodic stream may stay quiet between two lines before it counts
// as ended: two intervals and the 30 s of any silent logger (a line that has
// begun is given those 30 s only, see comm::SilenceWatch).
std::int64_t periodicSilenceMs(std::uint32_t intervalSeconds);

// Name proposed when periodic data are saved: "owner-number-name mark", made
// safe for a file name.
sys::LocalText periodicSaveName(const core::StationEntry& station, std::uint32_t minuteMark);

// Writes a copy of the periodic file `from` as the new file `to` (a temporary
// file renamed over it, so an older, longer file leaves nothing behind). False
// with a German message in `error`.
bool savePeriodicCopy(const std::filesystem::path& from, const std::filesystem::path& to, std::string* error);

}  // namespace query
