#pragma once
// Daily statistics (dialog 157) of the current station's GW-8 logger: one channel
// at a time, eight of its 15 days as rows of day, maximum with time, minimum with
// time and mean. "<" and ">" change the channel (up to the highest one in the
// file), the scroll bar "Tag zurück" moves the rows by a day. A file that cannot
// be read gives an empty view.

#include <filesystem>

#include "core/StationEntry.h"
#include "datahandling/Statistics.h"
#include "platform/ui/Dialog.h"

namespace datahandling {

class StatisticsDialog : public ui::Dialog {
public:
    static constexpr int kTitle = 1030;
    static constexpr int kMeasurand = 1031;
    static constexpr int kPrevious = 1082;  // "<"
    static constexpr int kNext = 1083;      // ">"
    static constexpr int kDays = 1084;      // scroll bar "Tag zurück"
    static constexpr int kClose = 2;        // "Beenden"
    // Row r, column c (day, max, its time, min, its time, mean): kCells + 6 r + c.
    static constexpr int kCells = 1100;
    static constexpr int kRows = 8;
    static constexpr int kColumns = 6;
    static constexpr int kLastFirstRow = kStatisticsDays - kRows;  // 7

    StatisticsDialog(const core::StationEntry& station, std::filesystem::path file);
    // A store already read (the preview).
    StatisticsDialog(const core::StationEntry& station, StatisticsStore store);

    void onInit() override;
    void onCommand(int id, ui::Notify notify) override;
    void onScroll(int id, ui::ScrollCode code, int pos) override;

    int channel() const { return channel_; }
    int firstRow() const { return firstRow_; }

private:
    void showChannel();

    const core::StationEntry& station_;
    std::filesystem::path file_;
    StatisticsStore store_;
    int channel_ = 0;
    int firstRow_ = 0;
};

}  // namespace datahandling
