#include "datahandling/StationImport.h"

#include <algorithm>

#include "core/LoggerModel.h"
#include "datahandling/StationDirectory.h"
#include "platform/sys/AtomicFile.h"
#include "platform/sys/Paths.h"
#include "resources/Resources.h"

namespace datahandling {

namespace {

constexpr std::size_t kImportFields = 9;
constexpr std::size_t kTypeChars = 35;

sys::LocalText trimmed(std::u16string_view s) {
    const auto first = s.find_first_not_of(u' ');
    if (first == std::u16string_view::npos) return {};
    return sys::LocalText(s.substr(first, s.find_last_not_of(u' ') - first + 1));
}

std::optional<ImportLine> stationOf(const std::vector<sys::LocalText>& f) {
    auto at = [&](std::size_t i) { return i < f.size() ? std::u16string_view(f[i]) : std::u16string_view(); };
    ImportLine line;
    core::StationEntry& e = line.entry;
    e = core::StationEntry{};
    // Blanks around owner and number would make every query a wrong station.
    sys::writeField(e.owner, trimmed(at(0)));
    sys::writeField(e.number, trimmed(at(1)));
    if (sys::readField(e.owner).empty() || sys::readField(e.number).empty()) return std::nullopt;
    sys::writeField(e.name, at(3));
    line.typeText = sys::LocalText(at(4).substr(0, std::min(at(4).size(), kTypeChars)));
    sys::writeField(e.phone, at(5));
    sys::writeField(e.loggerUser, at(7));
    sys::writeField(e.loggerPassword, at(8));
    defaultStationPaths(e);
    return line;
}

sys::LocalText identity(const ImportLine& l) {
    return sys::readField(l.entry.owner) + u" " + sys::readField(l.entry.number) + u" " + sys::readField(l.entry.name);
}

}  // namespace

namespace {

// Whether the bytes are well-formed UTF-8 with at least one character beyond
// ASCII: such a file was written by an editor of today, not by the PC program.
bool isUtf8Text(std::string_view bytes) {
    bool beyondAscii = false;
    for (std::size_t i = 0; i < bytes.size();) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        std::size_t more = 0;
        char32_t min = 0;
        if (b < 0x80) {
            ++i;
            continue;
        }
        if ((b & 0xE0) == 0xC0) more = 1, min = 0x80;
        else if ((b & 0xF0) == 0xE0) more = 2, min = 0x800;
        else if ((b & 0xF8) == 0xF0) more = 3, min = 0x10000;
        else return false;
        if (i + more >= bytes.size()) return false;
        char32_t c = b & (0x3F >> more);
        for (std::size_t k = 1; k <= more; ++k) {
            const auto t = static_cast<unsigned char>(bytes[i + k]);
            if ((t & 0xC0) != 0x80) return false;
            c = (c << 6) | (t & 0x3F);
        }
        if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
        beyondAscii = true;
        i += more + 1;
    }
    return beyondAscii;
}

}  // namespace

std::optional<std::vector<ImportLine>> parseImportFile(std::string_view bytes) {
    if (bytes.find('\0') != std::string_view::npos || bytes.find('\t') == std::string_view::npos) return std::nullopt;
    // Valid UTF-8 is read as such; anything else is the PC program's code page.
    const sys::LocalText text = isUtf8Text(bytes) ? sys::fromUtf8(bytes) : sys::fromBytes(bytes);
    std::vector<ImportLine> out;
    std::vector<sys::LocalText> fields(1);
    std::size_t field = 0;  // fields after the ninth are read over
    auto endLine = [&] {
        if (auto line = stationOf(fields)) out.push_back(std::move(*line));
        fields.assign(1, {});
        field = 0;
    };
    // Lines end with CR, CR LF or LF.
    char16_t previous = 0;
    for (char16_t c : text) {
        if (c == u'\r' || (c == u'\n' && previous != u'\r')) {
            endLine();
        } else if (c == u'\n') {
            // the LF of a CR LF
        } else if (c == u'\t') {
            if (++field < kImportFields) fields.emplace_back();
        } else if (field < kImportFields) {
            fields.back() += c;
        }
        previous = c;
    }
    endLine();  // a last line without an end
    return out;
}

namespace {

bool equalIgnoringCase(std::u16string_view a, std::u16string_view b) {
    auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; };
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

}  // namespace

bool isVarimet(std::u16string_view typeText) { return equalIgnoringCase(typeText, u"Varimet"); }

std::u16string_view confirmedLoggerType(std::u16string_view typeText) {
    for (std::u16string_view type : core::kStationLoggerTypes)
        if (equalIgnoringCase(trimmed(typeText), type)) return type;
    return {};
}

sys::LocalText importStationQuestion(const ImportLine& line) { return u"Station " + identity(line) + u" importieren?"; }

sys::LocalText importTypeQuestion(const ImportLine& line) {
    return u"Soll Typ " + line.typeText + u" (" + identity(line) + u")wirklich importiert werden?";
}

sys::LocalText importDuplicateText(const ImportLine& line) {
    return u"Die Station " + sys::readField(line.entry.owner) + u" " + sys::readField(line.entry.number) +
           u" gibt es schon.";
}

ImportResult importStationFile(const core::AppPaths& paths, const std::filesystem::path& file,
                               const ImportDialogue& dialogue) {
    ImportResult result;
    std::string bytes, why;
    if (sys::readUserFile(file, kMaxImportBytes, bytes, &why) != sys::ReadStatus::Ok) {
        result.status = ImportStatus::Unreadable;
        result.error = sys::readProblemText(file, why);
        return result;
    }
    const auto lines = parseImportFile(bytes);
    if (!lines) {
        result.status = ImportStatus::NotAStationList;
        return result;
    }
    auto directory = readStationDirectory(paths, DirectoryOpen::CreateIfMissing);
    if (!directory) {
        result.status = ImportStatus::DirectoryFailed;
        result.error = "Das Stationsverzeichnis kann nicht gelesen werden.";
        return result;
    }
    // The directory is written once, at the end (also of a cancelled import):
    // rewriting and syncing it per station made a long list take seconds.
    auto store = [&](ImportStatus status) {
        result.status = status;
        if (result.imported && !writeStationDirectory(paths, *directory, &result.error)) {
            result.status = ImportStatus::DirectoryFailed;
            result.imported = 0;
        }
        return result;
    };
    for (const ImportLine& line : *lines) {
        const core::StationEntry& e = line.entry;
        if (findStation(*directory, sys::readField(e.owner), sys::readField(e.number))) {
            ++result.duplicates;
            if (dialogue.duplicate) dialogue.duplicate(line);
            continue;
        }
        ImportAnswer answer = dialogue.askStation(line);
        if (answer == ImportAnswer::Cancel) return store(ImportStatus::Cancelled);
        if (answer == ImportAnswer::No) continue;
        core::StationEntry entry = e;
        if (isVarimet(line.typeText)) {
            sys::writeField(entry.loggerType, u"RM-7");
        } else if (dialogue.askType(line) == ImportAnswer::Yes) {
            sys::writeField(entry.loggerType, confirmedLoggerType(line.typeText));
        } else {
            continue;  // No and Cancel both skip the station only
        }
        directory->push_back(entry);
        ++result.imported;
    }
    return store(ImportStatus::Done);
}

bool importStations(core::AppContext& ctx, ui::Dialog& owner) {
    const std::u16string info(kImportDone);
    ui::FileRequest request;
    request.title = u"Open File";
    request.filters = {{u"All (*.*)", u"*.*"}};
    request.mustExist = true;
    request.initialFolder = sys::fromFsPath(ctx.paths.documentsFolder);
    request.maxLength = 4096;
    const auto chosen = owner.openFile(request);
    if (!chosen) {
        owner.message(info, u"Info", ui::Icon::Info);
        return true;
    }
    auto ask = [&](const sys::LocalText& text, const char16_t* caption) {
        switch (owner.message(text, caption, ui::Icon::Question, ui::Buttons::YesNoCancel)) {
            case ui::Answer::Yes: return ImportAnswer::Yes;
            case ui::Answer::No: return ImportAnswer::No;
            default: return ImportAnswer::Cancel;
        }
    };
    ImportDialogue dialogue;
    dialogue.askStation = [&](const ImportLine& l) { return ask(importStationQuestion(l), u"Import-Frage"); };
    dialogue.askType = [&](const ImportLine& l) { return ask(importTypeQuestion(l), u"Import-Frage 2"); };
    dialogue.duplicate = [&](const ImportLine& l) { owner.message(importDuplicateText(l), u"Info", ui::Icon::Info); };

    const ImportResult r = importStationFile(ctx.paths, sys::toFsPath(*chosen), dialogue);
    switch (r.status) {
        case ImportStatus::Unreadable: owner.message(res::string(40019) + u"\r" + sys::fromUtf8(r.error)); return true;
        case ImportStatus::NotAStationList: owner.message(std::u16string(kNotAStationList)); return true;
        case ImportStatus::Cancelled: owner.message(std::u16string(kImportCancelled), u"Info", ui::Icon::Info); return false;
        case ImportStatus::DirectoryFailed: owner.message(sys::fromUtf8(r.error)); break;
        case ImportStatus::Done: break;
    }
    owner.message(info, u"Info", ui::Icon::Info);
    return true;
}

}  // namespace datahandling
