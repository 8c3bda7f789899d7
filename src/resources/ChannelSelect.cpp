// Channel selection (124) "Messkanäle": which channels take part in the manual
// control measurement, and for level channels whether the value is a dip depth.
// Row r (channel r + 1): check box 1100 + r, label 1110 + r, check box 1120 + r.

#include "resources/Resources.h"

namespace {
using namespace ui::tpl;
using ui::Default;
using ui::Hidden;
using ui::Right;

std::vector<ui::ControlTemplate> controls() {
    std::vector<ui::ControlTemplate> c{
        label(u"Kanal", {24, 4, 150, 16}),
        label(u"Abstich", {176, 4, 60, 16}, Right),
    };
    for (int r = 0; r < 10; ++r) {
        int y = 24 + r * 21;
        c.push_back(check(1100 + r, {}, {4, y, 18, 18}, Hidden));
        c.push_back(text(1110 + r, {}, {24, y + 2, 192, 14}, Hidden));
        c.push_back(check(1120 + r, {}, {218, y, 18, 18}, Hidden));
    }
    c.push_back(button(1, u"OK", {40, 238, 74, 26}, Default));
    c.push_back(button(2, u"Abbr.", {126, 238, 74, 26}));
    return c;
}

const res::Dialog kChannelSelect{124, u"Messkanäle", {0, 0, 240, 268}, controls()};

}  // namespace
