#include "datahandling/RawLineReader.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "datahandling/RawDataFormat.h"

namespace datahandling {
namespace {
constexpr std::size_t kBlockSize = 256 * 1024;
}

RawLineReader::~RawLineReader() { close(); }

bool RawLineReader::open(const std::string& path) {
    close();
    failed_ = eof_ = false;
    error_ = 0;
    pos_ = end_ = 0;
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) {
        error_ = errno;
        return false;
    }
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

bool RawLineReader::next(std::string& line) {
    line.clear();
    for (;;) {
        if (pos_ == end_ && !fill()) break;
        const unsigned char* p = buffer_.data() + pos_;
        std::size_t limit = std::min(end_ - pos_, kMaxLineLength - line.size());
        for (std::size_t i = 0; i < limit; ++i) {
            unsigned char c = p[i];
            if (c > '\r') continue;  // nearly every byte: text
            if (c == kSoh && (i > 0 || !line.empty())) {
                // A header begins a new line; the unfinished one ends here.
                line.append(reinterpret_cast<const char*>(p), i);
                line.push_back(kCr);
                pos_ += i;
                return true;
            }
            if (c == '\r' || c == kStx || c == kEtx || c == kEot) {
                line.append(reinterpret_cast<const char*>(p), i + 1);
                pos_ += i + 1;
                return true;
            }
        }
        line.append(reinterpret_cast<const char*>(p), limit);
        pos_ += limit;
        if (line.size() == kMaxLineLength) {
            line.push_back(kCr);
            return true;
        }
    }
    if (line.empty()) return false;
    line.push_back(kCr);
    return true;
}

std::string fileErrorText(int error) {
    switch (error) {
        case ENOENT: return "Datei nicht gefunden";
        case EACCES:
        case EPERM: return "Keine Berechtigung";
        case EISDIR: return "Ist ein Verzeichnis";
        case ENOSPC: return "Kein Platz mehr auf dem Datenträger";
        case EROFS: return "Datenträger ist schreibgeschützt";
        case EIO: return "Ein-/Ausgabefehler";
        case ENOTDIR: return "Verzeichnis nicht gefunden";
        default: return std::strerror(error);
    }
}

}  // namespace datahandling
