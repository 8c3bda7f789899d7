#pragma once
// The export table: a raw data file turned into a TAB-separated single-byte text
// file with "\r\n" line ends, for the PC evaluation program.
//
//   header      "SOH", type code, owner TAB number TAB station name,
//               "von <start>\tbis <end>"
//   channel     "K\t%2d\t<measurand>\t<sensor>\t<unit>\t<value kind>\t%.3f\t%.3f\t<name>"
//   STX         the units line, then "STX"
//   data        marker TAB "dd.mm.yyyy hh:mm" TAB, then every value followed by a TAB
//   ETX / EOT   "ETX" / "EOT"
//   other       first character TAB date of positions 1-3 TAB rest of the line
//
// Texts from the logger (station and channel names, the rest of other lines) are
// converted from the logger's character set; the file holds Windows-1252.
//
// The units line is a row of the table like the others: a TAB, then for every
// channel below the channel count a TAB and the channel's unit (trailing blanks
// left out), so each unit stands in the column of that channel's values. It does
// not depend on which channels a viewer shows.
//
// An incomplete header writes its "SOH" lines with empty fields (the block still
// begins there); lines holding nothing but their terminator are left out.
//
// The output is written to a temporary file beside the target and renamed over it
// only when everything was written: a failed export, a raw file without SOH too,
// leaves an existing file as it was.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/sys/LocalText.h"

namespace datahandling {

enum class ExportStatus {
    Ok,
    RawUnreadable,  // the raw data file cannot be opened or read
    NoSoh,          // "Datenfile defekt!"; nothing is written
    OutputFailed,   // the output cannot be written; an existing file is untouched
    SameFile,       // the output names the raw data file itself; nothing is written
    WideManyStations,  // CSV --wide of a file with more than one station; nothing is written
};

struct ExportResult {
    ExportStatus status = ExportStatus::Ok;
    int error = 0;                          // errno of a file failure
    std::vector<sys::LocalText> warnings;   // "Head not complete: ..." in file order
    // CSV and ZRXP: values written, and values left out because a later one of the
    // same station, channel and time replaced them.
    std::uint64_t values = 0;
    std::uint64_t merged = 0;
    std::string detail;                     // what a failure needs said beyond the status
};

ExportResult exportRawData(const std::string& rawPath, const std::string& outPath);

// The message for a failed export, in German (empty for Ok), as UTF-8.
std::string exportFailureText(const ExportResult& r, const std::string& rawPath, const std::string& outPath);

}  // namespace datahandling
