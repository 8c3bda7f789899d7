#include "query/MomentaryValues.h"

#include "core/Charset.h"
#include "platform/sys/AtomicFile.h"

namespace query {

std::optional<std::vector<sys::LocalText>> readMomentaryFile(const std::filesystem::path& path) {
    std::string bytes;
    if (sys::readWholeFile(path, bytes) != sys::ReadStatus::Ok) return std::nullopt;
    return parseMomentaryLines(bytes);
}

std::vector<sys::LocalText> parseMomentaryLines(std::string_view bytes) {
    std::vector<sys::LocalText> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= bytes.size(); ++i) {
        if (i < bytes.size() && bytes[i] != '\r') continue;
        // A last line without CR (a transfer cut short) is shown too.
        if (i < bytes.size() || i > start)
            lines.push_back(core::loggerBytesToLocal(std::string(bytes.substr(start, i - start))));
        start = i + 1;
    }
    return lines;
}

}  // namespace query
