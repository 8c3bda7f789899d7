#pragma once
// The graph drawn with a Painter: grid, axes with the current channel's values
// and unit, time ticks, the thinned curves, the cursor. The graph dialog draws it
// into its drawing area; "Bild speichern..." and `stavrix-cli plot` draw a
// picture of a size of their own with a title and a legend.

#include <cstdint>
#include <string>

#include "datahandling/GraphModel.h"
#include "platform/ui/Painter.h"

namespace datahandling {

struct GraphStyle {
    int fontHeight = 8;        // axis labels
    int lineWidth = 1;
    bool cursor = true;        // the cursor line
    // Colours by channel index instead of by measurand (a picture gives each
    // curve a colour of its own); null: by measurand.
    const std::uint32_t* channelColours = nullptr;
    std::u16string fontFace = u"DejaVu Sans Condensed";
};

// Grid, axes, labels, curves and cursor for the area `a`; the labels go left of
// and below it.
void drawGraph(ui::Painter& p, GraphModel& m, const GraphArea& a, const std::uint32_t (&lineColours)[kLineColourCount],
               const GraphStyle& style);

// A whole picture of width x height: a title line (station, and the time span
// shown), the graph, and a legend of the channels drawn.
void drawGraphPicture(ui::Painter& p, GraphModel& m, int width, int height,
                      const std::uint32_t (&lineColours)[kLineColourCount]);

// Default line colours for a picture made without the program's settings.
void defaultLineColours(std::uint32_t (&lineColours)[kLineColourCount]);

}  // namespace datahandling
