#pragma once
// Graph (dialog 107): the current station's raw data file as curves, one channel
// in focus. A black cursor line marks one record whose date and value the bottom
// text shows; the scroll bar and taps in the drawing move it ("upper" taps step,
// "lower" taps page, the half left or right of x 115 says which way). "<--" and
// "-->" page through the channels, the check box keeps the channel in focus drawn
// while paging on, "Liste" opens the table (dialog 113) with the same channels.
//
// The file is read once when the dialog opens (GraphModel); a file that cannot be
// read or has no SOH closes the dialog after its message. The station learns the
// channel definitions of the file (measurand, sensor, range, reference level).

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

    // The channel in focus when the dialog closed (or now).
    int currentChannel() const { return model_ ? model_->currentChannel() : channel_; }
    // Null once the dialog has closed: the record store lives only while it is open.
    const GraphModel* model() const { return model_.get(); }

private:
    void fail(std::u16string_view text);
    void showChannel();
    void afterChannelStep(ChannelStep step);
    void moveCursor(CursorStep step);
    void cursorMoved();
    bool queryRunning() const;
    void close();

    core::AppContext& ctx_;
    std::filesystem::path path_;
    int channel_;
    std::unique_ptr<GraphModel> model_;
    std::vector<ui::Point> points_;  // one curve, reused by every repaint
};

// Opens the graph of the current station's raw data file for `channel` (from 0)
// over `owner` and returns when it is closed; the channel in focus then is kept
// in ctx.graphChannel for the next opening. The query dialogs call this.
void showGraph(core::AppContext& ctx, ui::Dialog& owner, int channel);

}  // namespace datahandling
