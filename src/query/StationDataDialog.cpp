#include "query/StationDataDialog.h"

#include <memory>

#include "platform/ui/Preview.h"
#include "query/MomentaryValues.h"
#include "query/StartTimeDialog.h"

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

void StationDataDialog::onCommand(int id, ui::Notify notify) {
    switch (id) {
        case kStart:
            if (notify != ui::Notify::Clicked || session_.running()) return;
            session_.queryState = static_cast<std::uint32_t>(std::max(0, selection(kQueryKind)));
            session_.start();
            break;
        case kQueryKind:
            if (notify != ui::Notify::SelChange) return;
            clearItems(comm::kAnswerList);
            session_.queryState = static_cast<std::uint32_t>(std::max(0, selection(kQueryKind)));
            // The stored answers of the GW-8 requests are shown by their own views.
            if (session_.queryState == 0) showMomentaryFile();
            break;
        case comm::kAnswerList:
            if (notify != ui::Notify::Activated || session_.running() || !openGraph_) return;
            if (auto ch = channelOfLine(itemText(comm::kAnswerList, selection(comm::kAnswerList))))
                openGraph_(ctx_, *this, *ch);
            break;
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

class StationDataPreview : public ui::Dialog {
public:
    StationDataPreview() : Dialog(108) {}
    void onInit() override {
        setText(StationDataDialog::kTitle, u"0815 4711 Musterbach");
        setText(StationDataDialog::kLastQuery, u"Jetzt!");
        for (auto kind : kQueryKinds) addItem(StationDataDialog::kQueryKind, kind);
        select(StationDataDialog::kQueryKind, 0);
        for (auto line : kSampleMomentaryValues) addItem(comm::kAnswerList, line);
        setText(comm::kLineDisplay, u"Fertig!!");
    }
};

const ui::Preview kPreview{108, [] { return std::make_unique<StationDataPreview>(); }};

}  // namespace

}  // namespace query
