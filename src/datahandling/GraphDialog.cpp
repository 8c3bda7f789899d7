#include "datahandling/GraphDialog.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "datahandling/GraphPicture.h"
#include "datahandling/SampleRawData.h"
#include "datahandling/TableDialog.h"
#include "datahandling/ViewerTexts.h"
#include "link/CommLink.h"
#include "platform/sys/Paths.h"
#include "platform/ui/PictureFile.h"
#include "platform/ui/Preview.h"

namespace datahandling {
namespace {

// The repainted rectangle (0, 0)-(235, 237): taps there move the cursor.
constexpr int kDrawingRight = 235;
constexpr int kDrawingBottom = 237;

}  // namespace

GraphDialog::GraphDialog(core::AppContext& ctx, int channel)
    : Dialog(107),
      ctx_(ctx),
      path_(ctx.paths.resolve(sys::readField(ctx.currentStation.rawDataPath))),
      channel_(channel) {}

GraphDialog::~GraphDialog() = default;

void GraphDialog::onInit() {
    model_ = std::make_unique<GraphModel>();
    setCursor(ui::Cursor::Wait);
    const GraphOpenStatus status = model_->open(path_.string(), channel_);
    setCursor(ui::Cursor::Arrow);
    if (status != GraphOpenStatus::Ok) {
        fail(GraphModel::statusText(status));
        return;
    }
    model_->copyDefinitionsTo(ctx_.currentStation.channels);

    const GraphModel& m = *model_;
    setScrollRange(kScroll, 0, m.scrollMax(), m.scrollPage());
    setScrollPos(kScroll, m.cursor());
    showChannel();
    viewChanged();
    for (const auto& text : m.messages()) message(text);
}

void GraphDialog::fail(std::u16string_view text) {
    message(std::u16string(text));
    close();
}

void GraphDialog::close() {
    if (model_) channel_ = model_->currentChannel();
    model_.reset();  // the record store goes with the dialog
    end(kClose);
}

// Buttons, check box and title of the channel in focus.
void GraphDialog::showChannel() {
    const GraphModel& m = *model_;
    show(kPrevious, m.canGoBack());
    show(kNext, m.canGoForward());
    setCheck(kShown, m.shown());
    setText(kTitle, m.titleText());
}

void GraphDialog::afterChannelStep(ChannelStep step) {
    switch (step) {
        case ChannelStep::AtFirst:
            message(std::u16string(kFirstChannelText), std::u16string(kInfoCaption), ui::Icon::None);
            return;
        case ChannelStep::AtLast:
            message(std::u16string(kLastChannelText), std::u16string(kInfoCaption), ui::Icon::None);
            return;
        case ChannelStep::Moved:
            break;
    }
    showChannel();
    invalidate();
    if (!model_->currentHasData()) message(std::u16string(kNoChannelDataText));
}

void GraphDialog::onCommand(int id, ui::Notify notify) {
    if (notify != ui::Notify::Clicked) return;
    if (id == kClose) {
        close();
        return;
    }
    if (!model_) return;
    switch (id) {
        case kPrevious: afterChannelStep(model_->previousChannel()); break;
        case kNext: afterChannelStep(model_->nextChannel()); break;
        case kShown:
            model_->setShown(checked(kShown));
            invalidate();
            break;
        case kAll:
            model_->showAll();
            viewChanged();
            break;
        case kApply: applyRange(); break;
        case kSave: savePicture(); break;
        case kList:
            if (!model_->currentHasData()) {
                message(std::u16string(kNoChannelDataText));
                break;
            }
            {
                TableDialog table(path_, model_->selection());
                runModal(table);
            }
            break;
        default: break;
    }
}

bool GraphDialog::queryRunning() const { return ctx_.link && ctx_.link->linkState.load() != comm::Idle; }

void GraphDialog::onScroll(int id, ui::ScrollCode code, int pos) {
    if (id != kScroll || !model_ || queryRunning()) return;
    switch (code) {
        case ui::ScrollCode::LineUp:
        case ui::ScrollCode::Top: model_->moveCursor(CursorStep::StepBack); break;
        case ui::ScrollCode::LineDown:
        case ui::ScrollCode::Bottom: model_->moveCursor(CursorStep::StepForward); break;
        case ui::ScrollCode::PageUp: model_->moveCursor(CursorStep::PageBack); break;
        case ui::ScrollCode::PageDown: model_->moveCursor(CursorStep::PageForward); break;
        case ui::ScrollCode::Thumb: model_->jumpCursor(pos); break;
    }
    cursorMoved();
}

void GraphDialog::onTap(int x, int y) {
    if (!model_ || queryRunning() || x < 0 || y < 0 || x > kDrawingRight || y > kDrawingBottom) return;
    model_->moveCursor(GraphModel::tapStep(x, y));
    cursorMoved();
}

void GraphDialog::cursorMoved() {
    setScrollPos(kScroll, model_->cursor());
    viewChanged();  // a cursor that left the view took it along
}

// The fields show the range in view.
void GraphDialog::viewChanged() {
    setText(kFrom, model_->dateText(model_->viewFrom()));
    setText(kTo, model_->dateText(model_->viewTo()));
    invalidate();
}

void GraphDialog::applyRange() {
    auto from = model_->parseDate(text(kFrom));
    auto to = model_->parseDate(text(kTo));
    if (!from || !to || !model_->setRange(*from, *to)) {
        message(u"Bitte den Zeitraum als TT.MM.JJJJ hh:mm angeben, \"bis\" nach \"von\".");
        return;
    }
    viewChanged();
}

void GraphDialog::onWheel(int x, int y, int steps) {
    if (!model_ || !kArea.contains(x, y) || steps == 0) return;
    model_->zoomAt(std::pow(0.8, steps), double(x - kArea.left) / kArea.width());
    viewChanged();
}

void GraphDialog::onDrag(ui::DragPhase phase, int x, int y, bool range) {
    if (!model_) return;
    switch (phase) {
        case ui::DragPhase::Begin:
            dragging_ = kArea.contains(x, y);
            dragRange_ = range;
            dragFrom_ = dragAt_ = x;
            return;
        case ui::DragPhase::Move:
            if (!dragging_) return;
            if (!dragRange_) {
                // The content follows the pointer: a drag to the right brings earlier times in.
                model_->panBy(-double(x - dragAt_) / kArea.width());
                dragAt_ = x;
                viewChanged();
            } else {
                dragAt_ = x;
                invalidate();
            }
            return;
        case ui::DragPhase::End:
            if (!dragging_) return;
            dragging_ = false;
            if (dragRange_) model_->zoomTo(kArea, dragFrom_, x);
            viewChanged();
            return;
    }
}

ui::FileRequest GraphDialog::pictureRequest(const std::filesystem::path& rawFile) {
    ui::FileRequest r;
    r.save = true;
    r.title = u"Bild speichern";
    r.filters = {{u"PNG-Bild", u"*.png"}, {u"SVG-Grafik", u"*.svg"}, {u"PDF-Dokument", u"*.pdf"}};
    r.defaultExt = u".png";
    r.initialFolder = sys::fromFsPath(rawFile.parent_path());
    r.initialName = sys::fromFsPath(rawFile.stem()) + u".png";
    r.maxLength = 4096;
    return r;
}

void GraphDialog::savePicture() {
    auto chosen = saveFile(pictureRequest(path_));
    if (!chosen) return;
    const std::string out = sys::toFsPath(*chosen).string();
    GraphModel& m = *model_;
    setCursor(ui::Cursor::Wait);
    std::string error = ui::writePicture(out, kPictureWidth, kPictureHeight, [&](ui::Painter& p) {
        drawGraphPicture(p, m, kPictureWidth, kPictureHeight, ctx_.settings.lineColours);
    });
    setCursor(ui::Cursor::Arrow);
    if (!error.empty())
        message(sys::fromUtf8(error));
    else
        message(u"Das Bild wurde geschrieben:\r" + *chosen, {}, ui::Icon::Info);
}

void GraphDialog::onPaint(ui::Painter& painter) {
    if (!model_) return;
    GraphModel& m = *model_;
    if (dragging_ && dragRange_) {
        const int a = std::clamp(std::min(dragFrom_, dragAt_), kArea.left, kArea.right);
        const int b = std::clamp(std::max(dragFrom_, dragAt_), kArea.left, kArea.right);
        painter.fill(a, kArea.top, b - a, kArea.height(), ui::rgb(210, 225, 245));
    }
    GraphStyle style;
    style.fontHeight = 8;
    drawGraph(painter, m, kArea, ctx_.settings.lineColours, style);

    painter.setFont(textFont());
    painter.setTextColour(m.colour(m.currentChannel(), ctx_.settings.lineColours));
    painter.text(5, 18, m.topText());
    painter.text(2, 223, m.bottomText());
}

void showGraph(core::AppContext& ctx, ui::Dialog& owner, int channel) {
    ctx.graphChannel = channel;
    GraphDialog graph(ctx, channel);
    owner.runModal(graph);
    ctx.graphChannel = graph.currentChannel();
}

// ---- Preview for `stavrix --render 107`: the sample week, level in focus.
namespace {

class GraphPreview : public GraphDialog {
public:
    GraphPreview() : GraphPreview(sampleContext()) {}
    void onInit() override {
        GraphDialog::onInit();
        removeSample(ctx_);
        // Water temperature drawn beside the level, the cursor on the flood wave.
        onCommand(kNext, ui::Notify::Clicked);
        setCheck(kShown, true);
        onCommand(kShown, ui::Notify::Clicked);
        onCommand(kPrevious, ui::Notify::Clicked);
        onCommand(kAll, ui::Notify::Clicked);
        onScroll(kScroll, ui::ScrollCode::Thumb, 3 * 96 + 8);
    }

private:
    explicit GraphPreview(core::AppContext& ctx) : GraphDialog(ctx, 0), ctx_(ctx) {}
    core::AppContext& ctx_;
};

const ui::Preview kPreview{107, [] { return std::make_unique<GraphPreview>(); }};

}  // namespace

}  // namespace datahandling
