#include "datahandling/DataTable.h"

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
            appendTableDate(t.text, reader_.lineDate(line));
            t.text += u" | ";
            forEachGroup(line, [&](int i, int, int raw) {
                if (t.text.size() < kTableValueLimit && selection_.isShown(i)) {
                    const ValueFormat& f = reader_.valueFormat(i);
                    appendScaledValue(t.text, scaledValue(f, raw), f.decimals, ' ');
                }
            });
            break;
        }
        case LineKind::ChannelDefinition:
            reader_.readChannelLine(line);
            unitsPending_ = true;
            t.listed = false;
            break;
        case LineKind::Header:
            if (reader_.readHeader(line)) {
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
