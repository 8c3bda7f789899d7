#pragma once
// Raw data lines as a logger sends them: the inverse of the reader, for the
// simulator's stored data, for test fixtures and for benchmarks.

#include <span>
#include <string>

namespace datahandling {

// A compact number of 1, 2 or 3 digits; values outside the range are clamped.
std::string encodeCompact(int value, int digits);

struct RawBlockHeader {
    std::string typeCode = "G8";  // two characters
    int year = 2008;
    int startMinute = 0;          // minutes since 1 January 00:00
    int lengthMinutes = 0;
    std::string owner;
    std::string number;
    std::string levelOffset = "0.00";  // decimal fraction as the logger writes it
    std::string stationName;      // logger character set
};
// SOH, type code, year at 4, start minute at 9, length at 16, TAB fields from 23, CR.
std::string headerLine(const RawBlockHeader& h);

struct RawChannelDefinition {
    int number = 1;  // 1..16
    int measurand = 0;
    int sensorCode = 0;
    int valueKind = 1;
    int decimals = 0;
    std::string rangeLow = "0.0";
    std::string rangeHigh = "0.0";
    std::string name;  // logger character set
};
std::string channelLine(const RawChannelDefinition& c);

struct RawValue {
    int channel;  // 1..16 (other numbers are written as given, for tests)
    int status;
    int raw;      // value in units of 10^-decimals
};
// marker "D", "d" or "o"; minute of the block's year; then the groups; CR.
std::string dataLine(char marker, int minute, std::span<const RawValue> values);

}  // namespace datahandling
