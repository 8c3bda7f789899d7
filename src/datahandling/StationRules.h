#pragma once
// What a station must have to go into the directory, the same for the station
// form (editor and the quick query's registration) and stavrix-cli: a data
// owner, a number, both without "/" (the logger's identity "owner/number" would
// no longer match), an identity no other station has, and for a new station a
// name (an entry without one is dropped when the list is saved).

#include <string_view>

#include "core/StationEntry.h"
#include "platform/sys/LocalText.h"

namespace datahandling {

enum class StationChange {
    New,   // a station about to be added
    Edit,  // a station of the list changed; an empty number or name blanks it away
};

// Why the entry cannot be taken as it is (a German message), or empty.
// `takenByAnother`: another station of the directory has its owner and number.
sys::LocalText stationProblem(const core::StationEntry& entry, StationChange change, bool takenByAnother);

}  // namespace datahandling
