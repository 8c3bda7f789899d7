#pragma once
// Small raw data files for the viewer tests, built with the raw data writer.

#include <string>
#include <vector>

#include "datahandling/RawDataWriter.h"

namespace fixtures {

using datahandling::RawValue;

inline std::string header(int year, int start, int length, const std::string& offset = "0.00") {
    datahandling::RawBlockHeader h;
    h.year = year;
    h.startMinute = start;
    h.lengthMinutes = length;
    h.owner = "AB";
    h.number = "1234";
    h.levelOffset = offset;
    h.stationName = "Bach";
    return datahandling::headerLine(h);
}

inline std::string channel(int n, int measurand, int valueKind, int decimals, const std::string& name,
                           const std::string& low = "0.0", const std::string& high = "0.0") {
    datahandling::RawChannelDefinition c;
    c.number = n;
    c.measurand = measurand;
    c.valueKind = valueKind;
    c.decimals = decimals;
    c.rangeLow = low;
    c.rangeHigh = high;
    c.name = name;
    return datahandling::channelLine(c);
}

inline std::string data(int minute, std::vector<RawValue> values, char marker = 'D') {
    return datahandling::dataLine(marker, minute, values);
}

// Channel 1 level (measurand 1, 2 decimals), channel 2 rain as "Summe" (measurand
// 12, 1 decimal); the first block ends 31.12.2007, the second starts 1.1.2008.
inline std::string twoYearsWithSum() {
    std::string channels = channel(1, 1, 1, 2, "Pegel", "0.0", "10.0") + channel(2, 12, 4, 1, "Regen");
    return header(2007, 525598, 2) + channels + "\x02" + data(525598, {{1, 0, 1234}, {2, 0, 5}}) +
           data(525599, {{1, 0, 1240}, {2, 0, 5}}) + "\x03" + header(2008, 0, 1) + channels + "\x02" +
           data(0, {{1, 0, 1250}, {2, 0, 5}}) + "\x03\x04";
}

}  // namespace fixtures
