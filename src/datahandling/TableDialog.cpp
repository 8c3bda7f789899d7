#include "datahandling/TableDialog.h"

#include <memory>

#include "datahandling/SampleRawData.h"
#include "datahandling/ViewerTexts.h"
#include "platform/ui/Preview.h"

namespace datahandling {

TableDialog::TableDialog(std::filesystem::path rawFile, const ChannelSelection& selection)
    : Dialog(113), path_(std::move(rawFile)), selection_(selection) {}

void TableDialog::onInit() {
    setCursor(ui::Cursor::Wait);
    TableResult table = readTable(path_.string(), selection_);
    setCursor(ui::Cursor::Arrow);
    if (table.status != TableStatus::Ok) {
        message(std::u16string(table.status == TableStatus::NoSoh ? kFileDefectText : kNoDataText));
        end(kClose);
        return;
    }
    for (auto& m : table.messages) message(std::move(m));
    setText(kTitle, table.title);
    for (const auto& line : table.lines) addItem(kLines, line);
}

void TableDialog::onCommand(int id, ui::Notify notify) {
    if (id == kLines && notify == ui::Notify::Activated) {  // not on every arrow key
        if (int line = selection(kLines); line >= 0)
            message(itemText(kLines, line), std::u16string(kValueLineCaption), ui::Icon::None);
    } else if (id == kClose && notify == ui::Notify::Clicked) {
        end(kClose);
    }
}

void showTable(core::AppContext& ctx, ui::Dialog& owner, const ChannelSelection& selection) {
    TableDialog table(ctx.paths.resolve(sys::readField(ctx.currentStation.rawDataPath)), selection);
    owner.runModal(table);
}

// ---- Preview for `stavrix --render 113`: the sample week, three channels shown.
namespace {

class TablePreview : public TableDialog {
public:
    TablePreview() : TablePreview(sampleContext()) {}
    void onInit() override {
        TableDialog::onInit();
        removeSample(ctx_);
    }

private:
    explicit TablePreview(core::AppContext& ctx)
        : TableDialog(ctx.paths.resolve(sys::readField(ctx.currentStation.rawDataPath)), selection()), ctx_(ctx) {}
    static ChannelSelection selection() {
        ChannelSelection s;
        s.shown[1] = s.shown[3] = true;
        return s;
    }
    core::AppContext& ctx_;
};

const ui::Preview kPreview{113, [] { return std::make_unique<TablePreview>(); }};

}  // namespace

}  // namespace datahandling
