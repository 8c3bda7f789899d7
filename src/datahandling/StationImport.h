#pragma once
// Station import: a station list prepared on the PC (text, one station a line,
// lines ended by CR, CR LF or LF, fields separated by TAB; UTF-8 when the bytes
// are valid UTF-8, else the PC program's single-byte code page) whose stations
// the user confirms one by one are appended to the station directory.
//
// Fields: 0 owner, 1 number, 3 name, 4 logger type of the PC program, 5 phone,
// 7 login user, 8 password; each is cut to its field. A line without owner or
// number is skipped. Type "Varimet" (any case) is taken as an RM-7; any other
// type is imported once the user confirms it, with that logger type when it
// names one of ours ("GW-8"), else with an empty one.
//
// A station whose owner and number the directory already holds is not appended
// again (look-ups would only ever find the first): the user is told and the
// import goes on. The directory is written once at the end (temporary file and
// rename), a cancelled import keeping what was confirmed before. A file above
// kMaxImportBytes, or one that is no regular file, is not read.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/AppContext.h"
#include "core/AppPaths.h"
#include "core/StationEntry.h"
#include "platform/sys/LocalText.h"
#include "platform/ui/Dialog.h"

namespace datahandling {

// A station of the import file and the logger type text it names.
struct ImportLine {
    core::StationEntry entry;  // owner, number, name, phone, user, password, default paths
    sys::LocalText typeText;   // field 4, up to 35 characters
};

// A station list of 40000 stations; anything larger is no list of ours.
inline constexpr std::size_t kMaxImportBytes = 4u * 1024 * 1024;

// The stations of an import file (lines without owner or number left out);
// nullopt when the bytes are no station list (NUL bytes, or no TAB anywhere).
std::optional<std::vector<ImportLine>> parseImportFile(std::string_view bytes);

// The logger type text of the PC program that stands for an RM-7.
bool isVarimet(std::u16string_view typeText);
// A type the user confirmed: one of the station logger types ("GW-8", any case)
// is taken as that type, so the station is queried at its line speed; any other
// text gives an empty logger type.
std::u16string_view confirmedLoggerType(std::u16string_view typeText);

enum class ImportAnswer { Yes, No, Cancel };

// The questions an import asks, and what it tells.
struct ImportDialogue {
    // "Station %s %s %s importieren?"
    std::function<ImportAnswer(const ImportLine&)> askStation;
    // "Soll Typ %s (%s %s %s)wirklich importiert werden?" for a type other than Varimet.
    std::function<ImportAnswer(const ImportLine&)> askType;
    // The station is in the directory already.
    std::function<void(const ImportLine&)> duplicate;
};

enum class ImportStatus {
    Done,
    Cancelled,        // the user cancelled; stations appended before stay
    Unreadable,       // the import file cannot be read (`error` says why): nothing changed
    NotAStationList,  // the file is no text of TAB-separated fields: nothing changed
    DirectoryFailed,  // the directory could not be read or written (`error` says why)
};

struct ImportResult {
    ImportStatus status = ImportStatus::Done;
    std::size_t imported = 0;
    std::size_t duplicates = 0;
    std::string error;  // German, for Unreadable and DirectoryFailed
};

ImportResult importStationFile(const core::AppPaths& paths, const std::filesystem::path& file,
                               const ImportDialogue& dialogue);

// Texts of the import.
sys::LocalText importStationQuestion(const ImportLine& line);
sys::LocalText importTypeQuestion(const ImportLine& line);
sys::LocalText importDuplicateText(const ImportLine& line);
inline constexpr std::u16string_view kImportDone = u"Import beendet!";
inline constexpr std::u16string_view kImportCancelled = u"Import Abgebrochen";
inline constexpr std::u16string_view kNotAStationList =
    u"Die Datei ist keine Stationsliste (Text mit Feldern zwischen Tabulatoren)!";

// The menu command "Stations-Import...": asks for the file, then each station
// in message boxes owned by `owner`. False only when the user cancelled.
bool importStations(core::AppContext& ctx, ui::Dialog& owner);

}  // namespace datahandling
