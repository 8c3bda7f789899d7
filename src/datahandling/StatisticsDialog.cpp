#include "datahandling/StatisticsDialog.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "platform/ui/Preview.h"

namespace datahandling {

StatisticsDialog::StatisticsDialog(const core::StationEntry& station, std::filesystem::path file)
    : Dialog(157), station_(station), file_(std::move(file)) {}

StatisticsDialog::StatisticsDialog(const core::StationEntry& station, StatisticsStore store)
    : Dialog(157), station_(station), store_(std::move(store)) {}

void StatisticsDialog::onInit() {
    if (!file_.empty()) store_ = readStatisticsFile(file_).value_or(StatisticsStore{});
    channel_ = 0;
    firstRow_ = 0;
    setScrollRange(kDays, 0, kLastFirstRow, 0);
    showChannel();
}

void StatisticsDialog::showChannel() {
    const StatisticsChannel& ch = store_.channels[static_cast<std::size_t>(channel_)];
    setText(kTitle, sys::readField(station_.owner) + u" " + sys::readField(station_.number) + u" " +
                        sys::readField(station_.name) + u" Kanal " + sys::fromBytes(std::to_string(channel_ + 1)));
    setText(kMeasurand, statisticsMeasurand(ch));
    for (int r = 0; r < kRows; ++r) {
        const auto row = statisticsRow(ch, firstRow_ + r);
        for (int c = 0; c < kColumns; ++c) setText(kCells + r * kColumns + c, row[static_cast<std::size_t>(c)]);
    }
    setScrollPos(kDays, firstRow_);
}

void StatisticsDialog::onCommand(int id, ui::Notify notify) {
    if (notify != ui::Notify::Clicked) return;
    switch (id) {
        case kPrevious:
            if (channel_ == 0) return;
            --channel_;
            break;
        case kNext:
            if (channel_ >= store_.highestChannel) return;
            ++channel_;
            break;
        case kClose: end(kClose); return;
        default: return;
    }
    firstRow_ = 0;
    showChannel();
}

void StatisticsDialog::onScroll(int id, ui::ScrollCode code, int pos) {
    if (id != kDays) return;
    int row = firstRow_;
    switch (code) {
        case ui::ScrollCode::LineUp: row -= 1; break;
        case ui::ScrollCode::LineDown: row += 1; break;
        case ui::ScrollCode::PageUp:
        case ui::ScrollCode::Top: row = 0; break;
        case ui::ScrollCode::PageDown:
        case ui::ScrollCode::Bottom: row = kLastFirstRow; break;
        case ui::ScrollCode::Thumb: row = pos; break;
    }
    firstRow_ = std::clamp(row, 0, kLastFirstRow);
    showChannel();
}

// ---- Preview for `stavrix --render 157`: a GW-8 channel with two decimals.
namespace {

const ui::Preview kPreview{157, [] {
    static core::StationEntry station = [] {
        core::StationEntry s{};
        sys::writeField(s.owner, u"0815");
        sys::writeField(s.number, u"4711");
        sys::writeField(s.name, u"Musterbach");
        return s;
    }();
    std::string bytes;
    const char* days[] = {"12.03.2024", "11.03.2024", "10.03.2024", "09.03.2024", "08.03.2024",
                          "07.03.2024", "06.03.2024", "05.03.2024", "04.03.2024"};
    for (int r = 0; r < 9; ++r) {
        char line[160];
        std::snprintf(line, sizeof line, "TK0/0/1/2/%d/%s/%.2f/14:%02d/%.2f/03:%02d/%.2f/96\r", r, days[r],
                      12.5 + r * 0.13, 10 + r * 3, 11.2 + r * 0.07, 15 + r * 4, 11.9 + r * 0.1);
        bytes += line;
    }
    bytes += "TK1/0/3/1/0/12.03.2024/9.8/15:30/6.1/05:45/7.9/96\r";
    return std::make_unique<StatisticsDialog>(station, parseStatistics(bytes));
}};

}  // namespace

}  // namespace datahandling
