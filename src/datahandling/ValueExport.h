#pragma once
// The values of a raw data file for the tools that take measurements further:
// CSV for spreadsheets, R or pandas, and ZRXP for hydrological databases. Both are
// written from the same reader as the export table, with the values exactly as the
// table computes them (the channel's decimals, the level offset for measurand 2;
// "Summe" channels carry their increments). Events, texts and the block markers
// are not values and are left out.
//
// CSV (RFC 4180, UTF-8, header row, CR LF): one row per value,
//     station,station_name,channel,channel_name,measurand,unit,time,value
//     AB/1234,Mühlbach,1,Pegel,Pegel müM,müM,2011-02-01T14:05:00+01:00,412.47
// grouped by station and channel in the order they first appear, each in time
// order. `wide`: one row per time and one column per channel of a single station
// ("time" and "<n> <channel name> [<unit>]"), empty where a channel has no value.
// Times carry the offset of the logger's clock, which keeps standard time all
// year; `utc` writes UTC ("2011-02-01T13:05:00Z"). `excel` writes ";", a decimal
// comma and a byte-order mark, as a German spreadsheet expects.
//
// ZRXP (single-byte text, CR LF): one series per station channel, each a header
//     #ZRXPVERSION2300.100|*|ZRXPCREATORStavrix|*|
//     #REXCHANGEAB-1234-1|*|SANR1234|*|SNAMEMühlbach|*|
//     #CNR1|*|CNAMEPegel|*|CUNITmüM|*|RINVAL-777|*|
//     #TZUTC+1|*|LAYOUT(timestamp,value)|*|
// followed by its values in time order, "YYYYMMDDhhmmss value".
//
// A value that appears more than once for the same station, channel and time
// (a download repeated from an earlier date in a collective file) is written
// once: the later one in the file wins, and ValueExportResult::merged counts the
// values left out. The values are sorted in runs of bounded size spilled to a
// temporary file beside the output, so memory does not grow with the file.

#include <cstdint>
#include <string>

#include "datahandling/RawDataExport.h"

namespace datahandling {

enum class ExportFormat { Table, Csv, Zrxp };

struct ValueExportOptions {
    ExportFormat format = ExportFormat::Csv;
    bool wide = false;               // CSV: one row per time, one column per channel
    bool utc = false;                // times in UTC instead of the logger's standard time
    bool excel = false;              // CSV: ";", decimal comma, byte-order mark
    int utcOffsetMinutes = 0;        // of the logger's clock: local standard time - UTC
    std::size_t runValues = 1 << 21; // values sorted in memory at a time (24 bytes each)
};

// Writes `outPath` from `rawPath` in the chosen format (Table: the export table).
// Like the table, a failure leaves an existing output file as it was.
ExportResult exportValues(const std::string& rawPath, const std::string& outPath, const ValueExportOptions& options);

// The UTC offset of the computer's zone without summer time, in minutes.
int standardUtcOffsetMinutes();

// "+01:00", "-03:30"; "Z" for 0 when `zulu`.
std::string utcOffsetText(int minutes, bool zulu);

}  // namespace datahandling
