#pragma once
// Daily statistics of a GW-8 logger, as its statistics file (".svs") keeps them:
// per channel the maximum with its time, the minimum with its time and the mean
// of each of the last 15 days. The file holds the logger's answer lines
// ("TK<channel>/x/measurand/decimals/day index/day/max/time/min/time/mean/n"),
// each ended by CR; lines not beginning with "T" are ignored.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include "platform/sys/LocalText.h"

namespace datahandling {

inline constexpr int kStatisticsChannels = 16;
inline constexpr int kStatisticsDays = 15;
// Longest day and time texts kept.
inline constexpr std::size_t kStatisticsTextChars = 19;

struct StatisticsDay {
    sys::LocalText day;  // empty: no statistics for this row
    float maximum = 0;
    sys::LocalText maximumTime;
    float minimum = 0;
    sys::LocalText minimumTime;
    float mean = 0;
    std::int32_t count = 0;  // field 11: kept, not shown
};

struct StatisticsChannel {
    std::int32_t measurand = 0;
    std::int32_t decimals = 0;
    std::array<StatisticsDay, kStatisticsDays> days;
};

struct StatisticsStore {
    std::array<StatisticsChannel, kStatisticsChannels> channels;
    // The highest channel number read (0 when none): the viewer's ">" goes up to it.
    int highestChannel = 0;
};

// Reads the lines of a statistics file. Lines end at CR; an LF is skipped
// wherever it stands (so CR LF files read whole). A line's channel is the
// number at position 2; a field is cut after 50 characters, at most 12 fields
// are read; a channel outside 0..15 or a day index outside 0..14 changes
// nothing; a later line for the same channel and day replaces the row.
StatisticsStore parseStatistics(std::string_view bytes);
// The file's store; nullopt when it cannot be read (the view stays empty).
std::optional<StatisticsStore> readStatisticsFile(const std::filesystem::path& path);

// A value in the channel's number format: 0, 1 or 2 decimals, any other count 3.
sys::LocalText statisticsNumber(float value, std::int32_t decimals);

// The six texts of a day row as the viewer shows them: day, maximum, its time,
// minimum, its time, mean; all empty for a row without a day text.
std::array<sys::LocalText, 6> statisticsRow(const StatisticsChannel& channel, int day);

// "name [ unit ]" of the channel's measurand; empty for a channel without rows.
sys::LocalText statisticsMeasurand(const StatisticsChannel& channel);

}  // namespace datahandling
