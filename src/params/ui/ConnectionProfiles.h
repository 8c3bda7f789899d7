#pragma once
// Modem and service-centre profiles of the connection editor. A profile is a
// small text file in "Settings/Logger-Modem" or "Settings/SMS-Center"; its six
// lines are held laid out like a ConnectionRecord (line 1 the name at
// `modemName`, line 2 at `modemLine2`, lines 3 to 6 at `modemLine3`..6), so
// choosing a modem copies the lines over the record's profile lines as they are.
//
//     auto modems = readProfiles(paths.modemProfileFolder);
//     if (auto at = findModemByName(modems, sys::readField(rec.modemName))) ...
//     applyModemProfile(rec, modems[*at]);

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/AppPaths.h"
#include "params/protocol/LoggerParams.h"

namespace params {

struct Profile {
    std::filesystem::path file;
    ConnectionRecord lines{};  // only the six profile lines are used

    std::u16string name() const;   // line 1
    std::u16string line2() const;  // the service centre a record names
};

// The six lines of a profile file's bytes (one character per byte): a line ends
// with CR (an LF right after it is skipped) or with a lone LF; from ";" to the
// end of its line is a comment, the line end included, so text before a ";"
// runs on into the next line. Further lines are ignored, missing ones empty,
// and reading stops when a line reaches 255 characters.
std::vector<std::u16string> profileLines(std::string_view bytes);

// The lines cut to the widths of the record's profile fields.
ConnectionRecord profileCopy(const std::vector<std::u16string>& lines);

// Every regular file of the folder as a profile, sorted by name (then by file
// name); a file that cannot be read is skipped, a missing folder gives none.
std::vector<Profile> readProfiles(const std::filesystem::path& folder);

// The modem entry for a record's `modemName`: the first entry whose name begins
// with it (ignoring case), searched from the second entry to the end and then
// the first. An empty name chooses none.
std::optional<std::size_t> findModemByName(const std::vector<Profile>& modems, std::u16string_view modemName);

// The service-centre entry whose line 2 equals `centre` exactly; with several,
// the last in list order. An empty text chooses none.
std::optional<std::size_t> findCentreByLine2(const std::vector<Profile>& centres, std::u16string_view centre);

// The profile's six lines into the record's profile lines.
void applyModemProfile(ConnectionRecord& record, const Profile& modem);

// The example profiles as lists, as they would be read from their files.
std::vector<Profile> exampleModems();
std::vector<Profile> exampleCentres();

// Two modem and two service-centre profiles, written where the folders have no
// file yet (the demo's lists are never empty). False if one could not be written.
bool writeExampleProfiles(const core::AppPaths& paths);

}  // namespace params
