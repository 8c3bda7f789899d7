#pragma once
// The station directory file: StationEntry records back to back, in list order,
// no header and no count. Also the station lists the dialogs show (sorted by a
// text built from the sort key), the current station's reload, default file
// names, and the migration of the older directory without channel tables.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/AppPaths.h"
#include "core/StationEntry.h"
#include "platform/sys/LocalText.h"

namespace datahandling {

// ---- the file

// Every complete record of a directory image; a short tail is ignored.
std::vector<core::StationEntry> parseStationRecords(std::string_view bytes);

enum class DirectoryOpen {
    ReadOnly,         // a missing directory is an error
    CreateIfMissing,  // the station editor: a missing directory is created empty
};

// The records of the directory; nullopt when it does not exist (ReadOnly) or
// cannot be read.
std::optional<std::vector<core::StationEntry>> readStationDirectory(const core::AppPaths& paths,
                                                              DirectoryOpen open = DirectoryOpen::ReadOnly);

// Replaces the directory through a temporary file and a rename: a crash or a full
// disk leaves the old list. On failure `error` holds a German message.
bool writeStationDirectory(const core::AppPaths& paths, const std::vector<core::StationEntry>& entries,
                           std::string* error = nullptr);

// ---- identity and default paths

// Identity is (owner, number), compared as exact texts.
bool isStation(const core::StationEntry& entry, std::u16string_view owner, std::u16string_view number);
bool sameStation(const core::StationEntry& a, const core::StationEntry& b);
std::optional<std::size_t> findStation(const std::vector<core::StationEntry>& entries, std::u16string_view owner,
                                       std::u16string_view number);

// Sets rawDataPath "SVData\OWNER-NUMBER.rdt" and momentaryPath
// "SVData\MomData\OWNER-NUMBER.svm" (stored form, from the root), with owner and
// number made safe for a file name.
void defaultStationPaths(core::StationEntry& entry);

// True when rawDataPath is shorter than 3 characters: such an entry gets the
// default paths before it is used or saved.
bool lacksPaths(const core::StationEntry& entry);

// ---- lists shown to the user

// The line of a station: "number owner name" with sort key 0 ("Nummer"),
// "name owner number" with sort key 1 ("Name").
sys::LocalText stationListText(const core::StationEntry& entry, std::uint32_t stationFlag);

// Order of the sorted lists: alphabetical, ignoring case; equal texts by code.
int compareListText(std::u16string_view a, std::u16string_view b);

struct StationListItem {
    sys::LocalText text;
    core::StationEntry entry;
};
using StationList = std::vector<StationListItem>;

// Adds the entry at its sorted place (after equal texts); returns its index.
std::size_t insertStationItem(StationList& list, const core::StationEntry& entry, std::uint32_t stationFlag);
// Replaces the item's entry and moves it to the place its new text sorts to;
// returns the new index.
std::size_t replaceStationItem(StationList& list, std::size_t index, const core::StationEntry& entry,
                               std::uint32_t stationFlag);
// Removes an item; returns the index to select afterwards (the line before the
// removed one, or the first), or nullopt when the list is now empty.
std::optional<std::size_t> removeStationItem(StationList& list, std::size_t index);
// Rebuilds every text for a new sort key and sorts again.
void resortStationList(StationList& list, std::uint32_t stationFlag);

// The directory as a sorted list; nullopt when it cannot be opened.
std::optional<StationList> loadStationList(const core::AppPaths& paths, std::uint32_t stationFlag,
                                           DirectoryOpen open = DirectoryOpen::ReadOnly);

enum class SaveFilter {
    All,
    // The station editor: entries without number or name are dropped.
    OnlyComplete,
};

// Writes the list in list order; entries without paths get the default ones.
bool saveStationList(const core::AppPaths& paths, const StationList& list, SaveFilter filter = SaveFilter::All,
                     std::string* error = nullptr);

// ---- the current station

enum class ReloadResult { Found, NotFound, NoDirectory };

// Copies the directory's record of the station (owner, number of `current`)
// into `current`. NoDirectory: the directory cannot be opened (message 40019).
ReloadResult reloadCurrentStation(const core::AppPaths& paths, core::StationEntry& current);

// Writes `entry` into the directory: over the record of the same station, or
// appended when there is none (a missing directory is created).
bool storeStation(const core::AppPaths& paths, const core::StationEntry& entry, std::string* error = nullptr);

// ---- the older directory

struct MigrationResult {
    bool legacyFound = false;  // there was an old directory to migrate
    bool ok = true;            // false: `error` says what went wrong

    std::size_t records = 0;   // complete records converted
    std::string error;
};

// Converts "Settings/Solvadin.DIR" (872-byte records without channel tables)
// into a new "Settings/Pellarin.DIR": each complete record followed by 2880 zero
// bytes, a partial tail dropped. The old file is deleted only once the new one
// is safely written; if the new one cannot be written, nothing changes.
MigrationResult migrateLegacyDirectory(const core::AppPaths& paths);

}  // namespace datahandling
