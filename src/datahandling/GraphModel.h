#pragma once
// Everything the graph dialog shows, computed without a window: the record store,
// the scales, the points of each curve, the cursor and the texts. The dialog only
// paints what this gives and forwards the user's actions.
//
// How a dialog uses it:
//   open(path, current)      on opening; on a status other than Ok show the
//                            status text (statusText) and close. Then show
//                            messages() in order (they may be empty).
//   canGoBack/canGoForward   visibility of "<--" / "-->"
//   shown(), setShown()      the check box of the current channel
//   previousChannel/nextChannel
//                            AtFirst/AtLast: show kFirstChannelText/kLastChannelText
//                            with kInfoCaption; Moved: update the buttons, then
//                            show kNoChannelDataText if !currentHasData(), else set
//                            the check box and repaint
//   moveCursor/jumpCursor    scroll bar actions and taps (tapStep sorts a tap),
//                            then set the scroll position to cursor() and repaint
//   paint: for c in channelsToDraw(): drawPolyline(channelPoints(c), colour(c, ...));
//          cursor line (cursorX(), kGraphTop)-(cursorX(), kGraphBottom) in black;
//          titleText() in the title field, topText() at (5, 18), bottomText()
//          at (2, 223), in the current channel's colour
//   "Liste": if currentHasData(), readTable(path, selection()); else kNoChannelDataText
//   copyDefinitionsTo(station.channels) after opening, so the station learns
//   its channels from the file.
//
// Defined where the arithmetic would divide by zero:
//   - no time span (all records share one time, or one record): one minute per
//     pixel, so the records sit at the left edge, x = 2;
//   - no value span (all values equal and no measuring range): the span is one
//     step of the channel's last decimal place (1, 0.1, 0.01 or 0.001), so the
//     curve lies on the top line as it does with a measuring range.
// Coordinates are clamped to +-1000000, far outside the drawing but safe to paint.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "datahandling/DataTable.h"
#include "datahandling/RawDataReader.h"
#include "platform/sys/LocalText.h"

namespace datahandling {

inline constexpr int kGraphStoreSize = 65536;
inline constexpr int kGraphMaxRecords = 65535;
inline constexpr int kGraphLeft = 2;     // x of the first record
inline constexpr int kGraphRight = 230;  // x of the last record
inline constexpr int kGraphTop = 32;     // y of the maximum
inline constexpr int kGraphBottom = 222; // y of the minimum
inline constexpr int kGraphWidth = kGraphRight - kGraphLeft;   // 228
inline constexpr int kGraphHeight = kGraphBottom - kGraphTop;  // 190
inline constexpr int kGraphSplitX = 115;  // taps right of this are in the right half
inline constexpr int kGraphSplitY = 100;  // taps below this are in the lower half
inline constexpr int kLineColourCount = 30;

struct GraphPoint {
    std::int32_t x, y;
    bool operator==(const GraphPoint&) const = default;
};

struct ChannelScale {
    bool hasData = false;
    float minimum = 0, maximum = 0, span = 0;
    double verticalScale = 0;  // span / -190
};

enum class GraphOpenStatus { Ok, NoMemory, CannotOpen, NoSoh };
enum class ChannelStep { Moved, AtFirst, AtLast };
enum class CursorStep { StepBack, StepForward, PageBack, PageForward };

class GraphModel {
public:
    GraphModel();
    ~GraphModel();

    // Reads the file into the record store. `currentChannel` is the channel in
    // focus (from 0), kept by the caller between openings.
    GraphOpenStatus open(const std::string& path, int currentChannel);
    static std::u16string_view statusText(GraphOpenStatus s);
    // Messages to show after a successful opening, in order.
    const std::vector<sys::LocalText>& messages() const { return messages_; }

    int recordCount() const { return count_; }
    int channelCount() const { return reader_.channelCount(); }
    bool truncated() const { return truncated_; }  // more data lines than the store holds
    const DataRecord& record(int i) const { return store_[static_cast<std::size_t>(i)]; }
    const ChannelScale& scale(int channel) const { return scales_[channel]; }
    double horizontalScale() const { return hscale_; }
    std::int64_t firstTime() const { return firstTime_; }
    std::int64_t lastTime() const { return lastTime_; }
    const RawDataReader& reader() const { return reader_; }

    // Channels.
    int currentChannel() const { return current_; }
    bool currentHasData() const { return scales_[current_].hasData; }
    bool canGoBack() const { return current_ > 0; }
    bool canGoForward() const { return current_ < channelCount() - 1; }
    ChannelStep previousChannel();
    ChannelStep nextChannel();
    bool shown() const { return selection_.shown[static_cast<std::size_t>(current_)]; }
    void setShown(bool on) { selection_.shown[static_cast<std::size_t>(current_)] = on; }
    ChannelSelection selection() const;

    // Cursor and scroll bar (range 0..scrollMax(), page scrollPage()).
    int cursor() const { return cursor_; }
    int scrollMax() const { return count_ > 0 ? count_ - 1 : 0; }
    int scrollPage() const { return count_ / 10; }
    void moveCursor(CursorStep step);
    void jumpCursor(int position);
    static CursorStep tapStep(int x, int y);
    int cursorX() const { return count_ > 0 ? x_[static_cast<std::size_t>(cursor_)] : kGraphLeft; }

    // Painting.
    std::vector<int> channelsToDraw() const;
    // The curve of a channel: the points of the records holding it, in record
    // order; a single point is given twice; no points, an empty curve. The span
    // stays valid until the next call.
    std::span<const GraphPoint> channelPoints(int channel);
    GraphPoint pointOf(int record, int channel) const;
    // Curve colour (0x00BBGGRR) of a channel by its measurand.
    std::uint32_t colour(int channel, const std::uint32_t (&lineColours)[kLineColourCount]) const;

    // Texts.
    sys::LocalText titleText() const;
    sys::LocalText bottomText() const;
    sys::LocalText topText() const;
    sys::LocalText cursorText() const;

    // The station's channel n receives measurand, sensor code, range and reference
    // level of each channel the file defines.
    void copyDefinitionsTo(core::ChannelInfo (&channels)[core::kChannelCount]) const;

private:
    void reset(int currentChannel);
    void computeScales();
    std::int32_t yOf(float value, int channel) const;
    sys::LocalText valueText(double value) const;

    RawDataReader reader_{ReaderUse::Graph};
    std::vector<DataRecord> store_;
    std::vector<GraphPoint> points_;
    std::vector<std::int32_t> x_;
    std::vector<sys::LocalText> messages_;
    ChannelScale scales_[core::kChannelCount];
    ChannelSelection selection_;
    int count_ = 0;
    bool truncated_ = false;
    int current_ = 0;
    int cursor_ = 0;
    std::int64_t firstTime_ = 0, lastTime_ = 0;
    double hscale_ = 1;
};

// Colour of a measurand's curve: its entry of lineColours; measurands 30..34 have
// none there and get fixed colours of their own, anything else is black.
std::uint32_t measurandColour(int measurand, const std::uint32_t (&lineColours)[kLineColourCount]);

}  // namespace datahandling
