#pragma once
// Shared by the raw data benchmarks: synthetic raw data files and a stopwatch.

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "datahandling/RawDataFormat.h"
#include "datahandling/RawDataWriter.h"

namespace bench {

inline double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Processor time (user + system) of this process or of its waited-for children.
inline double cpuSeconds(int who) {
    rusage u{};
    getrusage(who, &u);
    auto sec = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return sec(u.ru_utime) + sec(u.ru_stime);
}

// A logger download: blocks of one day (1440 minutes) with eight channels
// (level with offset, temperature, rain as "Summe", five others), until the file
// holds `records` data lines or reaches `bytes`.
inline std::string rawDataFile(long records, std::size_t bytes) {
    using namespace datahandling;
    std::string raw;
    raw.reserve(std::min<std::size_t>(bytes, std::size_t(records) * 48) + 4096);
    const int kinds[8] = {1, 1, 4, 1, 2, 1, 3, 1};
    const int measurands[8] = {2, 3, 12, 6, 10, 16, 17, 23};
    int year = 2006, minute = 0;
    long written = 0;
    while (written < records && raw.size() < bytes) {
        RawBlockHeader h;
        h.year = year;
        h.startMinute = minute;
        h.lengthMinutes = 1440;
        h.owner = "AB";
        h.number = "1234";
        h.levelOffset = "412.35";
        h.stationName = "Bench";
        raw += headerLine(h);
        for (int c = 0; c < 8; ++c) {
            RawChannelDefinition d;
            d.number = c + 1;
            d.measurand = measurands[c];
            d.valueKind = kinds[c];
            d.decimals = c % 4;
            d.rangeLow = "0.0";
            d.rangeHigh = "100.0";
            d.name = "Kanal " + std::to_string(c + 1);
            raw += channelLine(d);
        }
        raw += '\x02';
        for (int m = 0; m < 1440 && written < records && raw.size() < bytes; ++m, ++written) {
            RawValue v[8];
            for (int c = 0; c < 8; ++c) v[c] = {c + 1, 0, int((written * (c + 3) + c * 977) % 20000) - 5000};
            raw += dataLine('D', minute + m, v);
        }
        raw += '\x03';
        minute += 1440;
        if (minute >= datahandling::yearMinutes(year)) {
            minute = 0;
            ++year;
        }
    }
    raw += '\x04';
    return raw;
}

inline void writeFile(const std::filesystem::path& p, const std::string& bytes) {
    std::FILE* f = std::fopen(p.c_str(), "wb");
    if (f == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) {
        std::perror(p.c_str());
        std::exit(1);
    }
    std::fclose(f);
}

}  // namespace bench
