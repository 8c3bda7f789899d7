#pragma once
// A fresh root folder for one test, removed with everything in it afterwards.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/AppPaths.h"

namespace testsupport {

class TempRoot {
public:
    TempRoot();
    ~TempRoot();
    TempRoot(const TempRoot&) = delete;
    TempRoot& operator=(const TempRoot&) = delete;

    const std::filesystem::path& path() const { return root_; }
    // The program's paths below this root (folders not yet created).
    core::AppPaths paths() const { return core::buildPaths(root_); }

    // Helpers for files below the root: `rel` may contain sub-folders, which
    // are created. read() of a missing file fails the test and returns "".
    std::filesystem::path write(const std::filesystem::path& rel, std::string_view bytes) const;
    std::string read(const std::filesystem::path& rel) const;
    bool exists(const std::filesystem::path& rel) const;

private:
    std::filesystem::path root_;
};

// While alive, files of this process cannot grow beyond `bytes`: a write past
// the limit fails as on a full disk (EFBIG; the signal is ignored).
class FileSizeLimit {
public:
    explicit FileSizeLimit(unsigned long bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    unsigned long savedCur_, savedMax_;
};

// Names of the entries of a folder, sorted (to see what a failed write left behind).
std::vector<std::string> folderEntries(const std::filesystem::path& folder);

// Reads and writes whole files given by full path.
std::string readFile(const std::filesystem::path& path);
void writeFile(const std::filesystem::path& path, std::string_view bytes);

}  // namespace testsupport
