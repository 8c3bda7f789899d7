#include "datahandling/SampleRawData.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <system_error>

#include <unistd.h>

#include "core/Settings.h"
#include "datahandling/RawDataWriter.h"
#include "platform/sys/Paths.h"

namespace datahandling {
namespace {

constexpr int kStartMinute = 64 * 1440;  // 5 March 2024 00:00
constexpr int kStep = 15;
constexpr int kRecords = 7 * 24 * 4;

}  // namespace

std::string sampleRawData() {
    RawBlockHeader h;
    h.year = 2024;
    h.startMinute = kStartMinute;
    h.lengthMinutes = kRecords * kStep;
    h.owner = "0815";
    h.number = "4711";
    h.levelOffset = "500.00";
    h.stationName = "Musterbach";
    std::string raw = headerLine(h);
    const RawChannelDefinition channels[] = {
        {1, 2, 11, 1, 3, "0.0", "10.0", "Pegel"},
        {2, 3, 21, 1, 1, "-10.0", "40.0", "Wassertemp."},
        {3, 12, 31, 4, 1, "0.0", "50.0", "Niederschlag"},
        {4, 23, 0, 1, 2, "0.0", "15.0", "Batterie"},
    };
    for (const auto& c : channels) raw += channelLine(c);
    raw += '\x02';
    const double pi = std::acos(-1.0);
    for (int i = 0; i < kRecords; ++i) {
        const double day = i / 96.0;
        // A shower on the second and third day, the flood wave after it.
        const bool raining = (day > 1.6 && day < 2.1) || (day > 2.5 && day < 2.7);
        const double wave = 900 * std::exp(-std::pow((day - 3.0) / 0.6, 2)) * (day < 3.0 ? 1.0 : 1.0 + 0.5 * (day - 3.0));
        const int level = int(1250 + wave * (day < 3.0 ? 1.0 : std::exp(-(day - 3.0) * 0.4)) +
                              25 * std::sin(2 * pi * day));
        const int temp = int(84 + 22 * std::sin(2 * pi * (day - 0.4)) - (raining ? 6 : 0));
        const int rain = raining ? (i % 3 == 0 ? 2 : 1) : 0;
        const int volts = 1268 - i / 30 + (i % 96 > 40 && i % 96 < 64 ? 14 : 0);
        const RawValue values[] = {{1, 0, level}, {2, 0, temp}, {3, 0, rain}, {4, 0, volts}};
        raw += dataLine(i % 96 == 0 ? 'd' : 'D', kStartMinute + i * kStep, values);
    }
    return raw + "\x03\x04";
}

// The context of a preview: default settings, and the sample file written and
// named as the current station's raw data file.
core::AppContext& sampleContext() {
    static core::AppContext ctx;
    core::defaultSettings(ctx.settings);
    // The temporary folder stands for the root: stored paths stay below it.
    ctx.paths = core::buildPaths(std::filesystem::temp_directory_path());
    const std::string name = "stavrix-preview-" + std::to_string(::getpid()) + ".rdt";
    std::ofstream(ctx.paths.programFolder / name, std::ios::binary) << sampleRawData();
    sys::writeField(ctx.currentStation.rawDataPath, sys::fromFsPath(name));
    return ctx;
}

void removeSample(const core::AppContext& ctx) {
    std::error_code ignored;
    std::filesystem::remove(ctx.paths.resolve(sys::readField(ctx.currentStation.rawDataPath)), ignored);
}

}  // namespace datahandling
