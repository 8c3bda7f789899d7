#include "platform/sys/Version.h"

#ifndef STAVRIX_VERSION
#error "The build sets STAVRIX_VERSION and STAVRIX_APP_ID for this file."
#endif

namespace sys {

const char* programVersion() { return STAVRIX_VERSION; }

const char* applicationId() { return STAVRIX_APP_ID; }

std::string versionLine(const char* program) { return std::string(program) + " " + STAVRIX_VERSION; }

}  // namespace sys
