#include "core/Settings.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>

#include "core/LoggerModel.h"
#include "platform/sys/AtomicFile.h"

namespace core {
namespace {

void createEmptyIfMissing(const std::filesystem::path& path) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) ::close(fd);
}

// A damaged file may hold any number; indices into fixed tables are brought back
// into range before anything looks them up.
void resetOutOfRange(SettingsRecord& r) {
    if (r.queryKind >= kQueryKindTexts.size()) r.queryKind = kDefaultQueryKind;
    if (r.stationFlag > 1) r.stationFlag = 0;
    if (r.loggerModel >= core::kLoggerModelCount) r.loggerModel = 0;
    if (r.currentUser >= static_cast<std::uint32_t>(kUserCount)) r.currentUser = 0;
    if (r.dialWait < kDialWaitMin || r.dialWait > kDialWaitMax) r.dialWait = 60;
}

}  // namespace

void defaultSettings(SettingsRecord& r) {
    for (std::size_t i = 0; i < kDefaultLineColours.size(); ++i) r.lineColours[i] = kDefaultLineColours[i];
    r.queryKind = kDefaultQueryKind;
    sys::writeField(r.modemInit, u"&MU1");
    r.dialWait = 60;
    sys::writeField(r.portName, u"COM1:");
    r.dataFileEnabled = 1;
    r.logFileEnabled = 1;
    sys::writeField(r.dataFilePath, u"My Documents\\Solvadin\\Solvadin.rdt");
    sys::writeField(r.logFilePath, u"My Documents\\Solvadin\\- Import Logbuch.TXT");
}

bool loadSettings(const AppPaths& paths, SettingsRecord& record) {
    std::string bytes;
    sys::ReadStatus status = sys::readFilePrefix(paths.settingsFile, sizeof record, bytes);
    if (status == sys::ReadStatus::Missing) createEmptyIfMissing(paths.settingsFile);
    std::memcpy(&record, bytes.data(), bytes.size());
    bool complete = bytes.size() == sizeof record;
    if (!complete) {
        defaultSettings(record);
        sys::writeField(record.appPassword, u"");
    }
    resetOutOfRange(record);
    return complete;
}

bool saveSettings(const AppPaths& paths, const SettingsRecord& record, std::string* error) {
    return sys::writeFileAtomically(
        paths.settingsFile, std::string_view(reinterpret_cast<const char*>(&record), sizeof record), error);
}

}  // namespace core
