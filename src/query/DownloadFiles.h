#pragma once
// What a finished download leaves besides the station's raw data file: the raw
// file appended to the collective raw data file, a dated copy in "Previous" and
// the export table of the same data in "Export" (made even when the copy
// fails). Dated names carry the year and the logger minute mark of the
// download: "OWNER-NUMBER-YYYY-MARK.rdt" and ".svt", with owner and number made
// safe for a file name.
//
// Nothing half-written stays behind: the download itself arrives in a file of
// its own ("NAME-teil.EXT") that replaces the raw data file only when it is
// complete and holds data, the dated copy goes through a temporary file and a
// rename, and an append that fails cuts the collective file back to the length
// it had.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/AppPaths.h"
#include "core/StationEntry.h"

namespace query {

// The name a download is written under until it is complete: "-teil" before the
// extension of the raw data file's name (stored form, as the station keeps it).
// A download that breaks off keeps its bytes there; the raw data file stays.
sys::LocalText partialRawName(std::u16string_view stored);

// True when the file holds a data block (an SOH byte): a logger with nothing new
// since the last transfer answers with the EOT alone.
bool holdsDataBlock(const std::filesystem::path& file);

// "OWNER-NUMBER-YYYY-MARK" + extension (".rdt", ".svt").
std::string datedFileName(const core::StationEntry& station, std::uint32_t year, std::uint32_t mark,
                          const std::string& extension);

// Appends the whole of `from` to `to` (created if missing). False, with a German
// reason in `error`, when `from` cannot be read or `to` not written; `to` then
// has the length it had before.
bool appendRawFile(const std::filesystem::path& from, const std::filesystem::path& to, std::string* error);

// `to` becomes a byte copy of `from`; a failure leaves an existing `to` as it was.
bool copyRawFile(const std::filesystem::path& from, const std::filesystem::path& to, std::string* error);

struct DownloadStorage {
    const core::AppPaths* paths = nullptr;
    std::filesystem::path rawFile;       // the station raw data file just written
    std::filesystem::path collective;    // empty: not collected
    bool datedCopy = false;              // the copy in "Previous" and the export after it
    const core::StationEntry* station = nullptr;
    std::uint32_t year = 0;
    std::uint32_t mark = 0;
};

struct StorageResult {
    bool collected = false;
    std::filesystem::path copy;        // the dated copy written (empty: none)
    std::filesystem::path exportFile;  // the export table written (empty: none)
    std::vector<std::string> problems; // German messages of what failed, in order
    std::filesystem::path firstFailed; // the first file that could not be written
};

StorageResult storeDownload(const DownloadStorage& s);

}  // namespace query
