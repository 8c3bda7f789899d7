#include "query/StationDataDialog.h"

#include <memory>

#include "datahandling/StatisticsDialog.h"
#include "platform/sys/Paths.h"
#include "platform/ui/Preview.h"
#include "query/MinuteMark.h"
#include "query/MomentaryValues.h"
#include "query/StartTimeDialog.h"
#include "resources/Resources.h"

namespace query {

namespace {
constexpr std::u16string_view kQueryKinds[] = {u"Momentan", u"Info", u"Statistik", u"Periodisch"};
}

std::optional<int> channelOfLine(std::u16string_view line) {
    if (line.empty() || line[0] != u'K') return std::nullopt;
    int n = 0;
    std::size_t i = 1;
    for (; i < line.size() && line[i] >= u'0' && line[i] <= u'9' && n < 1000; ++i) n = n * 10 + (line[i] - u'0');
    if (i == 1 || n < 1 || n > core::kChannelCount) return std::nullopt;
    return n - 1;
}

StationDataDialog::StationDataDialog(core::AppContext& ctx, comm::CommLink& link, const sys::Clock& clock)
    : Dialog(108), ctx_(ctx), clock_(clock), session_(SessionKind::StationData, ctx, link, *this, clock) {}

void StationDataDialog::onInit() {
    const auto& s = ctx_.currentStation;
    setText(kTitle, sys::readField(s.owner) + u" " + sys::readField(s.number) + u" " + sys::readField(s.name));
    showMomentaryFile();
    const sys::LocalText last = sys::readField(s.lastDownloadText);
    setText(kLastQuery, last.size() < 2 ? sys::LocalText(u"keine") : last);
    for (auto kind : kQueryKinds) addItem(kQueryKind, kind);
    select(kQueryKind, 0);
    session_.queryState = 0;
    session_.opened();
}

void StationDataDialog::showMomentaryFile() {
    clearItems(comm::kAnswerList);
    auto lines = readMomentaryFile(ctx_.paths.resolve(sys::readField(ctx_.currentStation.momentaryPath)));
    if (!lines) return;
    for (const auto& line : *lines) addItem(comm::kAnswerList, line);
    if (lines->size() >= 2) sys::writeField(ctx_.currentStation.lastDownloadText, (*lines)[1]);
}

void StationDataDialog::showAnswerFile(std::uint32_t queryState) {
    auto lines = readMomentaryFile(ctx_.paths.resolve(gw8StoredPath(ctx_.currentStation, queryState)));
    if (!lines) return;  // none stored yet: the list stays empty
    for (const auto& line : *lines) addItem(comm::kAnswerList, line);
}

void StationDataDialog::queryKindChosen() {
    clearItems(comm::kAnswerList);
    session_.queryState = static_cast<std::uint32_t>(std::max(0, selection(kQueryKind)));
    panelView_ = false;
    showListView();
    switch (session_.queryState) {
        case kQueryMomentary: showMomentaryFile(); break;
        case kQueryInfo: showAnswerFile(kQueryInfo); break;
        case kQueryStatistics: showStatistics(); break;
        case kQueryPeriodic: {
            showAnswerFile(kQueryPeriodic);
            // The panel starts with the last values kept.
            const int n = itemCount(comm::kAnswerList);
            if (n > 0) showInPanel(itemText(comm::kAnswerList, n - 1));
            showPanelView();
            break;
        }
        default: break;
    }
}

void StationDataDialog::showStatistics() {
    const std::filesystem::path file = ctx_.paths.resolve(gw8StoredPath(ctx_.currentStation, kQueryStatistics));
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {  // no empty viewer: the query comes first
        setText(comm::kLineDisplay, u"Noch keine Statistik gespeichert: bitte abfragen.");
        return;
    }
    datahandling::StatisticsDialog stats(ctx_.currentStation, file);
    runModal(stats);
}

void StationDataDialog::finished(Outcome outcome) {
    // The logger's new statistics at once, not only when "Statistik" is chosen again.
    if (outcome == Outcome::Done && session_.queryState == kQueryStatistics) showStatistics();
}

void StationDataDialog::showListView() {
    show(comm::kAnswerList);
    for (int g = 0; g < kPanelGroups; ++g) {
        hide(kPanelName + g);
        hide(kPanelValue + g);
    }
    show(kListSwitch, session_.queryState == kQueryPeriodic);
}

void StationDataDialog::showPanelView() {
    hide(comm::kAnswerList);
    for (int g = 0; g < kPanelGroups; ++g) {
        show(kPanelName + g, g < panelGroupsShown_);
        show(kPanelValue + g, g < panelGroupsShown_);
    }
    show(kListSwitch);
}

void StationDataDialog::showInPanel(std::u16string_view line) {
    const auto groups = panelGroups(line);
    panelGroupsShown_ = 0;
    for (int g = 0; g < kPanelGroups; ++g) {
        const PanelGroup& p = groups[static_cast<std::size_t>(g)];
        setText(kPanelName + g, p.name);
        setText(kPanelValue + g, p.value);
        if (p.shown) panelGroupsShown_ = g + 1;
    }
    if (session_.queryState == kQueryPeriodic && !panelView_) showPanelView();
}

void StationDataDialog::periodicLine(std::u16string_view line) {
    const int n = itemCount(comm::kAnswerList);
    if (n > kPeriodicLinesShown) setTopIndex(comm::kAnswerList, n - kPeriodicLinesShown);
    showInPanel(line);
}

void StationDataDialog::savePeriodic(const std::filesystem::path& file) {
    const sys::SystemTime t = clock_.localTime();
    ui::FileRequest r;
    r.save = true;
    r.title = u"File speichern";
    r.filters = {{u"TEXT Files (*.svp)", u"*.svp"}, {u"All Files (*.*)", u"*.*"}};
    r.defaultExt = u"svp";
    r.initialFolder = sys::fromFsPath(file.parent_path());
    r.initialName = periodicSaveName(ctx_.currentStation, static_cast<std::uint32_t>(minuteOfYear(
                                                              {t.year, t.month, t.day, t.hour, t.minute})));
    r.maxLength = 255;
    const auto chosen = saveFile(std::move(r));
    if (!chosen) return;
    std::string error;
    if (!savePeriodicCopy(file, sys::toFsPath(*chosen), &error)) message(res::string(40019) + u"\r" + sys::fromUtf8(error));
}

void StationDataDialog::onCommand(int id, ui::Notify notify) {
    switch (id) {
        case kStart:
            if (notify != ui::Notify::Clicked || session_.running()) return;
            session_.queryState = static_cast<std::uint32_t>(std::max(0, selection(kQueryKind)));
            session_.start();
            break;
        case kQueryKind:
            if (notify != ui::Notify::SelChange) return;
            // The running query keeps its kind and its view.
            if (session_.running()) select(kQueryKind, static_cast<int>(session_.queryState));
            else queryKindChosen();
            break;
        case kListSwitch:
            if (notify != ui::Notify::Clicked) return;
            panelView_ = !panelView_;
            if (panelView_) showListView();
            else showPanelView();
            break;
        case comm::kAnswerList: {
            if (session_.running()) return;
            const sys::LocalText line = itemText(comm::kAnswerList, selection(comm::kAnswerList));
            const auto ch = channelOfLine(line);
            // A channel's line opens its graph on a tap or Enter only, so the
            // arrow keys move through the list; a periodic line shows in the panel.
            if (notify == ui::Notify::Activated && ch) {
                if (openGraph_) openGraph_(ctx_, *this, *ch);
            } else if (notify == ui::Notify::SelChange && !ch && session_.queryState == kQueryPeriodic) {
                panelView_ = false;
                showInPanel(line);
                showPanelView();
                setText(comm::kLineDisplay, line);
            }
            break;
        }
        case kGraph:
            // The channel last looked at, or last picked from the answer list.
            if (notify == ui::Notify::Clicked && !session_.running() && openGraph_)
                openGraph_(ctx_, *this, ctx_.graphChannel);
            break;
        case kClose:
            if (notify == ui::Notify::Clicked) finish();
            break;
        default: break;
    }
}

bool StationDataDialog::askStartTime() {
    StartTimeDialog dlg(session_.requestedMark, session_.markYear, ctx_.currentStation, clock_);
    return runModal(dlg) == 1;
}

void StationDataDialog::finish() {
    session_.close();
    end(1);
}

// ---- Preview for `stavrix --render 108`: after a momentary query.
const char16_t* const kSampleMomentaryValues[6] = {
    u"Station 0815/4711 Musterbach", u"12.03.2024 10:15",          u"K1: Pegel 511.04 m\u00FCM",
    u"K2: Wassertemperatur 8.4 \u00B0C", u"K3: Niederschlag 0.0 mm", u"K4: Batterie 12.61 V",
};

namespace {

// The station and the query kind chosen, as after a query.
void previewHead(ui::Dialog& d, std::u16string_view title, std::uint32_t queryState) {
    d.setText(StationDataDialog::kTitle, title);
    d.setText(StationDataDialog::kLastQuery, u"Jetzt!");
    for (auto kind : kQueryKinds) d.addItem(StationDataDialog::kQueryKind, kind);
    d.select(StationDataDialog::kQueryKind, static_cast<int>(queryState));
}

class StationDataPreview : public ui::Dialog {
public:
    StationDataPreview() : Dialog(108) {}
    void onInit() override {
        previewHead(*this, u"0815 4711 Musterbach", kQueryMomentary);
        for (auto line : kSampleMomentaryValues) addItem(comm::kAnswerList, line);
        setText(comm::kLineDisplay, u"Fertig!!");
    }
};

const ui::Preview kPreview{108, [] { return std::make_unique<StationDataPreview>(); }};

// `stavrix --render 1108`: the same dialog during a periodic query, in the value
// panel view with all six groups.
class PeriodicPreview : public ui::Dialog {
public:
    PeriodicPreview() : Dialog(108) {}
    void onInit() override {
        previewHead(*this, u"0815 4711 Grundwasser Nord", kQueryPeriodic);
        const std::u16string_view line = u"PM\t10:15:05\t1\tx\t12.34\t3\tx\t9.5\t6\tx\t452\t5\tx\t7.21\t4\tx\t9.87\t23\tx\t12.6";
        addItem(comm::kAnswerList, line);
        hide(comm::kAnswerList);
        const auto groups = panelGroups(line);
        for (int g = 0; g < kPanelGroups; ++g) {
            setText(StationDataDialog::kPanelName + g, groups[static_cast<std::size_t>(g)].name);
            setText(StationDataDialog::kPanelValue + g, groups[static_cast<std::size_t>(g)].value);
            show(StationDataDialog::kPanelName + g, groups[static_cast<std::size_t>(g)].shown);
            show(StationDataDialog::kPanelValue + g, groups[static_cast<std::size_t>(g)].shown);
        }
        show(StationDataDialog::kListSwitch);
        setText(comm::kLineDisplay, line);
    }
};

const ui::Preview kPeriodicPreview{1108, [] { return std::make_unique<PeriodicPreview>(); }};

}  // namespace

}  // namespace query
