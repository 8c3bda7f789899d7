#include "query/DownloadFiles.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <system_error>

#include "datahandling/RawDataExport.h"
#include "platform/sys/AtomicFile.h"
#include "platform/sys/ErrorText.h"
#include "platform/sys/Paths.h"

namespace query {
namespace {

std::string reason(const std::string& what, const std::filesystem::path& path, int err) {
    std::string text = what + " " + path.string();
    if (err) text += " (" + sys::fileErrorText(err) + ")";
    return text;
}

bool readRaw(const std::filesystem::path& from, std::string& bytes, std::string* error) {
    if (sys::readWholeFile(from, bytes) == sys::ReadStatus::Ok) return true;
    if (error) *error = reason("Rohdatenfile kann nicht gelesen werden:", from, errno);
    return false;
}

}  // namespace

sys::LocalText partialRawName(std::u16string_view stored) {
    const std::size_t folder = stored.find_last_of(u"\\/");
    const std::size_t dot = stored.rfind(u'.');
    const std::size_t at = dot != std::u16string_view::npos && (folder == std::u16string_view::npos || dot > folder + 1)
                               ? dot
                               : stored.size();
    return sys::LocalText(stored.substr(0, at)) + u"-teil" + sys::LocalText(stored.substr(at));
}

bool holdsDataBlock(const std::filesystem::path& file) {
    std::string bytes;
    sys::readWholeFile(file, bytes);
    return bytes.find('\x01') != std::string::npos;
}

std::string datedFileName(const core::StationEntry& station, std::uint32_t year, std::uint32_t mark,
                          const std::string& extension) {
    char tail[48];
    std::snprintf(tail, sizeof tail, "-%04u-%lu", static_cast<unsigned>(year), static_cast<unsigned long>(mark));
    const sys::LocalText stem = sys::safeFileNamePart(sys::readField(station.owner) + u"-" + sys::readField(station.number));
    return sys::toFsPath(stem).string() + tail + extension;
}

bool appendRawFile(const std::filesystem::path& from, const std::filesystem::path& to, std::string* error) {
    std::string bytes;
    if (!readRaw(from, bytes, error)) return false;
    std::error_code ec;
    std::filesystem::create_directories(to.parent_path(), ec);
    const auto before = std::filesystem::exists(to, ec) ? std::filesystem::file_size(to, ec) : 0;
    if (ec) {
        if (error) *error = reason("Sammeldatei kann nicht gelesen werden:", to, ec.value());
        return false;
    }
    std::ofstream out(to, std::ios::binary | std::ios::app);
    errno = 0;
    if (out) out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (out) out.flush();
    if (out) return true;
    const int err = errno;
    out.close();
    // No partial block stays at the end of the collection.
    if (std::filesystem::exists(to, ec)) std::filesystem::resize_file(to, before, ec);
    if (error) *error = reason("Sammeldatei kann nicht geschrieben werden:", to, err);
    return false;
}

bool copyRawFile(const std::filesystem::path& from, const std::filesystem::path& to, std::string* error) {
    std::string bytes;
    if (!readRaw(from, bytes, error)) return false;
    std::error_code ec;
    std::filesystem::create_directories(to.parent_path(), ec);
    return sys::writeFileAtomically(to, bytes, error);
}

StorageResult storeDownload(const DownloadStorage& s) {
    StorageResult r;
    std::string error;
    if (!s.collective.empty()) {
        r.collected = appendRawFile(s.rawFile, s.collective, &error);
        if (!r.collected) {
            r.problems.push_back(error);
            r.firstFailed = s.collective;
        }
    }
    if (!s.datedCopy || !s.paths || !s.station) return r;
    const std::filesystem::path copy = s.paths->previousFolder / datedFileName(*s.station, s.year, s.mark, ".rdt");
    // The export reads the station's raw file, not the copy: a failed copy is
    // told, and the export is made all the same.
    if (copyRawFile(s.rawFile, copy, &error)) {
        r.copy = copy;
    } else {
        r.problems.push_back(error);
        if (r.firstFailed.empty()) r.firstFailed = copy;
    }
    std::error_code ec;
    std::filesystem::create_directories(s.paths->exportFolder, ec);
    const std::filesystem::path table = s.paths->exportFolder / datedFileName(*s.station, s.year, s.mark, ".svt");
    const auto exported = datahandling::exportRawData(s.rawFile.string(), table.string());
    if (exported.status == datahandling::ExportStatus::Ok) r.exportFile = table;
    else {
        r.problems.push_back(datahandling::exportFailureText(exported, s.rawFile.string(), table.string()));
        if (r.firstFailed.empty() && exported.status == datahandling::ExportStatus::OutputFailed) r.firstFailed = table;
    }
    return r;
}

}  // namespace query
