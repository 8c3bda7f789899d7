#pragma once
// The state of one pass over a raw data file: the channel table, the file header
// and, for the graph, the year carry and the running sums of "Summe" channels.
// The table and the export (ReaderUse::Listing) and the graph (ReaderUse::Graph)
// read the same lines with small differences:
//   - listing: the channel count starts again at every header; every channel
//     definition is read; data times are dated in their block's header year;
//   - graph: channel definitions are read only until the first STX, the channel
//     count is the highest channel number seen; data times count minutes from
//     1 January 00:00 of the first header's year, so a block in a later year
//     continues after the earlier one; "Summe" channels show running sums.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/StationEntry.h"
#include "datahandling/RawDataFormat.h"

namespace datahandling {

// One decoded data line of the graph.
struct DataRecord {
    float values[core::kChannelCount];
    std::int64_t time;  // minutes since 1 January 00:00 of the first header's year
    std::int32_t status[core::kChannelCount];
    std::uint32_t present;  // bit i: the line holds a value of channel i + 1
    bool isPresent(int i) const { return (present >> i) & 1u; }
};

enum class ReaderUse { Listing, Graph };

class RawDataReader {
public:
    explicit RawDataReader(ReaderUse use) : use_(use) {}

    // Back to the state of a freshly opened file.
    void reset() { *this = RawDataReader(use_); }

    // A header line. False for an incomplete header: the line is then ignored
    // (the caller shows headNotCompleteMessage).
    bool readHeader(std::string_view line);
    // A channel definition line; returns its channel number, or 0 where the graph
    // ignores it (after the first STX).
    int readChannelLine(std::string_view line);
    void readStx() { stxSeen_ = true; }

    // Graph decoding of a data line into `r`.
    void decodeDataLine(std::string_view line, DataRecord& r);

    // Listing: date of a data line (or of positions 1-3 of another line) in the
    // year of its block's header.
    CivilTime lineDate(std::string_view line) const { return minuteToDate(dataLineTime(line), header_.year); }
    // Graph: date of a record time.
    CivilTime recordDate(std::int64_t time) const { return minuteToDate(time, baseYear_); }

    const RawHeader& header() const { return header_; }
    // How channel `index` turns into value texts (listing).
    const ValueFormat& valueFormat(int index) const { return formats_[index]; }
    const core::ChannelInfo& channel(int index) const { return channels_[index]; }
    core::ChannelInfo (&channels())[core::kChannelCount] { return channels_; }
    int channelCount() const { return channelCount_; }
    // The channel was defined in the file.
    bool enabled(int index) const { return enabled_[index]; }

private:
    ReaderUse use_;
    core::ChannelInfo channels_[core::kChannelCount]{};
    bool enabled_[core::kChannelCount]{};
    int channelCount_ = 0;
    RawHeader header_;
    ValueFormat formats_[core::kChannelCount]{};
    double offsetValue_ = 0;
    bool headerSeen_ = false;
    bool stxSeen_ = false;
    int baseYear_ = 0;
    std::int64_t yearCarry_ = 0;
    std::int64_t sums_[core::kChannelCount]{};
    // Channel definitions read so far, by raw line: every block of a download, and
    // every download of a station in a collective file, repeats the same lines.
    struct LineHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    static constexpr std::size_t kMaxDefinitions = 4096;
    std::unordered_map<std::string, ChannelDefinition, LineHash, std::equal_to<>> definitions_;
};

}  // namespace datahandling
