#include "datahandling/DataTable.h"

#include <cstring>
#include <filesystem>

#include "core/Charset.h"
#include "datahandling/RawLineReader.h"

namespace datahandling {
namespace {

void appendLoggerText(sys::LocalText& out, std::string_view bytes) {
    out += core::loggerBytesToLocal(std::string(bytes));
}

}  // namespace

char* TableFormatter::writeDataLine(char* text, std::string_view line) {
    char* p = dates_.write(text, line, reader_.header().year);
    std::memcpy(p, " | ", 3);
    p += 3;
    forEachGroup(line, [&](int i, int, int raw) {
        if (static_cast<std::size_t>(p - text) < kTableValueLimit && selection_.isShown(i))
            p = values_.write(p, i, raw);
    });
    return p;
}

bool TableFormatter::appendTableLine(std::string_view line, TableLines& out) {
    if (classifyLine(line) == LineKind::Data) {
        // The hot path, written straight into the lines' text.
        char text[kTableValueLimit + kMaxValueText];
        out.text().append(text, writeDataLine(text, line));
        out.endLine();
        return true;
    }
    TableLine t = formatTableLine(line);
    if (t.listed) out.push_back(t.text);
    return t.listed;
}

TableLine TableFormatter::formatTableLine(std::string_view line) {
    TableLine t;
    t.kind = classifyLine(line);
    t.listed = true;
    switch (t.kind) {
        case LineKind::Data: {
            // Made as bytes (all of them ASCII) and widened once.
            char text[kTableValueLimit + kMaxValueText];
            const char* p = writeDataLine(text, line);
            t.text.resize(static_cast<std::size_t>(p - text));
            for (std::size_t k = 0; k < t.text.size(); ++k) t.text[k] = static_cast<unsigned char>(text[k]);
            break;
        }
        case LineKind::ChannelDefinition:
            if (int n = reader_.readChannelLine(line); n > 0) values_.setFormat(n - 1, reader_.valueFormat(n - 1));
            unitsPending_ = true;
            t.listed = false;
            break;
        case LineKind::Header:
            if (reader_.readHeader(line)) {
                for (int i = 0; i < core::kChannelCount; ++i) values_.setFormat(i, reader_.valueFormat(i));
                const RawHeader& h = reader_.header();
                title_ = h.owner + u" " + h.number + u" " + h.stationName;
            } else {
                messages_.push_back(headNotCompleteMessage(line));
            }
            t.listed = false;
            break;
        case LineKind::Stx:
            if (unitsPending_) {
                t.text.assign(23, u' ');
                for (int i = 0; i < reader_.channelCount(); ++i) {
                    if (!selection_.isShown(i)) continue;
                    sys::LocalText unit = sys::readField(reader_.channel(i).unit);
                    if (unit.size() < 10) t.text.append(10 - unit.size(), u' ');
                    t.text += unit;
                }
                unitsPending_ = false;
            }
            break;
        case LineKind::Etx:
            break;
        case LineKind::Other: {
            if (isEotLine(line)) {
                t.text = u"EOT";
                break;
            }
            std::string_view c = lineContent(line);
            if (c.empty()) {
                t.listed = false;
                break;
            }
            appendLoggerText(t.text, c.substr(0, 1));
            t.text += u' ';
            appendTableDate(t.text, reader_.lineDate(line));
            t.text += u' ';
            if (c.size() > 4) appendLoggerText(t.text, c.substr(4));
            break;
        }
    }
    return t;
}

TableResult readTable(const std::string& path, const ChannelSelection& selection) {
    TableResult result;
    RawLineReader file;
    if (!file.open(path)) {
        result.status = TableStatus::CannotOpen;
        result.error = file.error();
        return result;
    }
    if (!file.skipToFirstSoh()) {
        result.status = file.failed() ? TableStatus::CannotOpen : TableStatus::NoSoh;
        result.error = file.error();
        return result;
    }
    // Table lines run about twice as long as raw lines; room that stays unused
    // costs nothing.
    std::error_code ec;
    const auto size = static_cast<std::size_t>(std::filesystem::file_size(path, ec));
    if (!ec) result.lines.reserve(size / 16, size * 5 / 2);
    TableFormatter formatter(selection);
    std::string_view line;
    while (file.next(line)) {
        formatter.appendTableLine(line, result.lines);
        if (isEotLine(line)) break;
    }
    if (file.failed()) {
        result.status = TableStatus::CannotOpen;
        result.error = file.error();
    }
    result.title = formatter.title();
    result.messages = std::move(formatter.messages());
    for (int i = 0; i < core::kChannelCount; ++i) result.defined[static_cast<std::size_t>(i)] = formatter.reader().enabled(i);
    return result;
}

}  // namespace datahandling
