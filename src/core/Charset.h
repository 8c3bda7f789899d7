#pragma once
// The logger's own 8-bit character set. Local text holds Windows-1252 codes, one
// per 16-bit unit; logger text (received lines, put lines, login) holds the
// logger's codes in the same units (0..255). Codes below 128 are the same on
// both sides.

#include <string>

namespace core {

// Every unit 128..255 is replaced by its local (Windows-1252) code.
void loggerToLocal(std::u16string& text);
// Only the units with a logger code of their own change; all others stay.
void localToLogger(std::u16string& text);

// Conveniences for byte strings (one byte a unit).
std::u16string loggerBytesToLocal(const std::string& bytes);
std::string localToLoggerBytes(std::u16string text);

}  // namespace core
