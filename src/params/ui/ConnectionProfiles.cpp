#include "params/ui/ConnectionProfiles.h"

#include <algorithm>
#include <array>
#include <system_error>
#include <utility>

#include "platform/sys/AtomicFile.h"
#include "platform/sys/LocalText.h"

namespace params {
namespace {

constexpr std::size_t kProfileLines = 6;
constexpr std::size_t kLongestLine = 255;
// Nothing a profile needs lies beyond this; a larger file is read this far.
constexpr std::size_t kLargestFile = 64 * 1024;

// Windows-1252 letters folded to lower case, for comparing names.
char16_t folded(char16_t c) {
    if ((c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return static_cast<char16_t>(c + 32);
    switch (c) {
        case 0x8A: return 0x9A;  // Š
        case 0x8C: return 0x9C;  // Œ
        case 0x8E: return 0x9E;  // Ž
        case 0x9F: return 0xFF;  // Ÿ
        default: return c;
    }
}

bool beginsWithIgnoringCase(std::u16string_view text, std::u16string_view prefix) {
    if (prefix.size() > text.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (folded(text[i]) != folded(prefix[i])) return false;
    return true;
}

struct Example {
    const char* file;
    const char* text;
};

// Our own examples, so that a first try of the connection editor has something
// to choose; a user replaces them with the profiles of the real modems.
constexpr Example kExampleModems[] = {
    {"Beispiel-Analogmodem.txt",
     "; Beispielprofil (Stavrix): analoges Modem am Logger\r\n"
     "Analogmodem 33600\r\n"
     "ATZ\r\n"
     "AT&F E0 V1 Q0 S0=2\r\n"
     "AT&D2 &C1 &K3\r\n"
     "AT&W\r\n"
     "\r\n"},
    {"Beispiel-GSM-Modem.txt",
     "; Beispielprofil (Stavrix): GSM-Modem am Logger\r\n"
     "GSM-Modem Dualband\r\n"
     "AT+CPIN?\r\n"
     "AT&F E0 V1 S0=2\r\n"
     "AT+CMGF=1\r\n"
     "AT&W\r\n"
     "\r\n"},
};

constexpr Example kExampleCentres[] = {
    {"Beispiel-SMS-Zentrale.txt",
     "; Beispielprofil (Stavrix): SMS-Servicecenter, Nummer in Zeile 2\r\n"
     "Beispiel SMS-Zentrale\r\n"
     "+49000000001\r\n"},
    {"Beispiel-Pager-Zentrale.txt",
     "; Beispielprofil (Stavrix): Pager-Servicecenter\r\n"
     "Beispiel Pager-Zentrale\r\n"
     "+49000000002\r\n"},
};

bool hasFiles(const std::filesystem::path& folder) {
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec)) return true;
    return false;
}

template <std::size_t N>
bool writeExamples(const std::filesystem::path& folder, const Example (&examples)[N]) {
    if (hasFiles(folder)) return true;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    bool ok = true;
    for (const Example& e : examples) ok = sys::writeFileAtomically(folder / e.file, e.text) && ok;
    return ok;
}

}  // namespace

std::u16string Profile::name() const { return sys::readField(lines.modemName); }
std::u16string Profile::line2() const { return sys::readField(lines.modemLine2); }

std::vector<std::u16string> profileLines(std::string_view bytes) {
    std::vector<std::u16string> lines;
    std::u16string line;
    bool comment = false;
    for (std::size_t i = 0; i < bytes.size() && lines.size() < kProfileLines; ++i) {
        const char16_t c = static_cast<unsigned char>(bytes[i]);
        if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
            if (comment) {  // the comment takes its line end with it
                comment = false;
                continue;
            }
            lines.push_back(std::exchange(line, {}));
            continue;
        }
        if (comment) continue;
        if (c == u';') {
            comment = true;
            continue;
        }
        line += c;
        if (line.size() >= kLongestLine) break;
    }
    if (!line.empty() && lines.size() < kProfileLines) lines.push_back(line);
    lines.resize(kProfileLines);
    return lines;
}

ConnectionRecord profileCopy(const std::vector<std::u16string>& lines) {
    ConnectionRecord r{};
    auto at = [&](std::size_t i) -> std::u16string_view {
        return i < lines.size() ? std::u16string_view(lines[i]) : std::u16string_view();
    };
    sys::writeField(r.modemName, at(0));
    sys::writeField(r.modemLine2, at(1));
    sys::writeField(r.modemLine3, at(2));
    sys::writeField(r.modemLine4, at(3));
    sys::writeField(r.modemLine5, at(4));
    sys::writeField(r.modemLine6, at(5));
    return r;
}

std::vector<Profile> readProfiles(const std::filesystem::path& folder) {
    std::vector<Profile> out;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code fileEc;
        if (!it->is_regular_file(fileEc)) continue;
        std::string bytes;
        if (sys::readFilePrefix(it->path(), kLargestFile, bytes) != sys::ReadStatus::Ok) continue;
        out.push_back(Profile{it->path(), profileCopy(profileLines(bytes))});
    }
    std::sort(out.begin(), out.end(), [](const Profile& a, const Profile& b) {
        const std::u16string an = a.name(), bn = b.name();
        return an != bn ? an < bn : a.file < b.file;
    });
    return out;
}

std::optional<std::size_t> findModemByName(const std::vector<Profile>& modems, std::u16string_view modemName) {
    if (modemName.empty() || modems.empty()) return std::nullopt;
    for (std::size_t n = 1; n <= modems.size(); ++n) {
        const std::size_t i = n % modems.size();
        if (beginsWithIgnoringCase(modems[i].name(), modemName)) return i;
    }
    return std::nullopt;
}

std::optional<std::size_t> findCentreByLine2(const std::vector<Profile>& centres, std::u16string_view centre) {
    std::optional<std::size_t> found;
    if (centre.empty()) return found;
    for (std::size_t i = 0; i < centres.size(); ++i)
        if (centres[i].line2() == centre) found = i;
    return found;
}

void applyModemProfile(ConnectionRecord& record, const Profile& modem) {
    const ConnectionRecord& p = modem.lines;
    std::copy(std::begin(p.modemName), std::end(p.modemName), record.modemName);
    std::copy(std::begin(p.modemLine2), std::end(p.modemLine2), record.modemLine2);
    std::copy(std::begin(p.modemLine3), std::end(p.modemLine3), record.modemLine3);
    std::copy(std::begin(p.modemLine4), std::end(p.modemLine4), record.modemLine4);
    std::copy(std::begin(p.modemLine5), std::end(p.modemLine5), record.modemLine5);
    std::copy(std::begin(p.modemLine6), std::end(p.modemLine6), record.modemLine6);
}

template <std::size_t N>
std::vector<Profile> examples(const Example (&list)[N]) {
    std::vector<Profile> out;
    for (const Example& e : list) out.push_back(Profile{e.file, profileCopy(profileLines(e.text))});
    std::sort(out.begin(), out.end(), [](const Profile& a, const Profile& b) { return a.name() < b.name(); });
    return out;
}

std::vector<Profile> exampleModems() { return examples(kExampleModems); }
std::vector<Profile> exampleCentres() { return examples(kExampleCentres); }

bool writeExampleProfiles(const core::AppPaths& paths) {
    const bool modems = writeExamples(paths.modemProfileFolder, kExampleModems);
    const bool centres = writeExamples(paths.centreProfileFolder, kExampleCentres);
    return modems && centres;
}

}  // namespace params
