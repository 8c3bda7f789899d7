#include "datahandling/RawDataExport.h"

#include <filesystem>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unordered_map>

#include "core/Charset.h"
#include "datahandling/RawDataReader.h"
#include "datahandling/RawLineReader.h"

namespace datahandling {
namespace {

constexpr std::size_t kFlushSize = 1 << 17;  // the buffer stays in the cache

// The output, gathered until a flush. Data lines are written through a raw pointer:
// they are nearly all of the export and the hot path.
class OutBuffer {
public:
    char* reserve(std::size_t n) {
        if (len_ + n > cap_) grow(len_ + n);
        return data_.get() + len_;
    }
    void commit(char* end) { len_ = static_cast<std::size_t>(end - data_.get()); }
    void append(std::string_view s) {
        char* p = reserve(s.size());
        std::memcpy(p, s.data(), s.size());
        len_ += s.size();
    }
    void push(char c) { *reserve(1) = c, ++len_; }
    std::string_view view() const { return {data_.get(), len_}; }
    std::size_t size() const { return len_; }
    void clear() { len_ = 0; }

private:
    void grow(std::size_t need) {
        std::size_t cap = std::max(need, std::max<std::size_t>(cap_ * 2, kFlushSize + 64 * 1024));
        auto bigger = std::make_unique_for_overwrite<char[]>(cap);
        if (len_ > 0) std::memcpy(bigger.get(), data_.get(), len_);
        data_ = std::move(bigger);
        cap_ = cap;
    }
    std::unique_ptr<char[]> data_;
    std::size_t len_ = 0, cap_ = 0;
};

void appendLocal(OutBuffer& out, std::u16string_view text) {
    char* p = out.reserve(text.size());
    for (char16_t c : text) *p++ = static_cast<char>(c & 0xFF);
    out.commit(p);
}

// "hh:mm" of every minute of a day.
struct ClockTexts {
    char text[kMinutesPerDay][5];
    constexpr ClockTexts() : text{} {
        for (int m = 0; m < kMinutesPerDay; ++m) {
            int h = m / 60, mm = m % 60;
            text[m][0] = static_cast<char>('0' + h / 10);
            text[m][1] = static_cast<char>('0' + h % 10);
            text[m][2] = ':';
            text[m][3] = static_cast<char>('0' + mm / 10);
            text[m][4] = static_cast<char>('0' + mm % 10);
        }
    }
};
static constexpr ClockTexts kClockTexts{};

// Value texts by format and raw value, made on first use and kept for the whole
// run: a text depends only on the format (decimals, level offset) and the raw
// value, so the channels and blocks of a file share them, however many blocks
// and channel lines it has. A logger's values change slowly, so nearly every
// value of a long export is a copy of a text made before.
class ValueTextCache {
public:
    ValueTextCache() {
        for (auto& c : channel_) c = table(ValueFormat{});
    }

    // Called whenever a header or channel line may have changed a channel's format.
    void setFormat(int channel, const ValueFormat& f) {
        if (channel_[channel]->format == f) return;
        channel_[channel] = table(f);
    }

    [[gnu::always_inline]] char* write(char* p, int channel, int raw) {
        const auto index = static_cast<std::size_t>(raw - kLowest);
        Table& t = *channel_[channel];
        if (index >= kCount) [[unlikely]]
            return uncached(p, t.format, raw);
        const Page* page = t.pages[index / kPageSize].get();
        if (page == nullptr) [[unlikely]]
            return make(p, t, index, raw);
        const Text& x = page->text[index % kPageSize];
        if (x.bytes[kLengthAt] == 0) [[unlikely]]
            return make(p, t, index, raw);
        std::memcpy(p, x.bytes, sizeof(Text));
        return p + x.bytes[kLengthAt];
    }

private:
    // Raw values of two compact digits; bytes below 32 in damaged lines reach below
    // the usual -25087.
    static constexpr int kLowest = compact2(0, 0);
    static constexpr std::size_t kCount = std::size_t(compact2(255, 255) - kLowest) + 1;
    // A text and its length in one 16-byte entry, so a look-up touches one place.
    static constexpr std::size_t kLengthAt = 15;  // 0: not made yet
    struct Text {
        char bytes[16];
    };
    // The texts of a format in pages made as values reach them: a channel's values
    // stay in a narrow band, so a few pages hold them.
    static constexpr std::size_t kPageSize = 256;
    static constexpr std::size_t kPages = (kCount + kPageSize - 1) / kPageSize;
    struct Page {
        Text text[kPageSize]{};
    };
    struct Table {
        ValueFormat format;
        std::unique_ptr<Page> pages[kPages];
    };
    // Bounds for files with ever new level offsets: past them the texts are made anew.
    static constexpr std::size_t kMaxPages = 4096;  // 16 MB
    static constexpr std::size_t kMaxTables = 1024;

    struct FormatHash {
        std::size_t operator()(const ValueFormat& f) const {
            std::size_t h = static_cast<std::size_t>(f.offset) * 0x9E3779B97F4A7C15ull;
            return h ^ (static_cast<std::size_t>(f.divisor) << 8) ^ (static_cast<std::size_t>(f.decimals) << 4) ^
                   (f.addOffset ? 1u : 0u);
        }
    };

    Table* table(const ValueFormat& f) {
        auto it = tables_.find(f);
        if (it != tables_.end()) return it->second.get();
        if (tables_.size() >= kMaxTables) {
            // Keep the tables the channels use now, drop the others.
            std::unordered_map<ValueFormat, std::unique_ptr<Table>, FormatHash> kept;
            for (Table* t : channel_)
                if (auto k = tables_.find(t->format); k != tables_.end()) kept.emplace(t->format, std::move(k->second));
            tables_ = std::move(kept);
            pageCount_ = 0;
            for (auto& [format, t] : tables_)
                for (auto& page : t->pages) pageCount_ += page != nullptr;
        }
        auto t = std::make_unique<Table>();
        t->format = f;
        return tables_.emplace(f, std::move(t)).first->second.get();
    }

    static char* uncached(char* p, const ValueFormat& f, int raw) {
        return writeValueText(p, scaledValue(f, raw), f.decimals, '\t');
    }

    [[gnu::noinline]] char* make(char* p, Table& t, std::size_t index, int raw) {
        char buf[kMaxValueText];
        char* end = uncached(buf, t.format, raw);
        auto n = static_cast<std::size_t>(end - buf);
        if (n > kLengthAt) return std::copy(buf, end, p);
        auto& page = t.pages[index / kPageSize];
        if (page == nullptr) {
            if (pageCount_ >= kMaxPages) {
                for (auto& [format, other] : tables_)
                    for (auto& q : other->pages) q.reset();
                pageCount_ = 0;
            }
            page = std::make_unique<Page>();
            ++pageCount_;
        }
        Text& x = page->text[index % kPageSize];
        std::memcpy(x.bytes, buf, n);
        x.bytes[kLengthAt] = static_cast<char>(n);
        return std::copy(buf, end, p);
    }

    std::unordered_map<ValueFormat, std::unique_ptr<Table>, FormatHash> tables_;
    Table* channel_[core::kChannelCount];
    std::size_t pageCount_ = 0;
};

// Turns raw lines into export lines, appending to `out`.
class ExportFormatter {
public:
    ExportFormatter(OutBuffer& out, std::vector<sys::LocalText>& warnings) : out_(out), warnings_(warnings) {}

    void line(std::string_view line) {
        switch (classifyLine(line)) {
            case LineKind::Data: data(line); break;
            case LineKind::ChannelDefinition: channel(line); break;
            case LineKind::Header: header(line); break;
            case LineKind::Stx:
                units();
                out_.append("STX\r\n");
                break;
            case LineKind::Etx: out_.append("ETX\r\n"); break;
            case LineKind::Other:
                if (isEotLine(line))
                    out_.append("EOT\r\n");
                else
                    other(line);
                break;
        }
    }

private:
    void header(std::string_view line) {
        static const RawHeader kEmpty;
        const RawHeader* h = &kEmpty;
        if (reader_.readHeader(line))
            h = &reader_.header();
        else
            warnings_.push_back(headNotCompleteMessage(line));
        for (int i = 0; i < core::kChannelCount; ++i) values_.setFormat(i, reader_.valueFormat(i));
        out_.append("SOH\r\n");
        out_.append(h->typeCode);
        out_.append("\r\n");
        appendLocal(out_, h->owner);
        out_.push('\t');
        appendLocal(out_, h->number);
        out_.push('\t');
        appendLocal(out_, h->stationName);
        out_.append("\r\nvon ");
        appendLocal(out_, h->startText);
        out_.append("\tbis ");
        appendLocal(out_, h->endText);
        out_.append("\r\n");
    }

    void channel(std::string_view line) {
        int n = reader_.readChannelLine(line);
        values_.setFormat(n - 1, reader_.valueFormat(n - 1));
        // The channel's export line follows from the raw line alone; a collective
        // file repeats the same few lines in every download of a station.
        if (auto hit = channelTexts_.find(line); hit != channelTexts_.end()) {
            out_.append(hit->second);
            return;
        }
        if (channelTexts_.size() >= kMaxChannelTexts) channelTexts_.clear();
        const std::size_t from = out_.size();
        const core::ChannelInfo& ch = reader_.channel(n - 1);
        char buf[96];
        std::snprintf(buf, sizeof buf, "K\t%2d\t", n);
        out_.append(buf);
        appendLocal(out_, sys::readField(ch.measurandName));
        std::snprintf(buf, sizeof buf, "\t%d\t", ch.sensorCode);
        out_.append(buf);
        appendLocal(out_, sys::readField(ch.unit));
        out_.push('\t');
        appendLocal(out_, core::valueKindName(ch.valueKind));
        std::snprintf(buf, sizeof buf, "\t%.3f\t%.3f\t", double(ch.rangeLow), double(ch.rangeHigh));
        out_.append(buf);
        appendLocal(out_, sys::readField(ch.channelName));
        out_.append("\r\n");
        channelTexts_.emplace(std::string(line), std::string(out_.view().substr(from)));
    }

    void units() {
        out_.push('\t');
        for (int i = 0; i < reader_.channelCount(); ++i) {
            sys::LocalText unit = sys::readField(reader_.channel(i).unit);
            while (!unit.empty() && unit.back() == u' ') unit.pop_back();
            out_.push('\t');
            appendLocal(out_, unit);
        }
        out_.append("\r\n");
    }

    void data(std::string_view line) {
        const std::size_t groups = line.size() / 4;
        char* p = out_.reserve(48 + groups * kMaxValueText);
        *p++ = line[0];
        *p++ = '\t';
        p = writeDate(p, line);
        *p++ = '\t';
        forEachGroup(line, [&](int i, int, int raw) {
            p = values_.write(p, i, raw);
        });
        *p++ = '\r';
        *p++ = '\n';
        out_.commit(p);
    }

    void other(std::string_view line) {
        std::string_view c = lineContent(line);
        if (c.empty()) return;  // nothing but a line end
        appendLocal(out_, core::loggerBytesToLocal(std::string(c.substr(0, 1))));
        out_.push('\t');
        out_.commit(writeDate(out_.reserve(32), line));
        out_.push('\t');
        if (c.size() > 4) appendLocal(out_, core::loggerBytesToLocal(std::string(c.substr(4))));
        out_.append("\r\n");
    }

    // "dd.mm.yyyy hh:mm" of positions 1-3. Consecutive lines mostly fall on the
    // same day, whose "dd.mm.yyyy " is kept.
    char* writeDate(char* p, std::string_view line) {
        std::int64_t minute = dataLineTime(line);
        int year = reader_.header().year;
        std::int64_t day = minute >= 0 ? minute / kMinutesPerDay : -1;
        if (day != cacheDay_ || year != cacheYear_ || day < 0) {
            CivilTime t = minuteToDate(minute, year);
            if (day < 0 || t.year < 0 || t.year > 9999) return writeTableDate(p, t);
            cacheYear_ = year;
            cacheDay_ = day;
            writeTableDate(cacheText_, t);
        }
        std::memcpy(p, cacheText_, kDayLength);
        std::memcpy(p + kDayLength, kClockTexts.text[minute - cacheDay_ * kMinutesPerDay], 5);
        return p + kDayLength + 5;
    }


    OutBuffer& out_;
    std::vector<sys::LocalText>& warnings_;
    RawDataReader reader_{ReaderUse::Listing};
    ValueTextCache values_;
    // Export lines of the channel definitions met, by raw line.
    struct LineHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    static constexpr std::size_t kMaxChannelTexts = 4096;
    std::unordered_map<std::string, std::string, LineHash, std::equal_to<>> channelTexts_;
    int cacheYear_ = INT_MIN;
    std::int64_t cacheDay_ = -1;
    static constexpr std::size_t kDayLength = 11;  // "dd.mm.yyyy "
    char cacheText_[40];
};

bool writeAll(int fd, std::string_view bytes, int& error) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = n < 0 ? errno : EIO;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// A new file beside `target`, removed again unless committed.
class TempFile {
public:
    explicit TempFile(const std::string& target) : target_(target) {
        static std::atomic<unsigned> counter{0};
        for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
            path_ = target + ".~" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
            fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd_ < 0 && errno != EEXIST) break;
        }
        if (fd_ < 0) error_ = errno;
        created_ = fd_ >= 0;
    }
    ~TempFile() {
        if (fd_ >= 0) ::close(fd_);
        if (created_ && !committed_) ::unlink(path_.c_str());
    }
    int fd() const { return fd_; }
    int error() const { return error_; }
    bool commit() {
        int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0) {
            error_ = errno;
            return false;
        }
        if (::rename(path_.c_str(), target_.c_str()) != 0) {
            error_ = errno;
            return false;
        }
        committed_ = true;
        return true;
    }

private:
    std::string target_, path_;
    int fd_ = -1;
    int error_ = 0;
    bool created_ = false;
    bool committed_ = false;
};

}  // namespace

ExportResult exportRawData(const std::string& rawPath, const std::string& outPath) {
    ExportResult result;
    // Writing the table over its own raw data would destroy the data.
    std::error_code ec;
    if (std::filesystem::equivalent(rawPath, outPath, ec)) {
        result.status = ExportStatus::SameFile;
        return result;
    }
    RawLineReader reader;
    if (!reader.open(rawPath)) {
        result.status = ExportStatus::RawUnreadable;
        result.error = reader.error();
        return result;
    }
    TempFile temp(outPath);
    if (temp.fd() < 0) {
        result.status = ExportStatus::OutputFailed;
        result.error = temp.error();
        return result;
    }
    OutBuffer out;
    if (reader.skipToFirstSoh()) {
        ExportFormatter formatter(out, result.warnings);
        std::string_view line;
        while (reader.next(line)) {
            formatter.line(line);
            if (out.size() >= kFlushSize) {
                if (!writeAll(temp.fd(), out.view(), result.error)) {
                    result.status = ExportStatus::OutputFailed;
                    return result;
                }
                out.clear();
            }
        }
    } else if (!reader.failed()) {
        result.status = ExportStatus::NoSoh;
        return result;  // nothing to export: an existing table stays as it was
    }
    if (reader.failed()) {
        result.status = ExportStatus::RawUnreadable;
        result.error = reader.error();
        return result;
    }
    if (!writeAll(temp.fd(), out.view(), result.error) || !temp.commit()) {
        result.status = ExportStatus::OutputFailed;
        if (result.error == 0) result.error = temp.error();
    }
    return result;
}

std::string exportFailureText(const ExportResult& r, const std::string& rawPath, const std::string& outPath) {
    switch (r.status) {
        case ExportStatus::Ok: return {};
        case ExportStatus::NoSoh: return "Datenfile defekt!";
        case ExportStatus::RawUnreadable:
            return "Rohdatenfile kann nicht gelesen werden: " + rawPath + "\n" + fileErrorText(r.error);
        case ExportStatus::SameFile:
            return "Das Exportfile darf nicht das Rohdatenfile selbst sein: " + outPath;
        case ExportStatus::OutputFailed:
            return "Exportfile kann nicht geschrieben werden: " + outPath + "\n" + fileErrorText(r.error);
    }
    return {};
}

}  // namespace datahandling
