#pragma once
// The root folder that stands for the handheld's file system, stored paths,
// and file names made from foreign text.

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/sys/LocalText.h"

namespace sys {

// The root folder: `explicitRoot` (the --root option) if given, else
// $STAVRIX_ROOT, else $XDG_DATA_HOME/stavrix, else ~/.local/share/stavrix.
// Empty variables count as unset; a relative XDG_DATA_HOME is ignored.
std::filesystem::path rootFolder(const std::string& explicitRoot = {});

// Whether a path as the records keep it stays below the root: it is not an
// absolute path of this machine ("/...") and its ".." never lead above where
// it starts. "\\..." (the handheld's own root) counts as below the root.
bool storedPathInside(std::u16string_view stored);

// A path as the records keep it (local text, backslash separators allowed) to a
// path in the file system, taken from `root`; "\\..." (the handheld's own root)
// too. A path that leads outside the root (see storedPathInside) gives an
// empty path: nothing is read or written there.
std::filesystem::path resolveStoredPath(const std::filesystem::path& root, std::u16string_view stored);

// Local text to a file-system name (UTF-8) and back.
std::filesystem::path toFsPath(std::u16string_view local);
LocalText fromFsPath(const std::filesystem::path& path);

// Text from a logger, an import file, a parameter file or a user (owner,
// station number, names) made usable as a file name in a given folder; every
// name built from such text goes through here whole ("OWNER-NUMBER", not each
// part alone). Separators ("/" and "\\") and control characters become "_", and
// so does every dot of a run of two or more and a dot at either end (no "..",
// also not where an ending is added, and no hidden file); an empty text gives "_", and a text longer than
// kSafeNameChars characters is cut there, so the name with any of our endings
// stays within the 255 bytes a file name may have. Ordinary names stay as they
// are ("BY001-0042", "ABCDE-1234 Brücke").
inline constexpr std::size_t kSafeNameChars = 64;
LocalText safeFileNamePart(std::u16string_view text);

}  // namespace sys
