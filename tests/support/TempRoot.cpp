#include "TempRoot.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

namespace testsupport {

TempRoot::TempRoot() {
    std::filesystem::path base = std::filesystem::temp_directory_path();
    std::string pattern = (base / "stavrix-test-XXXXXX").string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!::mkdtemp(name.data())) throw std::runtime_error("mkdtemp failed");
    root_ = name.data();
}

TempRoot::~TempRoot() {
    std::error_code ec;
    // A test may have taken permissions away; give them back so everything goes.
    for (auto it = std::filesystem::recursive_directory_iterator(root_, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(root_, ec);
}

std::filesystem::path TempRoot::write(const std::filesystem::path& rel, std::string_view bytes) const {
    std::filesystem::path full = root_ / rel;
    std::filesystem::create_directories(full.parent_path());
    writeFile(full, bytes);
    return full;
}

std::string TempRoot::read(const std::filesystem::path& rel) const { return readFile(root_ / rel); }

bool TempRoot::exists(const std::filesystem::path& rel) const { return std::filesystem::exists(root_ / rel); }

FileSizeLimit::FileSizeLimit(unsigned long bytes) {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit now{};
    getrlimit(RLIMIT_FSIZE, &now);
    savedCur_ = now.rlim_cur;
    savedMax_ = now.rlim_max;
    now.rlim_cur = bytes;
    EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &now), 0);
}

FileSizeLimit::~FileSizeLimit() {
    rlimit saved{savedCur_, savedMax_};
    setrlimit(RLIMIT_FSIZE, &saved);
}

std::vector<std::string> folderEntries(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good()) << "cannot read " << path;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << "cannot write " << path;
}

}  // namespace testsupport
