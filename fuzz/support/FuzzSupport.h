#pragma once
// What the fuzz targets share: a root folder of this process for the readers
// that take files, and writing the input there.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "core/AppPaths.h"

namespace fuzzsupport {

inline std::string_view bytesOf(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// A root folder with the program's folders, made once per process and removed
// when it ends.
class ScratchRoot {
public:
    static ScratchRoot& instance() {
        static ScratchRoot root;
        return root;
    }
    const std::filesystem::path& path() const { return path_; }
    const core::AppPaths& paths() const { return paths_; }
    // Empties the root and makes its folders again, so that one input never
    // sees the files of another.
    void reset() const {
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(path_, ec)) std::filesystem::remove_all(e.path(), ec);
        core::createFolders(paths_);
    }

private:
    ScratchRoot() {
        // In memory where there is such a folder: the writers sync every file.
        std::error_code ec;
        const std::filesystem::path base =
            std::filesystem::is_directory("/dev/shm", ec) ? std::filesystem::path("/dev/shm")
                                                          : std::filesystem::temp_directory_path();
        std::string name = (base / "stavrix-fuzz-XXXXXX").string();
        if (!::mkdtemp(name.data())) std::abort();
        path_ = name;
        paths_ = core::buildPaths(path_);
        core::createFolders(paths_);
    }
    ~ScratchRoot() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::filesystem::path path_;
    core::AppPaths paths_;
};

// Writes the bytes as the file (replacing it); aborts when that fails, since
// every later step would test nothing.
inline void writeFile(const std::filesystem::path& path, std::string_view bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) std::abort();
    std::fclose(f);
}

}  // namespace fuzzsupport
