#include "cli/TypedText.h"

namespace cli {

std::string typedText(const std::string& name, const std::string& utf8, const TextRules& rules, sys::LocalText& out) {
    const std::string field = "Der Wert f\u00FCr " + name;
    sys::LocalText local = sys::fromUtf8(utf8);
    if (sys::toUtf8(local) != utf8) return field + " enth\u00E4lt Zeichen, die nicht gespeichert werden k\u00F6nnen.";
    for (char16_t c : local) {
        const bool lineBreak = rules.lineBreaks && (c == u'\r' || c == u'\n');
        if ((c < 0x20 || c == 0x7F) && !lineBreak) return field + " darf keine Steuerzeichen enthalten.";
        for (const char* p = rules.forbidden; *p; ++p)
            if (c == static_cast<char16_t>(*p)) return field + " darf kein \"" + std::string(1, *p) + "\" enthalten.";
    }
    if (local.size() > rules.maxLength)
        return field + " ist zu lang: h\u00F6chstens " + std::to_string(rules.maxLength) + " Zeichen.";
    if (local.size() < rules.minLength) return field + " darf nicht leer sein.";
    out = std::move(local);
    return {};
}

}  // namespace cli
