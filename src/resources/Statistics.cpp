// Daily statistics (157): title (1030), "<" (1082), the measurand (1031), ">"
// (1083), eight rows of day, maximum, its time, minimum, its time and mean
// (1100 + 6 row + column) under their headings, the scroll bar "Tag zurück"
// (1084) that moves the rows by a day, "Beenden" (2).

#include "resources/Resources.h"

namespace {
using namespace ui::tpl;
using ui::Center;
using ui::Right;

// Column x and width: day, max, time, min, time, mean.
constexpr int kX[6] = {2, 58, 94, 124, 160, 190};
constexpr int kW[6] = {56, 36, 30, 36, 30, 32};
constexpr int kTop = 60;
constexpr int kRowHeight = 20;

std::vector<ui::ControlTemplate> controls() {
    std::vector<ui::ControlTemplate> c{
        text(1030, {}, {2, 2, 236, 16}),
        button(1082, u"<", {2, 20, 26, 20}),
        text(1031, {}, {32, 22, 176, 16}, Center),
        button(1083, u">", {212, 20, 26, 20}),
        label(u"Datum", {kX[0], 44, kW[0], 14}),
        label(u"Max", {kX[1], 44, kW[1] + kW[2], 14}, Center),
        label(u"Min", {kX[3], 44, kW[3] + kW[4], 14}, Center),
        label(u"Mittel", {kX[5], 44, kW[5], 14}, Right),
    };
    for (int r = 0; r < 8; ++r)
        for (int col = 0; col < 6; ++col)
            c.push_back(text(1100 + r * 6 + col, {}, {kX[col], kTop + r * kRowHeight, kW[col], 16},
                             col == 0 ? ui::Plain : Right));
    c.push_back(scrollBar(1084, {224, kTop, 14, 8 * kRowHeight}));
    c.push_back(label(u"Tag zur\u00FCck", {150, kTop + 8 * kRowHeight + 2, 88, 14}, Right));
    c.push_back(button(2, u"Beenden", {80, 244, 80, 22}));
    return c;
}

const res::Dialog kStatistics{157, u"Tagesstatistik", {0, 0, 240, 272}, controls()};

}  // namespace
