#include "query/CollectReport.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <system_error>

#include "datahandling/RawDataFormat.h"
#include "datahandling/RawLineReader.h"

namespace query {
namespace {

std::string iso(const datahandling::CivilTime& t) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:00", t.year, t.month, t.day, t.hour, t.minute);
    return buf;
}

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

std::string jsonString(const std::string& s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

std::string orNull(const std::string& s) { return s.empty() ? "null" : jsonString(s); }

// Columns of the table are counted in characters, not bytes (umlauts).
std::size_t width(const std::string& utf8) {
    std::size_t n = 0;
    for (unsigned char c : utf8)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

std::string pad(const std::string& s, std::size_t w, bool right = false) {
    const std::size_t n = width(s);
    if (n >= w) return s;
    return right ? std::string(w - n, ' ') + s : s + std::string(w - n, ' ');
}

std::string shortTime(const std::string& isoTime) {
    // "2026-12-12T06:15:00" -> "12.12.2026 06:15"
    if (isoTime.size() < 16) return "-";
    return isoTime.substr(8, 2) + "." + isoTime.substr(5, 2) + "." + isoTime.substr(0, 4) + " " + isoTime.substr(11, 5);
}

std::string secondsText(double s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f s", s);
    return buf;
}

}  // namespace

std::string stationName(const StationReport& r) { return sys::toUtf8(r.owner) + "/" + sys::toUtf8(r.number); }

RawDataSummary summariseRawData(const std::filesystem::path& file) {
    RawDataSummary out;
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec) return out;
    out.bytes = size;
    datahandling::RawLineReader reader;
    if (!reader.open(file.string()) || !reader.skipToFirstSoh()) return out;
    int year = 0;
    std::string_view line;
    while (reader.next(line)) {
        switch (datahandling::classifyLine(line)) {
            case datahandling::LineKind::Header: {
                datahandling::RawHeader h;
                if (datahandling::parseHeader(line, h)) year = h.year;
                break;
            }
            case datahandling::LineKind::Data: {
                ++out.records;
                if (!datahandling::dataLineHasTime(line) || year == 0) break;
                const std::string t = iso(datahandling::minuteToDate(datahandling::dataLineTime(line), year));
                if (out.first.empty() || t < out.first) out.first = t;
                if (out.last.empty() || t > out.last) out.last = t;
                break;
            }
            default: break;
        }
    }
    return out;
}

std::optional<std::int64_t> loggerClockOffset(const std::filesystem::path& momentaryFile, std::int64_t computerLocal) {
    std::ifstream in(momentaryFile, std::ios::binary);
    std::string first, second;
    if (!std::getline(in, first, '\r') || !std::getline(in, second, '\r')) return std::nullopt;
    unsigned d = 0, mo = 0, y = 0, h = 0, mi = 0, s = 0;
    const int got = std::sscanf(second.c_str(), "%u.%u.%u %u:%u:%u", &d, &mo, &y, &h, &mi, &s);
    if (got < 5 || d < 1 || d > 31 || mo < 1 || mo > 12 || y < 1970 || y > 9999 || h > 23 || mi > 59 || s > 59)
        return std::nullopt;
    const std::int64_t logger = daysFromCivil(y, mo, d) * 86400 + h * 3600 + mi * 60 + s;
    // A logger that tells only minutes is compared with the computer's minute.
    const std::int64_t computer = got == 5 ? computerLocal / 60 * 60 : computerLocal;
    return logger - computer;
}

std::string summaryTable(const std::vector<StationReport>& reports) {
    struct Row {
        std::string cells[7];
    };
    std::vector<Row> rows;
    rows.push_back({{"Station", "Ergebnis", "Bytes", "Werte", "Neue Daten von - bis", "Uhr Logger", "Dauer"}});
    std::size_t ok = 0;
    for (const StationReport& r : reports) {
        if (r.result != CollectResult::Failed) ++ok;
        std::string span = r.first.empty() ? "-" : shortTime(r.first) + " - " + shortTime(r.last);
        std::string clock = "-";
        if (r.clockOffsetSeconds) clock = (*r.clockOffsetSeconds >= 0 ? "+" : "") + std::to_string(*r.clockOffsetSeconds) + " s";
        rows.push_back({{stationName(r), sys::toUtf8(r.reason), std::to_string(r.bytes), std::to_string(r.records),
                         span, clock, secondsText(r.seconds)}});
    }
    std::size_t w[7] = {};
    for (const Row& row : rows)
        for (int i = 0; i < 7; ++i) w[i] = std::max(w[i], width(row.cells[i]));
    std::string out;
    for (const Row& row : rows) {
        std::string line;
        for (int i = 0; i < 7; ++i) {
            const bool right = i == 2 || i == 3 || i == 5 || i == 6;
            line += pad(row.cells[i], w[i], right);
            if (i < 6) line += "  ";
        }
        while (!line.empty() && line.back() == ' ') line.pop_back();
        out += line + "\n";
    }
    out += std::to_string(ok) + " von " + std::to_string(reports.size()) + " Stationen erfolgreich abgefragt.\n";
    return out;
}

std::string reportsJson(const std::vector<StationReport>& reports) {
    std::string out = "[";
    bool firstItem = true;
    for (const StationReport& r : reports) {
        out += firstItem ? "\n" : ",\n";
        firstItem = false;
        const char* result = r.result == CollectResult::NewData     ? "new-data"
                             : r.result == CollectResult::NoNewData ? "no-new-data"
                                                                    : "failed";
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%.3f", r.seconds);
        out += "  {\"station\": " + jsonString(stationName(r)) + ", \"result\": \"" + result +
               "\", \"reason\": " + jsonString(sys::toUtf8(r.reason)) + ", \"tries\": " + std::to_string(r.tries) +
               ", \"bytes\": " + std::to_string(r.bytes) + ", \"records\": " + std::to_string(r.records) +
               ", \"first\": " + orNull(r.first) + ", \"last\": " + orNull(r.last) + ", \"clock_offset_s\": " +
               (r.clockOffsetSeconds ? std::to_string(*r.clockOffsetSeconds) : std::string("null")) +
               ", \"seconds\": " + seconds + "}";
    }
    out += reports.empty() ? "]\n" : "\n]\n";
    return out;
}

std::filesystem::path collectLogPath() {
    std::filesystem::path state;
    if (const char* x = std::getenv("XDG_STATE_HOME"); x && *x == '/') state = x;
    else if (const char* home = std::getenv("HOME"); home && *home) state = std::filesystem::path(home) / ".local" / "state";
    else state = "/tmp";
    return state / "stavrix" / "collect.log";
}

CollectLog::CollectLog(const std::filesystem::path& path) {
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    if (std::filesystem::file_size(path, ec) > kLogLimit && !ec) {
        std::filesystem::path old = path;
        old += ".1";
        std::filesystem::rename(path, old, ec);
    }
    file_ = std::fopen(path.c_str(), "ae");
    if (!file_) error_ = "Kann das Protokoll " + path.string() + " nicht schreiben.";
}

CollectLog::~CollectLog() {
    if (file_) std::fclose(file_);
}

void CollectLog::write(const std::string& line) {
    if (!file_) return;
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &tm);
    std::fprintf(file_, "%s %s\n", stamp, line.c_str());
    std::fflush(file_);
}

}  // namespace query
