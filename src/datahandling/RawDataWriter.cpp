#include "datahandling/RawDataWriter.h"

#include <algorithm>
#include <cstdio>

namespace datahandling {

std::string encodeCompact(int value, int digits) {
    long long base = 1;
    for (int i = 0; i < digits; ++i) base *= 224;
    long long bias = base / 2 - 1;
    long long d = std::clamp<long long>(value + bias, 0, base - 1);
    std::string out(static_cast<std::size_t>(digits), ' ');
    for (int i = digits - 1; i >= 0; --i) {
        out[static_cast<std::size_t>(i)] = static_cast<char>(32 + d % 224);
        d /= 224;
    }
    return out;
}

std::string headerLine(const RawBlockHeader& h) {
    char head[32];
    std::snprintf(head, sizeof head, "%-2.2s %4d %6d %6d ", h.typeCode.c_str(), h.year, h.startMinute,
                  h.lengthMinutes);
    return std::string("\x01") + head + h.owner + "\t" + h.number + "\t" + h.levelOffset + "\t\t\t" +
           h.stationName + "\r";
}

std::string channelLine(const RawChannelDefinition& c) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "QK%d\t%d\t%d\t%d\t%d\t%d\t", c.number, c.number, c.measurand, c.sensorCode,
                  c.valueKind, c.decimals);
    return buf + c.rangeLow + "\t" + c.rangeHigh + "\t" + c.name + "\r";
}

std::string dataLine(char marker, int minute, std::span<const RawValue> values) {
    std::string line(1, marker);
    line += encodeCompact(minute, 3);
    for (const RawValue& v : values) {
        line += encodeCompact(v.channel, 1);
        line += encodeCompact(v.status, 1);
        line += encodeCompact(v.raw, 2);
    }
    line += '\r';
    return line;
}

}  // namespace datahandling
