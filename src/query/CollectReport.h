#pragma once
// What a collection reports for each station, and the forms it takes: the
// German summary table, the JSON for monitoring, and the log of every run.
//
// JSON: an array with one object per station,
//     {"station": "OWNER/NR", "result": "new-data" | "no-new-data" | "failed",
//      "reason": "<German text>", "tries": N, "bytes": N, "records": N,
//      "first": "2026-12-12T06:15:00" | null, "last": ... | null,
//      "clock_offset_s": N | null, "seconds": N.N}
// Times of the data are the logger's own (local) times; clock_offset_s is the
// logger's clock minus the computer's, as the momentary values tell it (to the
// minute).

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/sys/LocalText.h"

namespace query {

enum class CollectResult { NewData, NoNewData, Failed };

struct StationReport {
    sys::LocalText owner;
    sys::LocalText number;
    CollectResult result = CollectResult::Failed;
    sys::LocalText reason;  // "neue Daten", "besetzt (3 Versuche)", ...
    unsigned tries = 0;
    std::uint64_t bytes = 0;    // of the new raw data
    std::uint64_t records = 0;  // data lines among them
    std::string first, last;    // ISO 8601 without zone (logger time); empty: none
    std::optional<std::int64_t> clockOffsetSeconds;
    double seconds = 0;         // time spent on the station's calls
};

// "OWNER/NR" (UTF-8).
std::string stationName(const StationReport& r);

// The new data of a raw data file: its size, the data lines and the time of
// the first and the last of them.
struct RawDataSummary {
    std::uint64_t bytes = 0;
    std::uint64_t records = 0;
    std::string first, last;
};
RawDataSummary summariseRawData(const std::filesystem::path& file);

// The logger's clock against the computer's from a momentary-value file whose
// second line holds the logger's "dd.mm.yyyy hh:mm[:ss]"; `computerLocal` is the
// computer's local time then, as seconds counted like UTC since 1970. Nothing
// when the file tells no time.
std::optional<std::int64_t> loggerClockOffset(const std::filesystem::path& momentaryFile, std::int64_t computerLocal);

// The German table: a head line, one line per station, and a closing count.
std::string summaryTable(const std::vector<StationReport>& reports);
std::string reportsJson(const std::vector<StationReport>& reports);

// The log of the collections: "$XDG_STATE_HOME/stavrix/collect.log" (the state
// folder defaults to ~/.local/state). When it has grown beyond kLogLimit at the
// start of a run it becomes "collect.log.1" (replacing an older one), so the two
// together stay bounded.
inline constexpr std::uintmax_t kLogLimit = 1024 * 1024;
std::filesystem::path collectLogPath();

class CollectLog {
public:
    // Opens the log for appending (creating its folder); a log that cannot be
    // opened makes every write a no-op, which error() then names.
    explicit CollectLog(const std::filesystem::path& path = collectLogPath());
    ~CollectLog();
    CollectLog(const CollectLog&) = delete;
    CollectLog& operator=(const CollectLog&) = delete;
    // One line with the date and time before it.
    void write(const std::string& line);
    const std::string& error() const { return error_; }

private:
    std::FILE* file_ = nullptr;
    std::string error_;
};

}  // namespace query
