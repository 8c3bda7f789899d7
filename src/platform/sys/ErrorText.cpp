#include "platform/sys/ErrorText.h"

#include <cerrno>
#include <cstring>

namespace sys {

std::string fileErrorText(int error) {
    switch (error) {
        case ENOENT: return "Datei nicht gefunden";
        case EACCES:
        case EPERM: return "Keine Berechtigung";
        case EISDIR: return "Ist ein Verzeichnis";
        case ENOSPC: return "Kein Platz mehr auf dem Datentr\xC3\xA4ger";
        case EFBIG: return "Datei zu gro\xC3\x9F";
        case EROFS: return "Datentr\xC3\xA4ger ist schreibgesch\xC3\xBCtzt";
        case EIO: return "Ein-/Ausgabefehler";
        case ENOTDIR: return "Verzeichnis nicht gefunden";
        case EEXIST: return "Datei existiert bereits";
        case EBUSY: return "Wird gerade benutzt";
        case ENODEV: return "Keine gew\xC3\xB6hnliche Datei (Ger\xC3\xA4t oder Pipe)";
        default: return std::strerror(error);
    }
}

}  // namespace sys
