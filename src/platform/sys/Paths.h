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

// A path as the records keep it (local text, backslash separators allowed) to a
// path in the file system. "/..." is an absolute path of this machine; anything
// else, including "\..." (the handheld's own root), is taken from `root`.
std::filesystem::path resolveStoredPath(const std::filesystem::path& root, std::u16string_view stored);

// Local text to a file-system name (UTF-8) and back.
std::filesystem::path toFsPath(std::u16string_view local);
LocalText fromFsPath(const std::filesystem::path& path);

// Text from a logger, an import file or a user (owner, station number, names)
// made usable as part of a file name: separators ("/" and "\") and control
// characters become "_", and so does every dot of a run of two or more, so the
// result never leaves the folder it is put in.
LocalText safeFileNamePart(std::u16string_view text);

}  // namespace sys
