#pragma once
// German texts for the system's error numbers that a user meets with files.

#include <string>

namespace sys {

// "Datei nicht gefunden", "Kein Platz mehr auf dem Datenträger", ...; the
// system's own text for rarer errors.
std::string fileErrorText(int error);

}  // namespace sys
