#include "query/Gw8Queries.h"

#include <algorithm>
#include <cerrno>

#include "core/AppPaths.h"
#include "datahandling/MeasurandTable.h"
#include "platform/sys/AtomicFile.h"
#include "platform/sys/ErrorText.h"
#include "platform/sys/Paths.h"
#include "query/MinuteMark.h"

namespace query {

namespace {

constexpr std::size_t kMaxFields = 34;
constexpr std::size_t kFieldChars = 49;
constexpr std::size_t kLineChars = 100;

struct Gw8File {
    std::u16string_view folder;
    std::u16string_view extension;
};
constexpr Gw8File kFiles[] = {{u"InfoData", u".svi"}, {u"StatData", u".svs"}, {u"PeriData", u".svp"}};

// A measurand code field: digits after optional blanks and sign; -1 when none.
int measurandCode(std::u16string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == u' ') ++i;
    bool negative = i < text.size() && text[i] == u'-';
    if (negative || (i < text.size() && text[i] == u'+')) ++i;
    int v = -1;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) v = std::min((v < 0 ? 0 : v) * 10 + (text[i] - u'0'), 9999);
    return negative ? -1 : v;
}

}  // namespace

sys::LocalText gw8StoredPath(const core::StationEntry& station, std::uint32_t queryState) {
    if (queryState < kQueryInfo || queryState > kQueryPeriodic) return {};
    const Gw8File& f = kFiles[queryState - 1];
    return core::storedBasePath(sys::LocalText(f.folder) + u"\\" +
                                sys::safeFileNamePart(sys::readField(station.owner) + u"-" + sys::readField(station.number)) +
                                sys::LocalText(f.extension));
}

std::vector<sys::LocalText> splitPeriodicLine(std::u16string_view line) {
    line = line.substr(0, std::min(line.size(), kLineChars));
    std::vector<sys::LocalText> fields(1);
    for (char16_t c : line) {
        if (c == u'\n') continue;
        if (c == u'\t' || c == u'\r') {
            if (fields.size() == kMaxFields) return fields;
            fields.emplace_back();
        } else if (fields.back().size() < kFieldChars) {
            fields.back() += c;
        } else {
            // The 50th character ends the field and is lost.
            if (fields.size() == kMaxFields) return fields;
            fields.emplace_back();
        }
    }
    return fields;
}

std::array<PanelGroup, kPanelGroups> panelGroups(std::u16string_view line) {
    const std::vector<sys::LocalText> fields = splitPeriodicLine(line);
    auto at = [&](std::size_t i) { return i < fields.size() ? fields[i] : sys::LocalText(); };
    std::array<PanelGroup, kPanelGroups> groups;
    for (std::size_t g = 0; g < groups.size(); ++g) {
        PanelGroup& p = groups[g];
        p.shown = g == 0 || fields.size() >= 3 * g + 3;
        const int code = measurandCode(at(2 + 3 * g));
        p.name = sys::LocalText(datahandling::measurandName(code));
        p.value = at(4 + 3 * g) + u" " + sys::LocalText(datahandling::measurandUnit(code));
    }
    return groups;
}

std::int64_t periodicSilenceMs(std::uint32_t intervalSeconds) {
    const std::int64_t s = std::clamp<std::int64_t>(intervalSeconds, 1, kMaxIntervalSeconds);
    return 2 * s * 1000 + 30000;
}

sys::LocalText periodicSaveName(const core::StationEntry& station, std::uint32_t minuteMark) {
    return sys::safeFileNamePart(sys::readField(station.owner) + u"-" + sys::readField(station.number) + u"-" +
                                 sys::readField(station.name) + u" " + sys::fromBytes(std::to_string(minuteMark)));
}

bool savePeriodicCopy(const std::filesystem::path& from, const std::filesystem::path& to, std::string* error) {
    std::string bytes;
    errno = 0;
    if (sys::readWholeFile(from, bytes) != sys::ReadStatus::Ok) {
        if (error) *error = "Die Datei " + from.string() + " kann nicht gelesen werden: " + sys::fileErrorText(errno);
        return false;
    }
    return sys::writeFileAtomically(to, bytes, error);
}

}  // namespace query
