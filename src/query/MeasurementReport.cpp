#include "query/MeasurementReport.h"

#include <cstdio>
#include <fstream>

#include "datahandling/MeasurandTable.h"
#include "params/protocol/WireFormat.h"
#include "platform/sys/Paths.h"

namespace query {

using core::ChannelInfo;

std::filesystem::path reportPath(const core::AppPaths& paths, const core::StationEntry& station) {
    sys::LocalText name = sys::safeFileNamePart(sys::readField(station.owner) + u"-" + sys::readField(station.number)) + u".txt";
    return paths.momDataFolder / sys::toFsPath(name);
}

std::string reportBytes(const MeasurementReport& r) {
    const auto& s = *r.station;
    const auto& at = r.writtenAt;
    sys::LocalText t = sys::readField(s.owner) + u"/" + sys::readField(s.number) + u"/" + sys::readField(s.name);
    char stamp[80];
    std::snprintf(stamp, sizeof stamp, "\r\n%02u.%02u.%04u %02u:%02u:%02u\r\n\r\n", unsigned(at.day),
                  unsigned(at.month), unsigned(at.year), unsigned(at.hour), unsigned(at.minute),
                  unsigned(at.second));
    t += sys::fromBytes(stamp);
    t += u"Manuelle Messung:\r\n";
    for (int i = 0; i < kReportChannels; ++i) {
        const core::ChannelInfo& c = s.channels[i];
        if (c.measurand <= 0) break;
        if (!(c.controlFlags & core::kControlTakesPart)) continue;
        float typed = (*r.manualValues)[i];
        sys::LocalText unit(datahandling::measurandUnit(c.measurand));
        t += u"K" + sys::fromBytes(std::to_string(i + 1)) + u": " + params::formatF32(typed);
        if (isDipChannel(c)) t += u" m = " + params::formatF32(controlResult(c, typed));
        t += u" " + unit + u"\r\n";
    }
    t += u"\r\nAutomatische Werte:\r\n";
    for (const auto& line : r.answers) t += line + u"\r\n";
    t += u"\r\nBemerkungen:\r\n";
    t += r.remark;
    t += u"\r\n\r\n";
    return sys::toBytes(t);
}

bool appendReport(const core::AppPaths& paths, const MeasurementReport& report) {
    std::ofstream out(reportPath(paths, *report.station), std::ios::binary | std::ios::app);
    if (!out) return false;
    const std::string bytes = reportBytes(report);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    return !out.fail();
}

}  // namespace query
