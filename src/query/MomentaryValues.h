#pragma once
// The station's momentary-value file as the answer list shows it again: the
// logger's lines as received, each ended by CR, converted from the logger's
// character set.

#include <filesystem>
#include <optional>
#include <vector>

#include "platform/sys/LocalText.h"

namespace query {

// The lines of the file; nullopt when it does not exist or cannot be read.
std::optional<std::vector<sys::LocalText>> readMomentaryFile(const std::filesystem::path& path);

}  // namespace query
