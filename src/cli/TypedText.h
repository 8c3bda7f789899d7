#pragma once
// A value given on the command line for a text field of a record: it must be
// storable as local text, without control characters, and fit the field.

#include <cstddef>
#include <string>

#include "platform/sys/LocalText.h"

namespace cli {

struct TextRules {
    std::size_t maxLength = 0;   // characters
    std::size_t minLength = 0;
    const char* forbidden = "";  // refused besides control characters
    bool lineBreaks = false;     // CR and LF are allowed
};

// Empty when `utf8` can be stored (then in `out`), else the German message
// "Der Wert für NAME ...".
std::string typedText(const std::string& name, const std::string& utf8, const TextRules& rules, sys::LocalText& out);

}  // namespace cli
