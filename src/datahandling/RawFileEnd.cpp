#include "datahandling/RawFileEnd.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace datahandling {

bool endsInsideBlock(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    off_t end = ::fstat(fd, &st) == 0 ? st.st_size : 0;
    std::vector<unsigned char> block(64 * 1024);
    bool inside = false;
    for (bool found = false; end > 0 && !found;) {
        const off_t from = end > static_cast<off_t>(block.size()) ? end - static_cast<off_t>(block.size()) : 0;
        const auto want = static_cast<std::size_t>(end - from);
        ssize_t n;
        do n = ::pread(fd, block.data(), want, from);
        while (n < 0 && errno == EINTR);
        if (n != static_cast<ssize_t>(want)) break;
        for (std::size_t i = want; i-- > 0 && !found;) {
            const unsigned char b = block[i];
            if (b == 0x01 || b == 0x03 || b == 0x04) {
                found = true;
                inside = b == 0x01;
            }
        }
        end = from;
    }
    ::close(fd);
    return inside;
}

}  // namespace datahandling
