#include "link/DataFile.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace comm {
namespace {
constexpr std::size_t kGather = 64 * 1024;
}

DataFile::~DataFile() { close(); }

bool DataFile::create(const std::string& path) {
    close();
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const int openError = errno;
    std::lock_guard lock(mutex_);
    errno = openError;
    fd_ = fd;
    failed_ = fd < 0;
    error_ = fd < 0 ? errno : 0;
    return fd >= 0;
}

void DataFile::append(std::string_view bytes) {
    std::lock_guard lock(mutex_);
    if (fd_ < 0) return;
    pending_.append(bytes);
    if (pending_.size() >= kGather) flushLocked();
}

void DataFile::flush() {
    std::lock_guard lock(mutex_);
    flushLocked();
}

void DataFile::flushLocked() {
    std::size_t done = 0;
    while (fd_ >= 0 && done < pending_.size()) {
        ssize_t n = ::write(fd_, pending_.data() + done, pending_.size() - done);
        if (n > 0) done += static_cast<std::size_t>(n);
        else if (n < 0 && errno == EINTR) continue;
        else {
            failed_ = true;  // a full disk: what did not fit is lost, the transfer goes on
            error_ = n < 0 ? errno : ENOSPC;
            break;
        }
    }
    pending_.clear();
}

bool DataFile::close() {
    std::lock_guard lock(mutex_);
    if (fd_ < 0) return false;
    flushLocked();
    if (::fdatasync(fd_) != 0 && errno != EINVAL) failed_ = true, error_ = errno;
    if (::close(fd_) != 0 && errno != EINTR) failed_ = true, error_ = errno;
    fd_ = -1;
    return true;
}

bool DataFile::writeFailed() const {
    std::lock_guard lock(mutex_);
    return failed_;
}

int DataFile::writeError() const {
    std::lock_guard lock(mutex_);
    return error_;
}

bool DataFile::hasPending() const {
    std::lock_guard lock(mutex_);
    return !pending_.empty();
}

bool DataFile::isOpen() const {
    std::lock_guard lock(mutex_);
    return fd_ >= 0;
}

}  // namespace comm
