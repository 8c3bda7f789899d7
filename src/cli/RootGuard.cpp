#include "cli/RootGuard.h"

#include <iostream>

namespace cli {

std::unique_ptr<sys::SharedRootLock> lockForChange(const std::filesystem::path& root, std::string_view what) {
    auto lock = std::make_unique<sys::SharedRootLock>(root);
    if (!lock->programRuns()) return lock;
    std::cerr << "Das Programm stavrix (mit Fenstern) l\u00E4uft auf " << root.string() << " und schreibt " << what
              << " selbst. Nichts wurde gespeichert: bitte zuerst stavrix beenden.\n";
    return nullptr;
}

}  // namespace cli
