#pragma once
// The station's momentary-value file as the answer list shows it again: the
// logger's lines as received, each ended by CR, converted from the logger's
// character set.

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/sys/LocalText.h"

namespace query {

// The lines of the file; nullopt when it does not exist or cannot be read.
std::optional<std::vector<sys::LocalText>> readMomentaryFile(const std::filesystem::path& path);
// The same from the bytes of such a file.
std::vector<sys::LocalText> parseMomentaryLines(std::string_view bytes);

}  // namespace query
