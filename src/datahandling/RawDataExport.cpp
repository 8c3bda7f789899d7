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
#include "datahandling/ExportOutput.h"
#include "datahandling/RawDataReader.h"
#include "datahandling/RawLineReader.h"
#include "datahandling/ValueTexts.h"

namespace datahandling {
namespace {

void appendLocal(OutBuffer& out, std::u16string_view text) {
    char* p = out.reserve(text.size());
    for (char16_t c : text) *p++ = static_cast<char>(c & 0xFF);
    out.commit(p);
}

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
        p = dates_.write(p, line, reader_.header().year);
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
        out_.commit(dates_.write(out_.reserve(32), line, reader_.header().year));
        out_.push('\t');
        if (c.size() > 4) appendLocal(out_, core::loggerBytesToLocal(std::string(c.substr(4))));
        out_.append("\r\n");
    }

    OutBuffer& out_;
    std::vector<sys::LocalText>& warnings_;
    RawDataReader reader_{ReaderUse::Listing};
    ValueTextCache values_{'\t'};
    // Export lines of the channel definitions met, by raw line.
    struct LineHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    static constexpr std::size_t kMaxChannelTexts = 4096;
    std::unordered_map<std::string, std::string, LineHash, std::equal_to<>> channelTexts_;
    DateTexts dates_;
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
        case ExportStatus::WideManyStations:
            return "Eine breite Tabelle (--wide) nimmt nur eine Station auf; die Datei enth\u00e4lt mehrere: " +
                   r.detail;
    }
    return {};
}

}  // namespace datahandling
