#pragma once
// Local text for the terminal: UTF-8, and the CR that message texts use as line
// break becomes LF.

#include <string>
#include <string_view>

#include "platform/sys/LocalText.h"

namespace cli {

inline std::string terminalText(std::u16string_view local) {
    std::string s = sys::toUtf8(local);
    for (char& c : s)
        if (c == '\r') c = '\n';
    return s;
}

}  // namespace cli
