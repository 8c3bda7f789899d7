#pragma once
// What the export writers share: an output buffer written out in large pieces,
// a complete write, and a temporary file beside the target that replaces it only
// when everything was written.

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace datahandling {

inline constexpr std::size_t kFlushSize = 1 << 20;  // fewer, larger writes cost the kernel less

// The output, gathered until a flush. Hot paths write through a raw pointer.
class OutBuffer {
public:
    char* reserve(std::size_t n) {
        if (len_ + n > cap_) grow(len_ + n);
        return data_.get() + len_;
    }
    void commit(char* end) { len_ = static_cast<std::size_t>(end - data_.get()); }
    void append(std::string_view s) {
        char* p = reserve(s.size());
        std::memcpy(p, s.data(), s.size());
        len_ += s.size();
    }
    void push(char c) { *reserve(1) = c, ++len_; }
    std::string_view view() const { return {data_.get(), len_}; }
    std::size_t size() const { return len_; }
    void clear() { len_ = 0; }

private:
    void grow(std::size_t need) {
        std::size_t cap = std::max(need, std::max<std::size_t>(cap_ * 2, kFlushSize + 64 * 1024));
        auto bigger = std::make_unique_for_overwrite<char[]>(cap);
        if (len_ > 0) std::memcpy(bigger.get(), data_.get(), len_);
        data_ = std::move(bigger);
        cap_ = cap;
    }
    std::unique_ptr<char[]> data_;
    std::size_t len_ = 0, cap_ = 0;
};

inline bool writeAll(int fd, std::string_view bytes, int& error) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = n < 0 ? errno : EIO;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// A new file beside `target`, removed again unless committed.
class TempFile {
public:
    explicit TempFile(const std::string& target) : target_(target) {
        static std::atomic<unsigned> counter{0};
        for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
            path_ = target + ".~" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
            fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd_ < 0 && errno != EEXIST) break;
        }
        if (fd_ < 0) error_ = errno;
        created_ = fd_ >= 0;
    }
    ~TempFile() {
        if (fd_ >= 0) ::close(fd_);
        if (created_ && !committed_) ::unlink(path_.c_str());
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    int fd() const { return fd_; }
    int error() const { return error_; }
    bool commit() {
        int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0) {
            error_ = errno;
            return false;
        }
        if (::rename(path_.c_str(), target_.c_str()) != 0) {
            error_ = errno;
            return false;
        }
        committed_ = true;
        return true;
    }

private:
    std::string target_, path_;
    int fd_ = -1;
    int error_ = 0;
    bool created_ = false;
    bool committed_ = false;
};

}  // namespace datahandling
