#pragma once
// What the simulated loggers measure and how they write it: the channels of each
// model, measured values that depend only on the seed, the channel and the
// minute, and the texts of the answers (raw data blocks, momentary values, info,
// statistics, periodic lines). Times are "logger seconds": the logger's civil
// time counted like UTC seconds since 1970.

#include <cstdint>
#include <string>
#include <vector>

#include "params/protocol/ParamModel.h"

namespace sim {

struct SimChannel {
    unsigned number;         // 1..16
    int measurand;           // code of the measurand table
    int sensorCode;
    int valueKind;           // 1..4 (4: "Summe", values are increments)
    int decimals;            // 0..3
    double rangeLow, rangeHigh;
    const char16_t* name;    // local text
    int base, amplitude, noise;  // in units of 10^-decimals
};

struct ModelInfo {
    params::Model model;
    const char* name;         // "RM-7"
    const char* typeCode;     // raw data header code, e.g. "R7"
    const char* versionText;  // "VRM7 3.12": type text, blank, version
    double levelOffset;       // header level offset (measurand 2 values sit on it)
    std::vector<SimChannel> channels;
};

const ModelInfo& modelInfo(params::Model model);

struct Station {
    std::string owner;        // logger bytes
    std::string number;
    std::u16string name;      // local text
};

// A signed number as n compact digits (base 224, digit = character - 32, bias
// 224^n/2 - 1), most significant first. Values outside the range are clamped.
std::string compactNumber(std::int64_t value, int digits);

// Local text to the logger's bytes.
std::string loggerText(const std::u16string& local);

// The raw value of a channel at a minute (logger seconds / 60).
int measuredRaw(std::uint64_t seed, const SimChannel& channel, std::int64_t minute);
std::string valueText(const SimChannel& channel, int raw);

// Raw data blocks (one per calendar day) for the measurements at every
// `interval` minutes from `from` to `to` (logger seconds, both included),
// without the final EOT; empty when no measurement falls into the span. With
// `eventEvery` > 0 the logger notes an event of its door contact after every
// `eventEvery`-th measurement (see eventLine).
std::string rawDataBlocks(const ModelInfo& model, const Station& station, std::uint64_t seed,
                          std::int64_t from, std::int64_t to, unsigned interval, unsigned eventEvery = 0);
// An event line between data lines: "E", the minute of the year as three compact
// digits, the event text in the logger's character set; CR-ended.
std::string eventLine(std::int64_t minuteOfYear, const std::u16string& text);

// A collective data file as a district's field terminal builds it over the
// years: downloads of one to three days appended one after another, each ended
// by its EOT, from stations whose loggers measure 1 to 16 channels (level above
// sea level with the station's offset, temperatures, rain as increments, ...,
// with 0 to 3 decimals) every 5, 10 or 15 minutes and note door-contact events
// between their data lines. Downloads are added until the file holds `bytes`;
// the same seed gives the same file.
std::string collectiveData(std::uint64_t seed, std::size_t bytes);
// Momentary values: the station, the time, then "K%u: ..." per channel; CR-ended lines.
std::string momentaryLines(const ModelInfo& model, const Station& station, std::uint64_t seed, std::int64_t now);
std::string infoLines(const ModelInfo& model, const Station& station, std::int64_t now, std::size_t storedValues);
// Statistics: "TK%u/0/measurand/decimals/r/day/max/time/min/time/mean/count" per
// channel (counted from 0: channel 1 is "TK0") and day r (0 today .. 14), over
// the measurements at every `interval`.
inline constexpr int kStatisticsDays = 15;
std::string statisticsLines(const ModelInfo& model, std::uint64_t seed, std::int64_t now, unsigned interval);
// One periodic line: "PM", the time, then measurand, name and value text of every
// channel, TAB-separated.
std::string periodicLine(const ModelInfo& model, std::uint64_t seed, std::int64_t now);

// "dd.mm.yyyy", "hh:mm", "hh:mm:ss" of logger seconds.
std::string dateText(std::int64_t seconds);
std::string minuteText(std::int64_t seconds);
std::string timeText(std::int64_t seconds);

}  // namespace sim
