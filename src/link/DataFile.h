#pragma once
// The data file of a transfer: created by the owner, written by the receive
// thread byte for byte, closed by whichever side ends the transfer. Writes are
// gathered (up to 64 KiB) and handed to the system when the receive thread finds
// the line quiet, so a fast transfer does not cost a system call a line; closing
// makes the file durable.

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

namespace comm {

class DataFile {
public:
    DataFile() = default;
    ~DataFile();
    DataFile(const DataFile&) = delete;
    DataFile& operator=(const DataFile&) = delete;

    // Creates the file anew (an open one is closed first); false if it cannot be
    // created: the transfer then runs and nothing is written.
    bool create(const std::string& path);
    void append(std::string_view bytes);
    // Hands what was gathered to the system.
    void flush();
    // Flushes, syncs and closes; false if nothing was open.
    bool close();
    bool isOpen() const;
    // Bytes gathered and not yet handed to the system.
    bool hasPending() const;
    // Some bytes of the file last created could not be written (a full disk, an
    // I/O error), or it could not be created at all; kept after closing.
    bool writeFailed() const;
    // The system's error number of that failure (ENOSPC, EFBIG, ...), 0 if none.
    int writeError() const;

private:
    void flushLocked();

    mutable std::mutex mutex_;
    int fd_ = -1;
    bool failed_ = false;
    int error_ = 0;
    std::string pending_;
};

}  // namespace comm
