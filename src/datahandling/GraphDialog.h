#pragma once
// Graph (dialog 107): the current station's raw data file as curves, one channel
// in focus. A black cursor line marks one record whose date and value the bottom
// text shows; the scroll bar and taps in the drawing move it ("upper" taps step,
// "lower" taps page, the half left or right of x 115 says which way). "<--" and
// "-->" page through the channels, the check box keeps the channel in focus drawn
// while paging on, "Liste" opens the table (dialog 113) with the same channels.
//
// The file is read once when the dialog opens (GraphModel), every block of it;
// the view opens on the newest week. The wheel over the drawing zooms around the
// pointer, dragging moves the view, a range dragged with the right button (or
// with Shift) is zoomed to; "Alles" shows everything, "von"/"bis" with "Zeigen"
// a range typed as "TT.MM.JJJJ hh:mm". "Bild speichern..." writes what is shown as
// PNG, SVG or PDF (by the name's ending). A file that cannot be read or has no
// SOH closes the dialog after its message. The station learns the channel
// definitions of the file (measurand, sensor, range, reference level).

#include <filesystem>
#include <memory>
#include <vector>

#include "core/AppContext.h"
#include "datahandling/DataTable.h"
#include "datahandling/GraphModel.h"
#include "platform/ui/Dialog.h"

namespace datahandling {

class GraphDialog : public ui::Dialog {
public:
    static constexpr int kTitle = 1030;
    static constexpr int kScroll = 1047;
    static constexpr int kPrevious = 1048;
    static constexpr int kNext = 1049;
    static constexpr int kShown = 1050;
    static constexpr int kList = 1051;
    static constexpr int kClose = 2;
    static constexpr int kFrom = 1052;
    static constexpr int kTo = 1053;
    static constexpr int kApply = 1054;
    static constexpr int kAll = 1055;
    static constexpr int kSave = 1056;
    // Where the curves are drawn; time labels below, value labels left of it.
    static constexpr GraphArea kArea{36, 34, 234, 200};
    // Size of a saved picture, in pixels.
    static constexpr int kPictureWidth = 1200;
    static constexpr int kPictureHeight = 800;

    // Texts of the drawing: small enough for the 14 pixels above and below it.
    static ui::Font textFont() { return ui::Font{10, 400, u"DejaVu Sans Condensed"}; }

    // Shows the current station's raw data file with `channel` (from 0) in focus.
    GraphDialog(core::AppContext& ctx, int channel);
    ~GraphDialog() override;

    void onInit() override;
    void onCommand(int id, ui::Notify notify) override;
    void onScroll(int id, ui::ScrollCode code, int pos) override;
    void onTap(int x, int y) override;
    void onPaint(ui::Painter& painter) override;
    void onWheel(int x, int y, int steps) override;
    void onDrag(ui::DragPhase phase, int x, int y, bool range) override;
    bool takesDrags() const override { return true; }

    // The channel in focus when the dialog closed (or now).
    int currentChannel() const { return model_ ? model_->currentChannel() : channel_; }
    // Null once the dialog has closed: the record store lives only while it is open.
    const GraphModel* model() const { return model_.get(); }
    // The file dialog of "Bild speichern...".
    static ui::FileRequest pictureRequest(const std::filesystem::path& rawFile);

private:
    void fail(std::u16string_view text);
    void showChannel();
    void afterChannelStep(ChannelStep step);
    void moveCursor(CursorStep step);
    void cursorMoved();
    bool queryRunning() const;
    void close();
    void viewChanged();
    void applyRange();
    void savePicture();

    core::AppContext& ctx_;
    std::filesystem::path path_;
    int channel_;
    std::unique_ptr<GraphModel> model_;
    // A drag in progress: where it began, where it is, and whether it selects a range.
    bool dragging_ = false, dragRange_ = false;
    int dragFrom_ = 0, dragAt_ = 0;
};

// Opens the graph of the current station's raw data file for `channel` (from 0)
// over `owner` and returns when it is closed; the channel in focus then is kept
// in ctx.graphChannel for the next opening. The query dialogs call this.
void showGraph(core::AppContext& ctx, ui::Dialog& owner, int channel);

}  // namespace datahandling
