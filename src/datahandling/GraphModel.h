#pragma once
// Everything the graph shows, computed without a window: the records of the whole
// file, the part of the time axis in view, the scales of that view, the thinned
// points of each curve, the axis ticks, the cursor and the texts. The graph dialog,
// "Bild speichern..." and `stavrix-cli plot` draw what this gives (GraphPicture.h).
//
// How a dialog uses it:
//   open(path, current)      on opening; on a status other than Ok show the
//                            status text (statusText) and close. Then show
//                            messages() in order (they may be empty). The view
//                            shows the newest week (all, if the record is shorter).
//   canGoBack/canGoForward   visibility of "<--" / "-->"
//   shown(), setShown()      the check box of the current channel
//   previousChannel/nextChannel
//                            AtFirst/AtLast: show kFirstChannelText/kLastChannelText
//                            with kInfoCaption; Moved: update the buttons, then
//                            show kNoChannelDataText if !currentHasData(), else set
//                            the check box and repaint
//   moveCursor/jumpCursor    scroll bar actions and taps (tapStep sorts a tap),
//                            then set the scroll position to cursor() and repaint;
//                            a cursor that leaves the view takes the view along
//   zoomAt/panBy/zoomTo/showAll/setRange
//                            wheel, drag, dragged range, "Alles", from/to fields
//   "Liste": if currentHasData(), readTable(path, selection()); else kNoChannelDataText
//   copyDefinitionsTo(station.channels) after opening, so the station learns
//   its channels from the file.
//
// The records are every data line of the file, all blocks and downloads, in time
// order (a later download repeating an earlier stretch sorts in beside it).
// Scales are those of the records in view; where they would divide by zero:
//   - no value span (all values equal and no measuring range): the span is one
//     step of the channel's last decimal place (1, 0.1, 0.01 or 0.001), so the
//     curve lies on the top line as it does with a measuring range;
//   - the view is never narrower than kMinViewMinutes, so one record or records
//     that share one time sit in its middle.
// A curve is thinned per pixel column: each column holding records gives the
// first, the smallest, the largest and the last of its values, in their order,
// so no single value (a spike) is lost however many share a column.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "datahandling/DataTable.h"
#include "datahandling/RawDataReader.h"
#include "platform/sys/LocalText.h"

namespace datahandling {

inline constexpr int kGraphSplitX = 115;  // taps right of this are in the right half
inline constexpr int kGraphSplitY = 100;  // taps below this are in the lower half
inline constexpr int kLineColourCount = 30;
inline constexpr double kMinViewMinutes = 10;
inline constexpr double kNewestViewMinutes = 7 * 1440;  // the view when the graph opens

struct GraphPoint {
    std::int32_t x, y;
    bool operator==(const GraphPoint&) const = default;
};

// The drawing rectangle of the curves, in the painter's pixels.
struct GraphArea {
    int left = 0, top = 0, right = 0, bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool contains(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

struct ChannelScale {
    bool hasData = false;
    float minimum = 0, maximum = 0, span = 0;
};

struct AxisTick {
    double at;            // time (minutes) or value
    sys::LocalText text;  // label
    sys::LocalText text2; // time axis: the date under a tick where the day changes
};

enum class GraphOpenStatus { Ok, NoMemory, CannotOpen, NoSoh };
enum class ChannelStep { Moved, AtFirst, AtLast };
enum class CursorStep { StepBack, StepForward, PageBack, PageForward };

class GraphModel {
public:
    GraphModel();
    ~GraphModel();

    // Reads the file. `currentChannel` is the channel in focus (from 0), kept
    // by the caller between openings.
    GraphOpenStatus open(const std::string& path, int currentChannel);
    static std::u16string_view statusText(GraphOpenStatus s);
    // Messages to show after a successful opening, in order.
    const std::vector<sys::LocalText>& messages() const { return messages_; }

    int recordCount() const { return static_cast<int>(times_.size()); }
    int channelCount() const { return reader_.channelCount(); }
    // Record i: its time (minutes since 1 January 00:00 of the first header's
    // year), whether it holds a value of a channel, and that value.
    std::int64_t time(int i) const { return times_[static_cast<std::size_t>(i)]; }
    bool present(int i, int channel) const { return (present_[static_cast<std::size_t>(i)] >> channel) & 1u; }
    float value(int i, int channel) const { return values_[channel][static_cast<std::size_t>(i)]; }
    std::int64_t firstTime() const { return firstTime_; }
    std::int64_t lastTime() const { return lastTime_; }
    const RawDataReader& reader() const { return reader_; }
    // Minimum and maximum of a channel over the whole record.
    const ChannelScale& scale(int channel) const { return scales_[channel]; }

    // Channels.
    int currentChannel() const { return current_; }
    bool currentHasData() const { return scales_[current_].hasData; }
    bool canGoBack() const { return current_ > 0; }
    bool canGoForward() const { return current_ < channelCount() - 1; }
    ChannelStep previousChannel();
    ChannelStep nextChannel();
    bool shown() const { return selection_.shown[static_cast<std::size_t>(current_)]; }
    void setShown(bool on) { selection_.shown[static_cast<std::size_t>(current_)] = on; }
    void setShown(int channel, bool on) { selection_.shown[static_cast<std::size_t>(channel)] = on; }
    void setCurrentChannel(int channel);
    ChannelSelection selection() const;

    // Cursor and scroll bar (range 0..scrollMax(), page scrollPage()).
    int cursor() const { return cursor_; }
    int scrollMax() const { return recordCount() > 0 ? recordCount() - 1 : 0; }
    int scrollPage() const { return recordCount() / 10; }
    void moveCursor(CursorStep step);
    void jumpCursor(int position);
    static CursorStep tapStep(int x, int y);

    // The view: the part of the time axis shown, in record minutes.
    double viewFrom() const { return viewFrom_; }
    double viewTo() const { return viewTo_; }
    void showAll();
    void showNewest();
    // A range of record minutes; false (and the view unchanged) if to <= from.
    bool setRange(double from, double to);
    // factor < 1 zooms in, > 1 out, keeping the time at `fraction` (0 left ..
    // 1 right edge) where it is.
    void zoomAt(double factor, double fraction);
    // Moves the view by a fraction of its width (> 0: later times come in).
    void panBy(double fraction);
    // The view between two x positions of an area.
    void zoomTo(const GraphArea& a, int x0, int x1);
    // Records in view: [first, last).
    int viewFirst() const { return viewFirst_; }
    int viewLast() const { return viewLast_; }
    // Minimum, maximum and span of a channel's values in view.
    const ChannelScale& viewScale(int channel) const { return viewScales_[channel]; }

    // Geometry of an area.
    int xOf(double time, const GraphArea& a) const;
    double timeAt(int x, const GraphArea& a) const;
    int yOf(double value, int channel, const GraphArea& a) const;
    // The thinned curve of a channel in view; empty if it has no value there. The
    // span stays valid until the next call.
    std::span<const GraphPoint> curve(int channel, const GraphArea& a);
    bool cursorInView() const;
    int cursorX(const GraphArea& a) const;

    // Axis ticks of the view for an area: times at a step that leaves at least
    // `minPixels` between labels; values of the current channel likewise.
    std::vector<AxisTick> timeTicks(const GraphArea& a, int minPixels) const;
    std::vector<AxisTick> valueTicks(const GraphArea& a, int minPixels) const;

    // Painting.
    std::vector<int> channelsToDraw() const;
    // Curve colour (0x00BBGGRR) of a channel by its measurand.
    std::uint32_t colour(int channel, const std::uint32_t (&lineColours)[kLineColourCount]) const;

    // Texts.
    sys::LocalText titleText() const;
    sys::LocalText bottomText() const;
    sys::LocalText topText() const;
    sys::LocalText cursorText() const;
    sys::LocalText unitText(int channel) const;  // "[m]"
    // "dd.mm.yyyy hh:mm" of a record minute, and back; nullopt for a text that
    // is no such date.
    sys::LocalText dateText(double time) const;
    std::optional<double> parseDate(std::u16string_view text) const;

    // The station's channel n receives measurand, sensor code, range and reference
    // level of each channel the file defines.
    void copyDefinitionsTo(core::ChannelInfo (&channels)[core::kChannelCount]) const;

private:
    void reset(int currentChannel);
    void computeScales();
    void updateView();
    void followCursor();
    sys::LocalText valueText(double value, int decimals) const;

    const std::vector<std::int32_t>& columns(const GraphArea& a);

    RawDataReader reader_{ReaderUse::Graph};
    // The records, one array per field: a curve reads only its channel's values.
    std::vector<std::int64_t> times_;
    std::vector<std::uint32_t> present_;
    std::vector<float> values_[core::kChannelCount];
    std::vector<GraphPoint> points_;
    // x of each record in view, for the area and view they were made for.
    std::vector<std::int32_t> columns_;
    GraphArea columnsArea_{};
    double columnsFrom_ = 0, columnsTo_ = -1;
    std::vector<sys::LocalText> messages_;
    ChannelScale scales_[core::kChannelCount];
    ChannelScale viewScales_[core::kChannelCount];
    ChannelSelection selection_;
    int current_ = 0;
    int cursor_ = 0;
    std::int64_t firstTime_ = 0, lastTime_ = 0;
    double viewFrom_ = 0, viewTo_ = kMinViewMinutes;
    int viewFirst_ = 0, viewLast_ = 0;
};

// Colour of a measurand's curve: its entry of lineColours; measurands 30..34 have
// none there and get fixed colours of their own, anything else is black.
std::uint32_t measurandColour(int measurand, const std::uint32_t (&lineColours)[kLineColourCount]);

}  // namespace datahandling
