#include "datahandling/DataTable.h"

#include <cstring>

#include "core/Charset.h"
#include "datahandling/RawLineReader.h"

namespace datahandling {
namespace {

void appendLoggerText(sys::LocalText& out, std::string_view bytes) {
    out += core::loggerBytesToLocal(std::string(bytes));
}

}  // namespace

TableLine TableFormatter::formatTableLine(std::string_view line) {
    TableLine t;
    t.kind = classifyLine(line);
    t.listed = true;
    switch (t.kind) {
        case LineKind::Data: {
            // Made as bytes (all of them ASCII) and widened once.
            char text[kTableValueLimit + kMaxValueText];
            char* p = dates_.write(text, line, reader_.header().year);
            std::memcpy(p, " | ", 3);
            p += 3;
            forEachGroup(line, [&](int i, int, int raw) {
                if (static_cast<std::size_t>(p - text) < kTableValueLimit && selection_.isShown(i))
                    p = values_.write(p, i, raw);
            });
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
    TableFormatter formatter(selection);
    std::string_view line;
    while (file.next(line)) {
        TableLine t = formatter.formatTableLine(line);
        if (t.listed) result.lines.push_back(std::move(t.text));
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
