// A station directory of any bytes, and the same bytes as the older directory
// that start-up migrates: the records as the station lists show and sort them,
// their file paths resolved below the root, and the migrated directory read
// back record for record.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "datahandling/StationDirectory.h"
#include "platform/sys/LocalText.h"
#include "support/FuzzSupport.h"

namespace {

// Every path built from a record stays below the root.
void checkBelowRoot(const core::AppPaths& paths, const std::filesystem::path& p) {
    const auto root = paths.programFolder.lexically_normal().native();
    const auto full = p.lexically_normal().native();
    if (full.compare(0, root.size(), root) != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = fuzzsupport::bytesOf(data, size);
    const auto& root = fuzzsupport::ScratchRoot::instance();
    const core::AppPaths& paths = root.paths();

    std::vector<core::StationEntry> entries = datahandling::parseStationRecords(bytes);
    datahandling::StationList list;
    for (core::StationEntry e : entries) {
        for (std::uint32_t flag : {0u, 1u}) (void)sys::toUtf8(datahandling::stationListText(e, flag));
        if (datahandling::lacksPaths(e)) datahandling::defaultStationPaths(e);
        (void)paths.resolve(sys::readField(e.rawDataPath));
        (void)paths.resolve(sys::readField(e.momentaryPath));
        core::StationEntry fresh = e;
        datahandling::defaultStationPaths(fresh);
        checkBelowRoot(paths, paths.resolve(sys::readField(fresh.rawDataPath)));
        checkBelowRoot(paths, paths.resolve(sys::readField(fresh.momentaryPath)));
        for (const core::ChannelInfo& c : e.channels) {
            (void)sys::toUtf8(sys::readField(c.measurandName));
            (void)sys::toUtf8(sys::readField(c.unit));
            (void)sys::toUtf8(sys::readField(c.channelName));
        }
        datahandling::insertStationItem(list, e, 0);
    }
    datahandling::resortStationList(list, 1);

    // The older directory: records without channel tables, each made a whole record.
    root.reset();
    fuzzsupport::writeFile(paths.legacyStationDirectory, bytes);
    const datahandling::MigrationResult m = datahandling::migrateLegacyDirectory(paths);
    if (!m.ok || m.records != size / core::kLegacyStationEntrySize) std::abort();
    const auto migrated = datahandling::readStationDirectory(paths);
    if (!migrated || migrated->size() != m.records) std::abort();
    for (std::size_t i = 0; i < migrated->size(); ++i)
        if (std::memcmp(&(*migrated)[i], bytes.data() + i * core::kLegacyStationEntrySize, core::kLegacyStationEntrySize) != 0) std::abort();
    return 0;
}
