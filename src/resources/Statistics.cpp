// Daily statistics (157): title (1030), "<" (1082), the measurand (1031), ">"
// (1083), eight day rows under the headings "Datum", "Max", "Min", "Mittel"
// (row r, column c: 1100 + 6 r + c; columns day, maximum, its time, minimum, its
// time, mean), the scroll bar "Tag zurück" (1084) that moves the rows by a day,
// "Beenden" (2). A row takes two lines: the day and the three values, and below
// each extreme the time it was reached.

#include "resources/Resources.h"

namespace {
using namespace ui::tpl;
using ui::Right;

constexpr int kTop = 58;
constexpr int kLine = 14;
constexpr int kRow = 2 * kLine;
// x and width of the day, the maximum, the minimum and the mean.
constexpr int kDayX = 2, kDayW = 70;
constexpr int kMaxX = 74, kMinX = 124, kMeanX = 174, kValueW = 48;

std::vector<ui::ControlTemplate> controls() {
    std::vector<ui::ControlTemplate> c{
        text(1030, {}, {2, 2, 236, 16}),
        button(1082, u"<", {2, 20, 26, 20}),
        text(1031, {}, {32, 22, 176, 16}, ui::Center),
        button(1083, u">", {212, 20, 26, 20}),
        label(u"Datum", {kDayX, 42, kDayW, 14}),
        label(u"Max", {kMaxX, 42, kValueW, 14}, Right),
        label(u"Min", {kMinX, 42, kValueW, 14}, Right),
        label(u"Mittel", {kMeanX, 42, kValueW, 14}, Right),
    };
    for (int r = 0; r < 8; ++r) {
        const int y = kTop + r * kRow;
        const int id = 1100 + r * 6;
        c.push_back(text(id, {}, {kDayX, y, kDayW, kLine}));
        c.push_back(text(id + 1, {}, {kMaxX, y, kValueW, kLine}, Right));
        c.push_back(text(id + 2, {}, {kMaxX, y + kLine, kValueW, kLine}, Right));
        c.push_back(text(id + 3, {}, {kMinX, y, kValueW, kLine}, Right));
        c.push_back(text(id + 4, {}, {kMinX, y + kLine, kValueW, kLine}, Right));
        c.push_back(text(id + 5, {}, {kMeanX, y, kValueW, kLine}, Right));
    }
    c.push_back(scrollBar(1084, {224, kTop, 14, 8 * kRow}));
    c.push_back(label(u"Tag zur\u00FCck", {150, kTop + 8 * kRow + 4, 88, 14}, Right));
    c.push_back(button(2, u"Beenden", {60, kTop + 8 * kRow + 4, 80, 22}));
    return c;
}

const res::Dialog kStatistics{157, u"Tagesstatistik", {0, 0, 240, kTop + 8 * kRow + 30}, controls()};

}  // namespace
