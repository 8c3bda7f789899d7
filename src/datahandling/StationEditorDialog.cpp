#include "datahandling/StationEditorDialog.h"

#include <initializer_list>
#include <memory>

#include "datahandling/StationFormDialog.h"
#include "platform/ui/Preview.h"
#include "resources/Resources.h"

namespace datahandling {
namespace {

constexpr int kChange = 1003;
constexpr int kDelete = 1004;
constexpr int kNew = 1005;

}  // namespace

StationEditorDialog::StationEditorDialog(core::AppContext& ctx) : StationListDialog(155, ctx) {}

void StationEditorDialog::onInit() {
    if (!loadList(DirectoryOpen::CreateIfMissing)) end(2);
}

void StationEditorDialog::onCommand(int id, ui::Notify notify) {
    switch (id) {
        case kStationListBox:
            if (notify == ui::Notify::DoubleTap) change();
            break;
        case kNew: newStation(); break;
        case kChange: change(); break;
        case kDelete: remove(); break;
        case kSortByNumber:
        case kSortByName:
            sortBy(id == kSortByName ? 1 : 0);
            if (list_.empty()) {
                message(res::string(40019));
                finish();  // what was deleted before stays deleted
                return;
            }
            showList(0);
            break;
        case 1: finish(); break;
        default: break;
    }
}

void StationEditorDialog::newStation() {
    // A new station starts from zero: no channels or download time of another one.
    core::StationEntry& e = ctx_.editBuffer;
    e = core::StationEntry{};
    sys::writeField(e.name, u"Neue Station");
    sys::writeField(e.number, u"0000");
    sys::writeField(e.owner, sys::readField(ctx_.settings.dataOwnerCode));
    sys::writeField(e.loggerType, u"RM-7");
    // Nothing reaches the list before the form is confirmed: a cancel leaves nothing.
    if (!runStationForm(ctx_, *this, StationChange::New,
                        [this](const core::StationEntry& s) { return takenByAnother(s, std::nullopt); }))
        return;
    defaultStationPaths(e);
    showList(static_cast<int>(insertStationItem(list_, e, sortKey())));
}

void StationEditorDialog::change() {
    auto line = selectedLine();
    if (!line) {
        message(res::string(40020));
        return;
    }
    ctx_.editBuffer = list_[*line].entry;
    // Owner and number name one station: the look-ups would only ever find the
    // first of two, and both would share their files.
    runStationForm(ctx_, *this, StationChange::Edit,
                   [&](const core::StationEntry& s) { return takenByAnother(s, *line); });
    // The files always follow owner and number, whatever they were before.
    defaultStationPaths(ctx_.editBuffer);
    showList(static_cast<int>(replaceStationItem(list_, *line, ctx_.editBuffer, sortKey())));
}

bool StationEditorDialog::takenByAnother(const core::StationEntry& e, std::optional<std::size_t> line) const {
    for (std::size_t i = 0; i < list_.size(); ++i)
        if (i != line && sameStation(list_[i].entry, e)) return true;
    return false;
}

void StationEditorDialog::remove() {
    auto line = selectedLine();
    if (!line) {
        message(res::string(40020));
        return;
    }
    const core::StationEntry& e = list_[*line].entry;
    sys::LocalText question = res::fillIn(res::string(40024), {sys::readField(e.owner), sys::readField(e.number),
                                                          sys::readField(e.name)});
    // A question that deletes has "Nein" as its default: Enter keeps the station.
    if (message(question, u"Frage", ui::Icon::Question, ui::Buttons::YesNo, 1) != ui::Answer::Yes) return;
    auto next = removeStationItem(list_, *line);
    showList(next ? static_cast<int>(*next) : -1);
}

void StationEditorDialog::finish() {
    saveList(SaveFilter::OnlyComplete);
    end(1);
}

void editStations(core::AppContext& ctx, ui::Dialog& owner) {
    MigrationResult migrated = migrateLegacyDirectory(ctx.paths);
    if (!migrated.ok) {
        owner.message(sys::fromUtf8(migrated.error));
        return;
    }
    StationEditorDialog editor(ctx);
    owner.runModal(editor);
}

}  // namespace datahandling

namespace {
// Preview for the picture of dialog 155: sample stations instead of the directory.
struct StationEditorPreview : datahandling::StationEditorDialog {
    using StationEditorDialog::StationEditorDialog;
    void onInit() override {
        adoptList(datahandling::previewStations(sortKey()));
        select(datahandling::kStationListBox, 1);
    }
};
const ui::Preview kPreview{155, [] {
    static core::AppContext ctx;
    return std::make_unique<StationEditorPreview>(ctx);
}};
}  // namespace
