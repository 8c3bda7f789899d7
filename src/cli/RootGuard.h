#pragma once
// Commands that change the settings or the station directory do so only while
// the program with windows does not run on the root: it keeps both in memory
// and writes them back itself, over whatever was changed meanwhile.

#include <filesystem>
#include <memory>
#include <string_view>

#include "platform/sys/SingleInstance.h"

namespace cli {

// The root's lock, held for the change; null while the program with windows
// runs there, the refusal then told on stderr. `what`: "die Einstellungen", ...
std::unique_ptr<sys::SharedRootLock> lockForChange(const std::filesystem::path& root, std::string_view what);

}  // namespace cli
