#include "platform/sys/AtomicFile.h"

#include "platform/sys/ErrorText.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <vector>

namespace sys {
namespace {

void setError(std::string* error, const std::filesystem::path& path, int err) {
    if (error)
        *error = "Die Datei " + path.string() + " konnte nicht geschrieben werden (" + fileErrorText(err) + ").";
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Makes the rename itself durable.
void syncFolder(const std::filesystem::path& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

bool writeFileAtomically(const std::filesystem::path& path, std::string_view bytes, std::string* error) {
    std::filesystem::path folder = path.parent_path();
    std::string pattern = (folder / ("." + path.filename().string() + ".tmp-XXXXXX")).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        setError(error, path, errno);
        return false;
    }
    int err = 0;
    if (::fchmod(fd, 0644) != 0 || !writeAll(fd, bytes) || ::fsync(fd) != 0) err = errno;
    if (::close(fd) != 0 && err == 0) err = errno;
    if (err == 0 && ::rename(name.data(), path.c_str()) != 0) err = errno;
    if (err != 0) {
        ::unlink(name.data());
        setError(error, path, err);
        return false;
    }
    syncFolder(folder);
    return true;
}

bool replaceFile(const std::filesystem::path& from, const std::filesystem::path& to, std::string* error) {
    if (::rename(from.c_str(), to.c_str()) != 0) {
        setError(error, to, errno);
        return false;
    }
    syncFolder(to.parent_path());
    return true;
}

namespace {

void setWhy(std::string* why, std::string text) {
    if (why) *why = std::move(text);
}

std::string kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "ist ein Verzeichnis, keine Datei";
    if (S_ISFIFO(mode)) return "ist eine Pipe (FIFO), keine gew\xC3\xB6hnliche Datei";
    if (S_ISSOCK(mode)) return "ist ein Socket, keine gew\xC3\xB6hnliche Datei";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "ist ein Ger\xC3\xA4t, keine gew\xC3\xB6hnliche Datei";
    return "ist keine gew\xC3\xB6hnliche Datei";
}

// "4 MB", "512 kB", else exact: "4.194.305 Bytes".
std::string sizeText(std::uintmax_t bytes) {
    if (bytes && bytes % (1024 * 1024) == 0) return std::to_string(bytes / (1024 * 1024)) + " MB";
    if (bytes && bytes % 1024 == 0) return std::to_string(bytes / 1024) + " kB";
    std::string digits = std::to_string(bytes);
    for (std::size_t i = digits.size(); i > 3; i -= 3) digits.insert(i - 3, ".");
    return digits + " Bytes";
}

// Opens a regular file for reading; -1 with the status and reason otherwise.
// O_NONBLOCK: opening a FIFO must not wait for a writer.
int openRegular(const std::filesystem::path& path, ReadStatus& status, std::string* why, struct stat& st) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        const int err = errno;
        status = err == ENOENT ? ReadStatus::Missing : ReadStatus::Unreadable;
        setWhy(why, fileErrorText(err));
        return -1;
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        setWhy(why, ::fstat(fd, &st) == 0 ? kindOf(st.st_mode) : fileErrorText(errno));
        ::close(fd);
        status = ReadStatus::Unreadable;
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    status = ReadStatus::Ok;
    return fd;
}

ReadStatus readOpen(int fd, std::size_t maxBytes, std::string& out, std::string* why) {
    ReadStatus status = ReadStatus::Ok;
    char buffer[65536];
    while (out.size() < maxBytes) {
        std::size_t want = std::min(sizeof buffer, maxBytes - out.size());
        ssize_t n = ::read(fd, buffer, want);
        if (n < 0) {
            if (errno == EINTR) continue;
            setWhy(why, fileErrorText(errno));
            status = ReadStatus::Unreadable;
            break;
        }
        if (n == 0) break;
        out.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return status;
}

}  // namespace

ReadStatus readFilePrefix(const std::filesystem::path& path, std::size_t maxBytes, std::string& out,
                          std::string* why) {
    out.clear();
    ReadStatus status;
    struct stat st {};
    const int fd = openRegular(path, status, why, st);
    if (fd < 0) return status;
    // Room for what the file holds now, not for what it might grow to.
    if (st.st_size > 0) out.reserve(std::min<std::size_t>(maxBytes, static_cast<std::size_t>(st.st_size)));
    return readOpen(fd, maxBytes, out, why);
}

ReadStatus readWholeFile(const std::filesystem::path& path, std::string& out, std::string* why) {
    return readFilePrefix(path, std::numeric_limits<std::size_t>::max(), out, why);
}

ReadStatus readUserFile(const std::filesystem::path& path, std::size_t maxBytes, std::string& out,
                        std::string* why) {
    out.clear();
    ReadStatus status;
    struct stat st {};
    const int fd = openRegular(path, status, why, st);
    if (fd < 0) return status;
    if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) {
        ::close(fd);
        setWhy(why, "sie ist " + sizeText(static_cast<std::uintmax_t>(st.st_size)) + " gro\xC3\x9F, erlaubt sind h\xC3\xB6" "chstens " +
                        sizeText(maxBytes));
        return ReadStatus::Unreadable;
    }
    out.reserve(static_cast<std::size_t>(st.st_size));
    // One byte beyond the limit tells a file that grew meanwhile.
    status = readOpen(fd, maxBytes + 1, out, why);
    if (status == ReadStatus::Ok && out.size() > maxBytes) {
        out.clear();
        setWhy(why, "sie ist gr\xC3\xB6\xC3\x9F" "er als " + sizeText(maxBytes));
        return ReadStatus::Unreadable;
    }
    return status;
}

std::string readProblemText(const std::filesystem::path& path, const std::string& why) {
    return "Die Datei " + path.generic_string() + " kann nicht gelesen werden" + (why.empty() ? "" : " (" + why + ")") +
           ".";
}

}  // namespace sys
