#pragma once
// The program's version and its application id, both set in one place by the
// build (cmake/Install.cmake), for --version, the About box and the desktop.

#include <string>

namespace sys {

// The version of this build, e.g. "0.1".
const char* programVersion();

// The id the desktop knows the program by: the name of its desktop entry (without
// ".desktop"), of its icon and of its AppStream metadata.
const char* applicationId();

// What --version prints: "PROGRAM VERSION", e.g. "stavrix-cli 0.1".
std::string versionLine(const char* program);

}  // namespace sys
