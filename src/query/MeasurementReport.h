#pragma once
// The manual measurement report: one text file per station in MomData, each
// report appended at its end. Lines end with CR LF and every character is
// written as the low byte of its code.

#include <filesystem>
#include <string>
#include <vector>

#include "core/AppPaths.h"
#include "core/StationEntry.h"
#include "platform/sys/Clock.h"
#include "platform/sys/LocalText.h"
#include "query/ControlMeasurement.h"

namespace query {

struct MeasurementReport {
    const core::StationEntry* station = nullptr;
    const ManualValues* manualValues = nullptr;
    std::vector<sys::LocalText> answers;  // the answer list, in list order
    sys::LocalText remark;
    sys::SystemTime writtenAt;
};

// Channels listed in the report: those taking part among channels 1 to 10, up to
// the first without a measurand.
inline constexpr int kReportChannels = 10;

// "MomData/OWNER-NUMBER.txt" below the base folder, owner and number made safe
// for a file name.
std::filesystem::path reportPath(const core::AppPaths& paths, const core::StationEntry& station);

// The bytes of one report.
std::string reportBytes(const MeasurementReport& report);

// Appends the report to the station's file (created if missing). False if the
// file cannot be opened or written; the measurement goes on regardless.
bool appendReport(const core::AppPaths& paths, const MeasurementReport& report);

}  // namespace query
