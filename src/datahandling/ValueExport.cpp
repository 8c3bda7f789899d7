#include "datahandling/ValueExport.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <type_traits>
#include <vector>

#include "datahandling/ExportOutput.h"
#include "datahandling/RawDataReader.h"
#include "datahandling/RawLineReader.h"
#include "datahandling/ValueTexts.h"
#include "platform/sys/Clock.h"

namespace datahandling {
namespace {

// Times are minutes since 1 January 1900 00:00 of the logger's calendar, so that
// values of blocks in different years sort by time.
constexpr int kBaseYear = 1900;

std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// One value on its way to the output. `order` counts the values of the file, so
// of equal keys the later one in the file sorts last (and wins); the channel's
// decimals ride in its two low bits.
struct Value {
    std::int64_t time;
    std::int64_t scaled;  // in units of 10^-decimals
    std::uint32_t series;
    std::uint32_t order;  // (file order << 2) | decimals
    int decimals() const { return static_cast<int>(order & 3u); }
};

struct BySeriesThenTime {
    bool operator()(const Value& a, const Value& b) const {
        if (a.series != b.series) return a.series < b.series;
        if (a.time != b.time) return a.time < b.time;
        return a.order < b.order;
    }
    static bool sameKey(const Value& a, const Value& b) { return a.series == b.series && a.time == b.time; }
};
struct ByTimeThenSeries {
    bool operator()(const Value& a, const Value& b) const {
        if (a.time != b.time) return a.time < b.time;
        if (a.series != b.series) return a.series < b.series;
        return a.order < b.order;
    }
};

// A station channel as the output names it (texts of its first appearance).
struct Series {
    sys::LocalText owner, number, stationName;
    int channel = 1;  // 1..16
    sys::LocalText channelName, measurandName, unit;
};

sys::LocalText trimmedUnit(const core::ChannelInfo& ch) {
    sys::LocalText unit = sys::readField(ch.unit);
    while (!unit.empty() && unit.back() == u' ') unit.pop_back();
    return unit;
}

// Sorts values in runs of bounded size; runs beyond the first are written to a
// temporary file and merged from there.
template <class Less>
class RunSorter {
public:
    RunSorter(std::size_t runValues, std::string spillDir) : runValues_(std::max<std::size_t>(runValues, 16)),
                                                             spillDir_(std::move(spillDir)) {}
    ~RunSorter() {
        if (fd_ >= 0) ::close(fd_);
    }
    RunSorter(const RunSorter&) = delete;
    RunSorter& operator=(const RunSorter&) = delete;

    bool add(const Value& v) {
        const std::size_t b = kBySeries ? v.series : 0;
        if (b >= buckets_.size()) buckets_.resize(b + 1);
        std::vector<Value>& bucket = buckets_[b];
        if (bucket.capacity() == 0) bucket.reserve(4096);  // fewer moves while a series grows
        if constexpr (kBySeries) {
            // A download repeated from an earlier time meets the values of the one
            // before near the bucket's end: the later value takes the place of
            // the earlier one of the same time at once, a time between them goes
            // in where it belongs. Anything further back is sorted out later.
            if (!bucket.empty() && v.time <= bucket.back().time) {
                auto from = bucket.end() - static_cast<std::ptrdiff_t>(std::min<std::size_t>(bucket.size(), kNearEnd));
                if (from->time <= v.time) {
                    auto at = std::lower_bound(from, bucket.end(), v.time,
                                               [](const Value& x, std::int64_t t) { return x.time < t; });
                    if (at->time == v.time) {
                        *at = v;
                        ++mergedEarly_;
                        return true;
                    }
                    bucket.insert(at, v);
                    return ++held_ < runValues_ || spill();
                }
            }
        }
        bucket.push_back(v);
        return ++held_ < runValues_ || spill();
    }
    int error() const { return error_; }
    // Values replaced as they came (drain reports the others).
    std::uint64_t mergedEarly() const { return mergedEarly_; }

    // Calls f(value) for every value in order, and merged() once for each value
    // replaced by a later one of the same key. False on a read error.
    template <class F, class M>
    bool drain(F&& f, M&& merged) {
        sortRun();
        if (runs_.empty()) {
            for (const auto& b : buckets_) emitGroups(b.data(), b.data() + b.size(), f, merged);
            return true;
        }
        if (held_ > 0 && !spill()) return false;
        return mergeRuns(f, merged);
    }

private:
    // Sorting by series, each series gathers in a bucket of its own as the values
    // come; by time, all share one.
    static constexpr bool kBySeries = std::is_same_v<Less, BySeriesThenTime>;

    struct Run {
        off_t offset;
        std::size_t count;
    };

    // Values come in file order: each series in it is mostly in time order
    // already, so only a bucket whose times go back somewhere (a repeated
    // stretch) is sorted; the sort keeps the file order of equal times.
    void sortRun() {
        for (auto& b : buckets_) {
            if constexpr (kBySeries) {
                auto byTime = [](const Value& x, const Value& y) { return x.time < y.time; };
                if (!std::is_sorted(b.begin(), b.end(), byTime)) std::stable_sort(b.begin(), b.end(), byTime);
            } else {
                if (!std::is_sorted(b.begin(), b.end(), Less{})) std::sort(b.begin(), b.end(), Less{});
            }
        }
    }

    static bool sameKey(const Value& a, const Value& b) { return a.series == b.series && a.time == b.time; }

    template <class F, class M>
    static void emitGroups(const Value* p, const Value* end, F& f, M& merged) {
        while (p != end) {
            const Value* q = p + 1;
            while (q != end && sameKey(*p, *q)) ++q;
            for (const Value* r = p; r + 1 != q; ++r) merged();
            f(*(q - 1));
            p = q;
        }
    }

    bool openSpill() {
        std::string tmpl = spillDir_ + "/.stavrix-sort-XXXXXX";
        fd_ = ::mkstemp(tmpl.data());
        if (fd_ < 0) {
            error_ = errno;
            return false;
        }
        ::unlink(tmpl.c_str());  // gone with the process, whatever happens
        return true;
    }

    bool spill() {
        if (fd_ < 0 && !openSpill()) return false;
        sortRun();
        std::size_t count = 0;
        for (auto& b : buckets_) {
            std::string_view bytes(reinterpret_cast<const char*>(b.data()), b.size() * sizeof(Value));
            if (!writeAll(fd_, bytes, error_)) return false;
            count += b.size();
            std::vector<Value>().swap(b);
        }
        runs_.push_back({spillEnd_, count});
        spillEnd_ += static_cast<off_t>(count * sizeof(Value));
        held_ = 0;
        return true;
    }

    // A run read back through a small window.
    struct Cursor {
        Run run;
        std::size_t next = 0;  // index in the run of buffer[pos]
        std::vector<Value> buffer;
        std::size_t pos = 0;
    };

    bool refill(Cursor& c) {
        const std::size_t n = std::min<std::size_t>(kWindow, c.run.count - c.next);
        c.buffer.resize(n);
        c.pos = 0;
        std::size_t bytes = n * sizeof(Value), done = 0;
        const off_t at = c.run.offset + static_cast<off_t>(c.next * sizeof(Value));
        while (done < bytes) {
            ssize_t k = ::pread(fd_, reinterpret_cast<char*>(c.buffer.data()) + done, bytes - done,
                                at + static_cast<off_t>(done));
            if (k < 0 && errno == EINTR) continue;
            if (k <= 0) {
                error_ = k < 0 ? errno : EIO;
                return false;
            }
            done += static_cast<std::size_t>(k);
        }
        return true;
    }

    template <class F, class M>
    bool mergeRuns(F& f, M& merged) {
        // Few runs: the smallest head is found by looking at each.
        std::vector<Cursor> cursors(runs_.size());
        std::vector<std::size_t> live;
        for (std::size_t i = 0; i < runs_.size(); ++i) {
            cursors[i].run = runs_[i];
            if (runs_[i].count == 0) continue;
            if (!refill(cursors[i])) return false;
            live.push_back(i);
        }
        const Less less{};
        bool have = false;
        Value pending{};
        while (!live.empty()) {
            std::size_t pick = 0;
            for (std::size_t k = 1; k < live.size(); ++k) {
                const Cursor& a = cursors[live[k]];
                const Cursor& b = cursors[live[pick]];
                if (less(a.buffer[a.pos], b.buffer[b.pos])) pick = k;
            }
            Cursor& c = cursors[live[pick]];
            const Value v = c.buffer[c.pos];
            if (have && sameKey(pending, v)) {
                merged();
            } else if (have) {
                f(pending);
            }
            pending = v;
            have = true;
            ++c.pos;
            ++c.next;
            if (c.pos == c.buffer.size()) {
                if (c.next == c.run.count) {
                    live.erase(live.begin() + static_cast<std::ptrdiff_t>(pick));
                } else if (!refill(c)) {
                    return false;
                }
            }
        }
        if (have) f(pending);
        return true;
    }

    static constexpr std::size_t kWindow = 4096;
    static constexpr std::size_t kNearEnd = 8192;  // values a repeat may reach back and still go in at once
    std::uint64_t mergedEarly_ = 0;
    std::size_t runValues_;
    std::string spillDir_;
    std::vector<std::vector<Value>> buckets_;
    std::size_t held_ = 0;
    std::vector<Run> runs_;
    int fd_ = -1;
    off_t spillEnd_ = 0;
    int error_ = 0;
};

// ---- texts ------------------------------------------------------------------------

// A value as plain decimal text: "-12.34" (or "-12,34").
char* writePlainValue(char* p, std::int64_t scaled, int decimals, char point) {
    const bool negative = scaled < 0;
    std::uint64_t a = negative ? 0 - static_cast<std::uint64_t>(scaled) : static_cast<std::uint64_t>(scaled);
    char tmp[32];
    char* end = tmp + sizeof tmp;
    char* s = end;
    for (int i = 0; i < decimals; ++i) {
        *--s = static_cast<char>('0' + a % 10);
        a /= 10;
    }
    if (decimals > 0) *--s = point;
    do {
        *--s = static_cast<char>('0' + a % 10);
        a /= 10;
    } while (a != 0);
    if (negative) *--s = '-';
    std::memcpy(p, s, static_cast<std::size_t>(end - s));
    return p + (end - s);
}

char* writeDigits(char* p, int v, int width) {
    char* q = p + width;
    for (char* r = q; r != p;) {
        *--r = static_cast<char>('0' + v % 10);
        v /= 10;
    }
    return q;
}

// The date part of a time, made once per day: "2011-02-01T" (ISO) or "20110201" (ZRXP).
class DayTexts {
public:
    explicit DayTexts(bool iso) : iso_(iso) {}
    // Writes the date of minute `time` and returns the minute of the day.
    int write(char*& p, std::int64_t time) {
        const std::int64_t day = floorDiv(time, kMinutesPerDay);
        if (day != day_) {
            CivilTime t = minuteToDate(day * kMinutesPerDay, kBaseYear);
            char* q = text_;
            if (t.year < 0 || t.year > 9999) {
                q += std::snprintf(q, 16, "%d", t.year);
            } else {
                q = writeDigits(q, t.year, 4);
            }
            if (iso_) *q++ = '-';
            q = writeDigits(q, t.month, 2);
            if (iso_) *q++ = '-';
            q = writeDigits(q, t.day, 2);
            if (iso_) *q++ = 'T';
            length_ = static_cast<std::size_t>(q - text_);
            day_ = day;
        }
        std::memcpy(p, text_, length_);
        p += length_;
        return static_cast<int>(time - day * kMinutesPerDay);
    }

private:
    bool iso_;
    std::int64_t day_ = INT64_MIN;
    char text_[32];
    std::size_t length_ = 0;
};

std::string csvField(const std::string& utf8, char sep) {
    if (utf8.find_first_of(std::string("\"\r\n") + sep) == std::string::npos) return utf8;
    std::string q = "\"";
    for (char c : utf8) {
        if (c == '"') q += '"';
        q += c;
    }
    return q + "\"";
}

std::string localBytes(std::u16string_view text) {
    std::string s;
    s.reserve(text.size());
    for (char16_t c : text) s.push_back(static_cast<char>(c & 0xFF));
    return s;
}

// ---- the writer --------------------------------------------------------------------

class ValueWriter {
public:
    ValueWriter(const ValueExportOptions& o, OutBuffer& out, std::vector<Series>& series)
        : o_(o), out_(out), series_(series), sep_(o.excel ? ';' : ','), point_(o.excel ? ',' : '.'),
          days_(o.format == ExportFormat::Csv),
          shift_(o.utc ? o.utcOffsetMinutes : 0),
          offset_(utcOffsetText(o.utc ? 0 : o.utcOffsetMinutes, o.utc)) {}

    void begin(const std::vector<int>& wideColumns) {
        if (o_.format != ExportFormat::Csv) return;
        if (o_.excel) out_.append("\xEF\xBB\xBF");
        if (!o_.wide) {
            std::string h = "station,station_name,channel,channel_name,measurand,unit,time,value\r\n";
            if (sep_ != ',') std::replace(h.begin(), h.end(), ',', sep_);
            out_.append(h);
            return;
        }
        columns_ = wideColumns;
        out_.append("time");
        for (int s : columns_) {
            const Series& x = series_[static_cast<std::size_t>(s)];
            std::string name = std::to_string(x.channel) + " " + sys::toUtf8(x.channelName);
            if (!x.unit.empty()) name += " [" + sys::toUtf8(x.unit) + "]";
            out_.push(sep_);
            out_.append(csvField(name, sep_));
        }
        out_.append("\r\n");
        row_.assign(core::kChannelCount, {});
    }

    void value(const Value& v) {
        if (o_.format == ExportFormat::Zrxp)
            zrxp(v);
        else if (o_.wide)
            wide(v);
        else
            csv(v);
    }

    void end() {
        if (o_.wide && haveRow_) flushRow();
    }

private:
    void csv(const Value& v) {
        if (v.series != currentSeries_) {
            currentSeries_ = v.series;
            const Series& x = series_[v.series];
            std::string f[6] = {sys::toUtf8(x.owner + u"/" + x.number), sys::toUtf8(x.stationName),
                                std::to_string(x.channel), sys::toUtf8(x.channelName),
                                sys::toUtf8(x.measurandName), sys::toUtf8(x.unit)};
            prefix_.clear();
            for (auto& field : f) prefix_ += csvField(field, sep_) + sep_;
        }
        char* p = out_.reserve(prefix_.size() + 96);
        std::memcpy(p, prefix_.data(), prefix_.size());
        p += prefix_.size();
        p = isoTime(p, v.time);
        *p++ = sep_;
        p = writePlainValue(p, v.scaled, v.decimals(), point_);
        *p++ = '\r';
        *p++ = '\n';
        out_.commit(p);
    }

    char* isoTime(char* p, std::int64_t time) {
        int minute = days_.write(p, time - shift_);
        std::memcpy(p, kClockTexts.text[minute], 5);
        std::memcpy(p + 5, ":00", 3);
        p += 8;
        std::memcpy(p, offset_.data(), offset_.size());
        return p + offset_.size();
    }

    void wide(const Value& v) {
        if (haveRow_ && v.time != rowTime_) flushRow();
        haveRow_ = true;
        rowTime_ = v.time;
        row_[series_[v.series].channel - 1] = v;
        present_ |= 1u << (series_[v.series].channel - 1);
    }

    void flushRow() {
        char* p = out_.reserve(64 + columns_.size() * 32);
        p = isoTime(p, rowTime_);
        for (int s : columns_) {
            *p++ = sep_;
            const int c = series_[static_cast<std::size_t>(s)].channel - 1;
            if (present_ & (1u << c)) p = writePlainValue(p, row_[c].scaled, row_[c].decimals(), point_);
        }
        *p++ = '\r';
        *p++ = '\n';
        out_.commit(p);
        present_ = 0;
        haveRow_ = false;
    }

    void zrxp(const Value& v) {
        if (v.series != currentSeries_) {
            currentSeries_ = v.series;
            const Series& x = series_[v.series];
            std::string ch = std::to_string(x.channel);
            std::string id = localBytes(x.owner) + "-" + localBytes(x.number) + "-" + ch;
            std::string h = "#ZRXPVERSION2300.100|*|ZRXPCREATORStavrix|*|\r\n";
            h += "#REXCHANGE" + id + "|*|SANR" + localBytes(x.number) + "|*|SNAME" + localBytes(x.stationName) +
                 "|*|\r\n";
            h += "#CNR" + ch + "|*|CNAME" + localBytes(x.channelName) + "|*|CUNIT" + localBytes(x.unit) +
                 "|*|RINVAL-777|*|\r\n";
            h += "#TZ" + zrxpZone(o_.utc ? 0 : o_.utcOffsetMinutes) + "|*|LAYOUT(timestamp,value)|*|\r\n";
            out_.append(h);
        }
        char* p = out_.reserve(64);
        int minute = days_.write(p, v.time - shift_);
        std::memcpy(p, kClockTexts.text[minute], 2);
        std::memcpy(p + 2, kClockTexts.text[minute] + 3, 2);
        std::memcpy(p + 4, "00 ", 3);
        p += 7;
        p = writePlainValue(p, v.scaled, v.decimals(), '.');
        *p++ = '\r';
        *p++ = '\n';
        out_.commit(p);
    }

    static std::string zrxpZone(int minutes) {
        char buf[32];
        const int a = std::abs(minutes);
        if (a % 60 == 0)
            std::snprintf(buf, sizeof buf, "UTC%c%d", minutes < 0 ? '-' : '+', a / 60);
        else
            std::snprintf(buf, sizeof buf, "UTC%c%d:%02d", minutes < 0 ? '-' : '+', a / 60, a % 60);
        return buf;
    }

    const ValueExportOptions& o_;
    OutBuffer& out_;
    std::vector<Series>& series_;
    char sep_, point_;
    DayTexts days_;
    std::int64_t shift_;
    std::string offset_;
    std::uint32_t currentSeries_ = UINT32_MAX;
    std::string prefix_;
    std::vector<int> columns_;
    std::vector<Value> row_;
    std::uint32_t present_ = 0;
    bool haveRow_ = false;
    std::int64_t rowTime_ = 0;
};

// Reads the file and hands every value to the sorter, naming series as they appear.
template <class Sorter>
bool collect(RawLineReader& file, Sorter& sorter, const ValueExportOptions& o, std::vector<Series>& series,
             ExportResult& result) {
    RawDataReader reader(ReaderUse::Listing);
    static const RawHeader kEmpty;
    std::vector<sys::LocalText> stationKeys;  // "OWNER/NR"
    std::vector<std::pair<sys::LocalText, sys::LocalText>> stationIds;
    std::vector<std::int32_t> seriesOf;  // station * 16 + channel index -> series, -1: none yet
    std::size_t station = 0;
    bool haveStation = false;
    std::int64_t base = 0;
    std::uint32_t order = 0;
    std::string_view line;

    auto enterStation = [&](const RawHeader& h) {
        sys::LocalText key = h.owner + u"/" + h.number;
        auto it = std::find(stationKeys.begin(), stationKeys.end(), key);
        station = static_cast<std::size_t>(it - stationKeys.begin());
        if (it == stationKeys.end()) {
            stationKeys.push_back(key);
            stationIds.emplace_back(h.owner, h.number);
            seriesOf.resize(stationKeys.size() * core::kChannelCount, -1);
        }
        haveStation = true;
    };

    while (file.next(line)) {
        switch (classifyLine(line)) {
            case LineKind::Header:
                if (reader.readHeader(line)) {
                    enterStation(reader.header());
                } else {
                    result.warnings.push_back(headNotCompleteMessage(line));
                    enterStation(kEmpty);
                }
                base = minutesBetweenYears(kBaseYear, reader.header().year);
                if (o.wide && stationKeys.size() > 1) {
                    result.status = ExportStatus::WideManyStations;
                    for (std::size_t i = 0; i < stationKeys.size(); ++i)
                        result.detail += (i ? ", " : "") + sys::toUtf8(stationKeys[i]);
                    return false;
                }
                break;
            case LineKind::ChannelDefinition:
                reader.readChannelLine(line);
                break;
            case LineKind::Data: {
                if (!haveStation || !dataLineHasTime(line)) break;
                const std::int64_t time = base + dataLineTime(line);
                bool ok = true;
                forEachGroup(line, [&](int i, int, int raw) {
                    std::int32_t& s = seriesOf[station * core::kChannelCount + static_cast<std::size_t>(i)];
                    if (s < 0) {
                        s = static_cast<std::int32_t>(series.size());
                        const RawHeader& h = reader.header();
                        const core::ChannelInfo& ch = reader.channel(i);
                        const bool defined = reader.enabled(i);
                        Series x;
                        x.owner = stationIds[station].first;
                        x.number = stationIds[station].second;
                        x.stationName = h.stationName;
                        x.channel = i + 1;
                        if (defined) {
                            x.channelName = sys::readField(ch.channelName);
                            x.measurandName = sys::readField(ch.measurandName);
                            x.unit = trimmedUnit(ch);
                        }
                        series.push_back(std::move(x));
                    }
                    const ValueFormat& f = reader.valueFormat(i);
                    Value v{time, scaledValue(f, raw), static_cast<std::uint32_t>(o.wide ? i : s),
                            (order << 2) | static_cast<std::uint32_t>(f.decimals)};
                    ok = ok && sorter.add(v);
                });
                ++order;
                if (!ok) {
                    result.status = ExportStatus::OutputFailed;
                    result.error = sorter.error();
                    return false;
                }
                break;
            }
            default:
                break;
        }
    }
    if (file.failed()) {
        result.status = ExportStatus::RawUnreadable;
        result.error = file.error();
        return false;
    }
    return true;
}

template <class Less>
ExportResult writeValues(const std::string& rawPath, const std::string& outPath, const ValueExportOptions& o) {
    ExportResult result;
    RawLineReader file;
    if (!file.open(rawPath)) {
        result.status = ExportStatus::RawUnreadable;
        result.error = file.error();
        return result;
    }
    if (!file.skipToFirstSoh()) {
        result.status = file.failed() ? ExportStatus::RawUnreadable : ExportStatus::NoSoh;
        result.error = file.error();
        return result;
    }
    std::filesystem::path dir = std::filesystem::path(outPath).parent_path();
    RunSorter<Less> sorter(o.runValues, dir.empty() ? std::string(".") : dir.string());
    std::vector<Series> series;
    if (!collect(file, sorter, o, series, result)) return result;

    TempFile temp(outPath);
    if (temp.fd() < 0) {
        result.status = ExportStatus::OutputFailed;
        result.error = temp.error();
        return result;
    }
    // In a wide table the series are the channels (by index); their texts are
    // those of the first appearance of each.
    std::vector<Series> byChannel;
    std::vector<int> columns;
    if (o.wide) {
        byChannel.resize(core::kChannelCount);
        std::vector<bool> seen(core::kChannelCount, false);
        for (const Series& x : series) {
            if (seen[static_cast<std::size_t>(x.channel - 1)]) continue;
            seen[static_cast<std::size_t>(x.channel - 1)] = true;
            byChannel[static_cast<std::size_t>(x.channel - 1)] = x;
        }
        for (int c = 0; c < core::kChannelCount; ++c)
            if (seen[static_cast<std::size_t>(c)]) columns.push_back(c);
        for (int c = 0; c < core::kChannelCount; ++c) byChannel[static_cast<std::size_t>(c)].channel = c + 1;
    }
    OutBuffer out;
    ValueWriter writer(o, out, o.wide ? byChannel : series);
    writer.begin(columns);
    bool writeOk = true;
    auto emit = [&](const Value& v) {
        if (!writeOk) return;
        writer.value(v);
        ++result.values;
        if (out.size() >= kFlushSize) {
            writeOk = writeAll(temp.fd(), out.view(), result.error);
            out.clear();
        }
    };
    result.merged = sorter.mergedEarly();
    auto merged = [&] { ++result.merged; };
    if (!sorter.drain(emit, merged)) {
        result.status = ExportStatus::OutputFailed;
        result.error = sorter.error();
        return result;
    }
    writer.end();
    if (!writeOk || !writeAll(temp.fd(), out.view(), result.error) || !temp.commit()) {
        result.status = ExportStatus::OutputFailed;
        if (result.error == 0) result.error = temp.error();
    }
    return result;
}

}  // namespace

ExportResult exportValues(const std::string& rawPath, const std::string& outPath, const ValueExportOptions& o) {
    if (o.format == ExportFormat::Table) return exportRawData(rawPath, outPath);
    std::error_code ec;
    if (std::filesystem::equivalent(rawPath, outPath, ec)) {
        ExportResult r;
        r.status = ExportStatus::SameFile;
        return r;
    }
    if (o.wide) return writeValues<ByTimeThenSeries>(rawPath, outPath, o);
    return writeValues<BySeriesThenTime>(rawPath, outPath, o);
}

int standardUtcOffsetMinutes() {
    const sys::TimeZone z = sys::systemClock().timeZone();
    return -(z.bias + z.standardBias);
}

std::string utcOffsetText(int minutes, bool zulu) {
    if (minutes == 0 && zulu) return "Z";
    char buf[16];
    const int a = std::abs(minutes);
    std::snprintf(buf, sizeof buf, "%c%02d:%02d", minutes < 0 ? '-' : '+', a / 60, a % 60);
    return buf;
}

}  // namespace datahandling
