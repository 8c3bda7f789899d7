#include "datahandling/RawLineReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "datahandling/RawDataFormat.h"
#include "platform/sys/ErrorText.h"

namespace datahandling {
namespace {

constexpr std::size_t kBlockSize = 256 * 1024;

// Index of the first byte below 14 (the line ends and SOH are among them), or n.
// Eight bytes at a time: text bytes are 32 and above nearly everywhere.
std::size_t findControl(const unsigned char* p, std::size_t n) {
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t x;
        std::memcpy(&x, p + i, 8);
        std::uint64_t t = (x - 0x0E0E0E0E0E0E0E0EULL) & ~x & 0x8080808080808080ULL;
        if (t != 0) return i + static_cast<std::size_t>(std::countr_zero(t) >> 3);
    }
    for (; i < n; ++i)
        if (p[i] < 14) return i;
    return n;
}

}  // namespace

RawLineReader::~RawLineReader() { close(); }

bool RawLineReader::open(const std::string& path) {
    close();
    failed_ = eof_ = false;
    error_ = 0;
    pos_ = end_ = 0;
    // Not waiting for a FIFO's writer, nor reading a device without end: a
    // regular file only (a directory or a FIFO is refused as EISDIR or ENODEV).
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd_ < 0) {
        error_ = errno;
        return false;
    }
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
        error_ = S_ISDIR(st.st_mode) ? EISDIR : ENODEV;
        close();
        return false;
    }
    ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
    buffer_.resize(kBlockSize);
    return true;
}

void RawLineReader::openBytes(std::string_view bytes) {
    close();
    failed_ = false;
    error_ = 0;
    buffer_.assign(bytes.begin(), bytes.end());
    pos_ = 0;
    end_ = buffer_.size();
    eof_ = true;
}

void RawLineReader::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool RawLineReader::fill() {
    pos_ = end_ = 0;
    if (fd_ < 0 || eof_) return false;
    for (;;) {
        ssize_t n = ::read(fd_, buffer_.data(), buffer_.size());
        if (n > 0) {
            end_ = static_cast<std::size_t>(n);
            return true;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            failed_ = true;
            error_ = errno;
        }
        eof_ = true;
        return false;
    }
}

bool RawLineReader::skipToFirstSoh() {
    for (;;) {
        if (pos_ == end_ && !fill()) return false;
        const void* hit = std::memchr(buffer_.data() + pos_, kSoh, end_ - pos_);
        if (hit != nullptr) {
            pos_ = static_cast<std::size_t>(static_cast<const unsigned char*>(hit) - buffer_.data());
            return true;
        }
        pos_ = end_;
    }
}

bool RawLineReader::next(std::string_view& line) {
    // A line lying whole in the buffer is handed out in place; pieces gathered
    // across reads, and lines that get a CR appended, go through `pending_`.
    pending_.clear();
    for (;;) {
        if (pos_ == end_ && !fill()) break;
        const unsigned char* p = buffer_.data() + pos_;
        const std::size_t limit = std::min(end_ - pos_, kMaxLineLength - pending_.size());
        std::size_t i = 0;
        for (;;) {
            i += findControl(p + i, limit - i);
            if (i == limit) break;
            unsigned char c = p[i];
            if (c == '\r' || c == kStx || c == kEtx || c == kEot) {
                pos_ += i + 1;
                if (pending_.empty()) {
                    line = std::string_view(reinterpret_cast<const char*>(p), i + 1);
                } else {
                    pending_.append(reinterpret_cast<const char*>(p), i + 1);
                    line = pending_;
                }
                return true;
            }
            if (c == kSoh && (i > 0 || !pending_.empty())) {
                // A header begins a new line; the unfinished one ends here.
                pending_.append(reinterpret_cast<const char*>(p), i);
                pending_.push_back(kCr);
                pos_ += i;
                line = pending_;
                return true;
            }
            ++i;
        }
        pending_.append(reinterpret_cast<const char*>(p), limit);
        pos_ += limit;
        if (pending_.size() == kMaxLineLength) {
            pending_.push_back(kCr);
            line = pending_;
            return true;
        }
    }
    if (pending_.empty()) return false;
    pending_.push_back(kCr);
    line = pending_;
    return true;
}

std::string fileErrorText(int error) { return sys::fileErrorText(error); }

}  // namespace datahandling
