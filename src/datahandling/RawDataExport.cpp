#include "datahandling/RawDataExport.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>

#include "datahandling/RawDataReader.h"
#include "datahandling/RawLineReader.h"
#include "params/protocol/Charset.h"

namespace datahandling {
namespace {

constexpr std::size_t kFlushSize = 1 << 20;

void appendLocal(std::string& out, std::u16string_view text) {
    for (char16_t c : text) out.push_back(static_cast<char>(c & 0xFF));
}

// Turns raw lines into export lines, appending to `out`.
class ExportFormatter {
public:
    ExportFormatter(std::string& out, std::vector<sys::LocalText>& warnings) : out_(out), warnings_(warnings) {}

    void line(std::string_view line) {
        switch (classifyLine(line)) {
            case LineKind::Data: data(line); break;
            case LineKind::ChannelDefinition: channel(line); break;
            case LineKind::Header: header(line); break;
            case LineKind::Stx:
                units();
                out_ += "STX\r\n";
                break;
            case LineKind::Etx: out_ += "ETX\r\n"; break;
            case LineKind::Other:
                if (isEotLine(line))
                    out_ += "EOT\r\n";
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
        out_ += "SOH\r\n";
        out_ += h->typeCode;
        out_ += "\r\n";
        appendLocal(out_, h->owner);
        out_ += '\t';
        appendLocal(out_, h->number);
        out_ += '\t';
        appendLocal(out_, h->stationName);
        out_ += "\r\nvon ";
        appendLocal(out_, h->startText);
        out_ += "\tbis ";
        appendLocal(out_, h->endText);
        out_ += "\r\n";
    }

    void channel(std::string_view line) {
        int n = reader_.readChannelLine(line);
        const ChannelInfo& ch = reader_.channel(n - 1);
        char buf[96];
        std::snprintf(buf, sizeof buf, "K\t%2d\t", n);
        out_ += buf;
        appendLocal(out_, sys::readField(ch.measurandName));
        std::snprintf(buf, sizeof buf, "\t%d\t", ch.sensorCode);
        out_ += buf;
        appendLocal(out_, sys::readField(ch.unit));
        out_ += '\t';
        appendLocal(out_, valueKindName(ch.valueKind));
        std::snprintf(buf, sizeof buf, "\t%.3f\t%.3f\t", double(ch.rangeLow), double(ch.rangeHigh));
        out_ += buf;
        appendLocal(out_, sys::readField(ch.channelName));
        out_ += "\r\n";
    }

    void units() {
        out_ += '\t';
        for (int i = 0; i < reader_.channelCount(); ++i) {
            std::u16string_view unit = sys::readField(reader_.channel(i).unit);
            while (!unit.empty() && unit.back() == u' ') unit.remove_suffix(1);
            out_ += '\t';
            appendLocal(out_, unit);
        }
        out_ += "\r\n";
    }

    void data(std::string_view line) {
        out_ += line[0];
        out_ += '\t';
        appendTableDate(out_, date(line));
        out_ += '\t';
        const RawHeader& h = reader_.header();
        const ScaledOffset& scaled = reader_.scaledOffset();
        forEachGroup(line, [&](int i, int, int raw) {
            appendGroupValue(out_, reader_.channel(i), h.levelOffset, scaled, raw, '\t');
        });
        out_ += "\r\n";
    }

    void other(std::string_view line) {
        std::string_view c = lineContent(line);
        if (c.empty()) return;  // nothing but a line end
        appendLocal(out_, params::loggerBytesToLocal(std::string(c.substr(0, 1))));
        out_ += '\t';
        appendTableDate(out_, date(line));
        out_ += '\t';
        if (c.size() > 4) appendLocal(out_, params::loggerBytesToLocal(std::string(c.substr(4))));
        out_ += "\r\n";
    }

    // Dates of consecutive lines mostly fall on the same day.
    CivilTime date(std::string_view line) {
        std::int64_t minute = dataLineTime(line);
        int year = reader_.header().year;
        std::int64_t day = minute >= 0 ? minute / kMinutesPerDay : -1;
        if (day < 0 || year != cacheYear_ || day != cacheDay_) {
            CivilTime t = minuteToDate(minute, year);
            if (day < 0) return t;
            cacheYear_ = year;
            cacheDay_ = day;
            cacheDate_ = t;
        }
        CivilTime t = cacheDate_;
        std::int64_t rest = minute - cacheDay_ * kMinutesPerDay;
        t.hour = static_cast<int>(rest / 60);
        t.minute = static_cast<int>(rest % 60);
        return t;
    }

    std::string& out_;
    std::vector<sys::LocalText>& warnings_;
    RawDataReader reader_{ReaderUse::Listing};
    int cacheYear_ = INT_MIN;
    std::int64_t cacheDay_ = -1;
    CivilTime cacheDate_;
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
    std::string out;
    if (reader.skipToFirstSoh()) {
        out.reserve(kFlushSize + 4096);
        ExportFormatter formatter(out, result.warnings);
        std::string line;
        while (reader.next(line)) {
            formatter.line(line);
            if (out.size() >= kFlushSize) {
                if (!writeAll(temp.fd(), out, result.error)) {
                    result.status = ExportStatus::OutputFailed;
                    return result;
                }
                out.clear();
            }
        }
    } else if (!reader.failed()) {
        result.status = ExportStatus::NoSoh;
    }
    if (reader.failed()) {
        result.status = ExportStatus::RawUnreadable;
        result.error = reader.error();
        return result;
    }
    if (!writeAll(temp.fd(), out, result.error) || !temp.commit()) {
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
        case ExportStatus::OutputFailed:
            return "Exportfile kann nicht geschrieben werden: " + outPath + "\n" + fileErrorText(r.error);
    }
    return {};
}

}  // namespace datahandling
