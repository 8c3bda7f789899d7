#include "datahandling/StationDirectory.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "platform/sys/AtomicFile.h"
#include "platform/sys/ErrorText.h"
#include "platform/sys/Paths.h"

namespace datahandling {
namespace {

std::string_view recordBytes(const core::StationEntry& e) {
    return {reinterpret_cast<const char*>(&e), sizeof e};
}

std::string directoryImage(const std::vector<core::StationEntry>& entries) {
    std::string bytes;
    bytes.reserve(entries.size() * sizeof(core::StationEntry));
    for (const core::StationEntry& e : entries) bytes += recordBytes(e);
    return bytes;
}

bool createEmptyIfMissing(const std::filesystem::path& path) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) {
        ::close(fd);
        return true;
    }
    return errno == EEXIST;
}

char16_t fold(char16_t c) {
    if (c >= u'A' && c <= u'Z') return static_cast<char16_t>(c + 0x20);
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<char16_t>(c + 0x20);
    return c;
}

}  // namespace

std::vector<core::StationEntry> parseStationRecords(std::string_view bytes) {
    std::vector<core::StationEntry> entries(bytes.size() / sizeof(core::StationEntry));
    if (!entries.empty()) std::memcpy(entries.data(), bytes.data(), entries.size() * sizeof(core::StationEntry));
    return entries;
}

std::optional<std::vector<core::StationEntry>> readStationDirectory(const core::AppPaths& paths, DirectoryOpen open) {
    std::string bytes;
    sys::ReadStatus status = sys::readWholeFile(paths.stationDirectory, bytes);
    if (status == sys::ReadStatus::Missing && open == DirectoryOpen::CreateIfMissing) {
        if (!createEmptyIfMissing(paths.stationDirectory)) return std::nullopt;
        return std::vector<core::StationEntry>{};
    }
    if (status != sys::ReadStatus::Ok) return std::nullopt;
    return parseStationRecords(bytes);
}

bool writeStationDirectory(const core::AppPaths& paths, const std::vector<core::StationEntry>& entries,
                           std::string* error) {
    return sys::writeFileAtomically(paths.stationDirectory, directoryImage(entries), error);
}

bool isStation(const core::StationEntry& e, std::u16string_view owner, std::u16string_view number) {
    return sys::readField(e.owner) == owner && sys::readField(e.number) == number;
}

bool sameStation(const core::StationEntry& a, const core::StationEntry& b) {
    return isStation(a, sys::readField(b.owner), sys::readField(b.number));
}

std::optional<std::size_t> findStation(const std::vector<core::StationEntry>& entries, std::u16string_view owner,
                                       std::u16string_view number) {
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (isStation(entries[i], owner, number)) return i;
    return std::nullopt;
}

void defaultStationPaths(core::StationEntry& e) {
    sys::LocalText stem = sys::safeFileNamePart(sys::readField(e.owner) + u"-" + sys::readField(e.number));
    sys::writeField(e.rawDataPath, core::storedBasePath(stem + u".rdt"));
    sys::writeField(e.momentaryPath, core::storedBasePath(u"MomData\\" + stem + u".svm"));
}

bool lacksPaths(const core::StationEntry& e) { return sys::readField(e.rawDataPath).size() < 3; }

sys::LocalText stationListText(const core::StationEntry& e, std::uint32_t stationFlag) {
    sys::LocalText number = sys::readField(e.number), owner = sys::readField(e.owner),
                   name = sys::readField(e.name);
    return stationFlag == 1 ? name + u" " + owner + u" " + number : number + u" " + owner + u" " + name;
}

int compareListText(std::u16string_view a, std::u16string_view b) {
    std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i)
        if (fold(a[i]) != fold(b[i])) return fold(a[i]) < fold(b[i]) ? -1 : 1;
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
}

std::size_t insertStationItem(StationList& list, const core::StationEntry& entry, std::uint32_t stationFlag) {
    StationListItem item{stationListText(entry, stationFlag), entry};
    auto at = std::upper_bound(list.begin(), list.end(), item, [](const auto& x, const auto& y) {
        return compareListText(x.text, y.text) < 0;
    });
    auto inserted = list.insert(at, std::move(item));
    return static_cast<std::size_t>(inserted - list.begin());
}

std::size_t replaceStationItem(StationList& list, std::size_t index, const core::StationEntry& entry,
                               std::uint32_t stationFlag) {
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
    return insertStationItem(list, entry, stationFlag);
}

std::optional<std::size_t> removeStationItem(StationList& list, std::size_t index) {
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
    if (list.empty()) return std::nullopt;
    return index == 0 ? 0 : std::min(index - 1, list.size() - 1);
}

void resortStationList(StationList& list, std::uint32_t stationFlag) {
    for (StationListItem& item : list) item.text = stationListText(item.entry, stationFlag);
    std::stable_sort(list.begin(), list.end(),
                     [](const auto& x, const auto& y) { return compareListText(x.text, y.text) < 0; });
}

std::optional<StationList> loadStationList(const core::AppPaths& paths, std::uint32_t stationFlag,
                                           DirectoryOpen open) {
    auto entries = readStationDirectory(paths, open);
    if (!entries) return std::nullopt;
    StationList list;
    list.reserve(entries->size());
    for (const core::StationEntry& e : *entries) insertStationItem(list, e, stationFlag);
    return list;
}

bool saveStationList(const core::AppPaths& paths, const StationList& list, SaveFilter filter, std::string* error) {
    std::vector<core::StationEntry> entries;
    entries.reserve(list.size());
    for (const StationListItem& item : list) {
        if (filter == SaveFilter::OnlyComplete && (item.entry.number[0] == 0 || item.entry.name[0] == 0)) continue;
        entries.push_back(item.entry);
        if (lacksPaths(entries.back())) defaultStationPaths(entries.back());
    }
    return writeStationDirectory(paths, entries, error);
}

ReloadResult reloadCurrentStation(const core::AppPaths& paths, core::StationEntry& current) {
    auto entries = readStationDirectory(paths);
    if (!entries) return ReloadResult::NoDirectory;
    auto at = findStation(*entries, sys::readField(current.owner), sys::readField(current.number));
    if (!at) return ReloadResult::NotFound;
    current = (*entries)[*at];
    return ReloadResult::Found;
}

bool storeStation(const core::AppPaths& paths, const core::StationEntry& entry, std::string* error) {
    auto entries = readStationDirectory(paths, DirectoryOpen::CreateIfMissing);
    if (!entries) {
        if (error) *error = "Das Stationsverzeichnis " + paths.stationDirectory.string() + " ist nicht lesbar.";
        return false;
    }
    if (auto at = findStation(*entries, sys::readField(entry.owner), sys::readField(entry.number)))
        (*entries)[*at] = entry;
    else
        entries->push_back(entry);
    return writeStationDirectory(paths, *entries, error);
}

MigrationResult migrateLegacyDirectory(const core::AppPaths& paths) {
    MigrationResult result;
    std::string old;
    sys::ReadStatus status = sys::readWholeFile(paths.legacyStationDirectory, old);
    if (status == sys::ReadStatus::Missing) return result;
    result.legacyFound = true;
    if (status != sys::ReadStatus::Ok) {
        result.ok = false;
        result.error = "Das alte Stationsverzeichnis " + paths.legacyStationDirectory.string() +
                       " konnte nicht gelesen werden.";
        return result;
    }
    std::vector<core::StationEntry> entries(old.size() / core::kLegacyStationEntrySize);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        entries[i] = core::StationEntry{};
        std::memcpy(&entries[i], old.data() + i * core::kLegacyStationEntrySize, core::kLegacyStationEntrySize);
    }
    if (!writeStationDirectory(paths, entries, &result.error)) {
        result.ok = false;
        return result;
    }
    result.records = entries.size();
    // A left-over old file would be migrated again over a newer list.
    std::error_code ec;
    if (!std::filesystem::remove(paths.legacyStationDirectory, ec) && ec) {
        result.ok = false;
        result.error = "Das alte Stationsverzeichnis " + paths.legacyStationDirectory.string() +
                       " konnte nicht gelöscht werden (" + sys::fileErrorText(ec.value()) + ").";
    }
    return result;
}

}  // namespace datahandling
