#include "datahandling/GraphPicture.h"

#include <algorithm>
#include <vector>

#include "core/Settings.h"

namespace datahandling {
namespace {

constexpr ui::Colour kGrid = ui::rgb(222, 222, 222);
constexpr ui::Colour kFrame = ui::rgb(120, 120, 120);
constexpr ui::Colour kLabel = ui::rgb(60, 60, 60);

std::uint32_t colourOf(const GraphModel& m, int c, const std::uint32_t (&lineColours)[kLineColourCount],
                       const GraphStyle& style) {
    return style.channelColours ? style.channelColours[c] : m.colour(c, lineColours);
}

void drawCurves(ui::Painter& p, GraphModel& m, const GraphArea& a, const std::uint32_t (&lineColours)[kLineColourCount],
                const GraphStyle& style) {
    std::vector<int> channels = m.channelsToDraw();
    // The channel in focus on top of the others.
    std::stable_partition(channels.begin(), channels.end(), [&](int c) { return c != m.currentChannel(); });
    std::vector<ui::Point> points;
    for (int c : channels) {
        auto curve = m.curve(c, a);
        if (curve.empty()) continue;
        points.clear();
        points.reserve(curve.size());
        for (const GraphPoint& g : curve) points.push_back({g.x, g.y});
        p.setPen(colourOf(m, c, lineColours, style), style.lineWidth);
        p.polyline(points);
    }
}

}  // namespace

void drawGraph(ui::Painter& p, GraphModel& m, const GraphArea& a, const std::uint32_t (&lineColours)[kLineColourCount],
               const GraphStyle& style) {
    p.setFont(ui::Font{style.fontHeight, 400, style.fontFace});
    const int fh = style.fontHeight;
    const auto times = m.timeTicks(a, fh * 6);
    const auto values = m.valueTicks(a, fh * 3);

    // Grid.
    p.setPen(kGrid, 1);
    for (const AxisTick& t : times) {
        const int x = m.xOf(t.at, a);
        p.line({x, a.top}, {x, a.bottom});
    }
    for (const AxisTick& t : values) {
        const int y = m.yOf(t.at, m.currentChannel(), a);
        p.line({a.left, y}, {a.right, y});
    }

    // Labels: time below the area, values of the channel in focus left of it.
    p.setTextColour(kLabel);
    for (const AxisTick& t : times) {
        const int x = m.xOf(t.at, a);
        const int w = p.textWidth(t.text);
        p.text(std::clamp(x - w / 2, a.left - w / 2, a.right - w / 2), a.bottom + 2, t.text);
        const int w2 = p.textWidth(t.text2);
        if (!t.text2.empty()) p.text(std::clamp(x - w2 / 2, a.left - w2 / 2, a.right - w2 / 2), a.bottom + 2 + fh, t.text2);
    }
    const ui::Colour focus = colourOf(m, m.currentChannel(), lineColours, style);
    p.setTextColour(focus);
    for (const AxisTick& t : values) {
        const int y = m.yOf(t.at, m.currentChannel(), a);
        if (y < a.top + fh / 2) continue;  // would run into what stands above the drawing
        p.text(a.left - 3 - p.textWidth(t.text), y - fh / 2 - 1, t.text);
    }

    // The frame under the curves, so that values on its lines stay seen.
    p.setPen(kFrame, 1);
    const ui::Point frame[] = {{a.left, a.top}, {a.right, a.top}, {a.right, a.bottom}, {a.left, a.bottom}, {a.left, a.top}};
    p.polyline(frame);
    drawCurves(p, m, a, lineColours, style);

    // Unit and cursor.
    if (m.currentHasData()) {
        p.setTextColour(focus);
        p.text(a.left + 3, a.top + 1, m.unitText(m.currentChannel()));
    }
    if (style.cursor && m.cursorInView()) {
        const int x = m.cursorX(a);
        p.setPen(ui::rgb(0, 0, 0), 1);
        p.line({x, a.top}, {x, a.bottom});
    }
}

void drawGraphPicture(ui::Painter& p, GraphModel& m, int width, int height,
                      const std::uint32_t (&lineColours)[kLineColourCount]) {
    const int fh = std::clamp(std::min(width, height) / 45, 10, 40);
    const std::u16string face = u"DejaVu Sans";
    p.setFont(ui::Font{fh + fh / 4, 700, face});
    p.setTextColour(ui::rgb(0, 0, 0));
    const RawHeader& h = m.reader().header();
    sys::LocalText title = h.owner + u" " + h.number + u" " + h.stationName + u"   " + m.dateText(m.viewFrom()) +
                           u" - " + m.dateText(m.viewTo());
    p.text(fh, fh / 2, title);

    // Each curve a colour of its own: the settings' colour by measurand where
    // no other curve has it, else one of a fixed row.
    static constexpr std::uint32_t kSpare[] = {0x0000C0, 0xC00000, 0x008000, 0x800080, 0x008080, 0x808000,
                                               0x404040, 0x0080FF, 0xFF8000, 0x8000FF};
    std::uint32_t colours[core::kChannelCount] = {};
    std::vector<std::uint32_t> used;
    std::size_t spare = 0;
    for (int c : m.channelsToDraw()) {
        std::uint32_t k = m.colour(c, lineColours);
        while (std::find(used.begin(), used.end(), k) != used.end() && spare < std::size(kSpare)) k = kSpare[spare++];
        colours[c] = k;
        used.push_back(k);
    }

    // Legend: a short line in each channel's colour, then its name and unit.
    p.setFont(ui::Font{fh, 400, face});
    int x = fh;
    const int y = fh / 2 + fh * 2;
    for (int c : m.channelsToDraw()) {
        sys::LocalText name = u"K" + sys::fromBytes(std::to_string(c + 1)) + u" " +
                              sys::readField(m.reader().channel(c).channelName) + u" " + m.unitText(c);
        if (c == m.currentChannel() && m.channelsToDraw().size() > 1) name += u" (Achse)";
        p.setPen(colours[c], std::max(2, fh / 6));
        p.line({x, y + fh / 2}, {x + 2 * fh, y + fh / 2});
        p.setTextColour(ui::rgb(0, 0, 0));
        p.text(x + 2 * fh + fh / 3, y, name);
        x += 2 * fh + fh / 3 + p.textWidth(name) + 2 * fh;
    }

    GraphArea a;
    a.left = fh * 6;
    a.top = y + fh * 2;
    a.right = width - fh * 2;
    a.bottom = height - fh * 3;
    GraphStyle style;
    style.fontHeight = fh;
    style.lineWidth = std::max(1, fh / 10);
    style.cursor = false;
    style.fontFace = face;
    style.channelColours = colours;
    drawGraph(p, m, a, lineColours, style);
}

void defaultLineColours(std::uint32_t (&lineColours)[kLineColourCount]) {
    for (std::size_t i = 0; i < core::kDefaultLineColours.size() && i < kLineColourCount; ++i)
        lineColours[i] = core::kDefaultLineColours[i];
}

}  // namespace datahandling
