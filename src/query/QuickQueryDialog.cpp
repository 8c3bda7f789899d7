#include "query/QuickQueryDialog.h"

#include <utility>

#include "core/LoggerModel.h"
#include "datahandling/MeasurandTable.h"
#include "datahandling/StationFormDialog.h"
#include "datahandling/StationListDialog.h"
#include "platform/sys/Paths.h"
#include "platform/sys/TypedNumber.h"
#include "platform/ui/Preview.h"
#include "core/LoginDialog.h"
#include "query/MeasurementReport.h"
#include "query/RemarkDialog.h"
#include "query/StartTimeDialog.h"

namespace query {

using namespace datahandling;

QuickQueryDialog::QuickQueryDialog(core::AppContext& ctx, comm::CommLink& link, const sys::Clock& clock)
    : Dialog(122), ctx_(ctx), clock_(clock), session_(SessionKind::Quick, ctx, link, *this, clock) {}

void QuickQueryDialog::takeUserLogin() {
    const std::uint32_t u = ctx_.settings.currentUser < core::kUserCount ? ctx_.settings.currentUser : 0;
    const core::UserRecord& user = ctx_.settings.users[u];
    sys::writeField(ctx_.currentStation.loggerUser, sys::readField(user.loggerUser));
    sys::writeField(ctx_.currentStation.loggerPassword, sys::readField(user.loggerPassword));
}

void QuickQueryDialog::onInit() {
    manualValues_.fill(0);
    session_.pendingLine.clear();
    session_.pendingFlag = false;
    session_.queryState = 0;
    showInputPanel(false);
    takeUserLogin();
    core::StationEntry& cur = ctx_.currentStation;
    sys::writeField(cur.owner, u"");
    sys::writeField(cur.number, u"");
    const std::uint32_t model = core::currentLoggerModel(ctx_);
    sys::writeField(cur.loggerType, model == 1 ? std::u16string_view(u"GW-8")
                                    : model <= 3 ? core::loggerModelText(model) : std::u16string_view(u"HV-5x"));
    showKeypad(false);
    setLimit(kValue, static_cast<int>(kMaxValueText));
    session_.opened();
    // No directory yet is an empty list: an unknown logger can still be registered.
    stations_ = loadStationList(ctx_.paths, ctx_.settings.stationFlag).value_or(StationList{});
}

void QuickQueryDialog::onCommand(int id, ui::Notify notify) {
    if (id == kStations) {
        if (notify == ui::Notify::Activated && selection(kStations) >= 0) chooseStation(selection(kStations));
        return;
    }
    if (id == comm::kAnswerList) {
        if (notify != ui::Notify::Activated || session_.running() || !openGraph_) return;
        if (auto ch = channelOfLine(itemText(comm::kAnswerList, selection(comm::kAnswerList))))
            openGraph_(ctx_, *this, *ch);
        return;
    }
    if (notify != ui::Notify::Clicked) return;
    for (const Key& k : kKeys) {
        if (k.id != id) continue;
        sys::LocalText t = text(kValue);
        if (t.size() < kMaxValueText) setText(kValue, t + k.text);
        return;
    }
    switch (id) {
        case kStart: session_.start(); break;
        case kKeyClear: setText(kValue, u""); break;
        case kKeyOk: keypadOk(); break;
        case 2: finish(); break;
        default: break;
    }
}

void QuickQueryDialog::onUser(int code, const ui::Payload& payload) {
    if (code == comm::LINK_AUTOSTART) {
        takeUserLogin();
        session_.start();
        return;
    }
    session_.notify(code, payload);
}

void QuickQueryDialog::finish() {
    session_.close();
    end(2);
}

// ---- Session steps ------------------------------------------------------------------------

void QuickQueryDialog::beforeStart() {
    hide(kStations);
    show(comm::kAnswerList);
}

void QuickQueryDialog::showStationList() {
    // The list is read again: the directory is the truth, not what the box showed.
    stations_ = loadStationList(ctx_.paths, ctx_.settings.stationFlag).value_or(StationList{});
    fillStationListBox(*this, kStations, stations_);
    hide(comm::kAnswerList);
    show(kStations);
}

void QuickQueryDialog::loggerSilent() {
    message(u"Logger kann nicht abgefragt werden. Sie k\u00F6nnen die Station aus der Liste ausw\u00E4hlen und "
            u"die Kontroll-Daten eingeben!",
            u"Kontrolldaten");
    showStationList();
    controlChannel_ = 0;
}

void QuickQueryDialog::unknownStation() {
    showStationList();
    const core::StationEntry& e = ctx_.editBuffer;
    const ui::Answer a = message({u"Soll die Station <<" + sys::readField(e.owner) + u" / " + sys::readField(e.number) +
                                      u">> erfasst werden?",
                                  u"Unbekannte Station!", ui::Icon::Stop, ui::Buttons::YesNo});
    if (a != ui::Answer::Yes) return;
    // The form asks again until the station can be registered; cancelled: nothing is.
    const auto known = readStationDirectory(ctx_.paths).value_or(std::vector<core::StationEntry>{});
    if (!runStationForm(ctx_, *this, StationChange::New, [&](const core::StationEntry& s) {
            return findStation(known, sys::readField(s.owner), sys::readField(s.number)).has_value();
        }))
        return;
    core::StationEntry entry = ctx_.editBuffer;
    if (lacksPaths(entry)) defaultStationPaths(entry);
    std::string error;
    if (!storeStation(ctx_.paths, entry, &error)) {
        message(sys::fromUtf8(error));
        return;
    }
    showStationList();
    post(comm::LINK_AUTOSTART);  // a new session, now for a known station
}

bool QuickQueryDialog::askStartTime() {
    StartTimeDialog dlg(session_.requestedMark, session_.markYear, ctx_.currentStation, clock_);
    return runModal(dlg) == 1;
}

void QuickQueryDialog::badPassword() {
    core::LoginDialog login(ctx_.currentStation);
    if (runModal(login) == 1) session_.start();
}

void QuickQueryDialog::valueStored() {
    ++controlChannel_;
    walk();
}

void QuickQueryDialog::sessionEnded() {
    // The station with what the session changed (the download mark) goes back
    // into the directory.
    std::string error;
    if (!storeStation(ctx_.paths, ctx_.currentStation, &error))
        session_.status(u"Stations-Verzeichnis: " + sys::fromUtf8(error));
    const bool walking = std::exchange(walkedDuringDownload_, false);
    if (reloadCurrentStation(ctx_.paths, ctx_.currentStation) != ReloadResult::Found) return;
    if (walking) {
        // The walk begun with the download goes on where the user is; a value
        // typed for the logger while the data came is stored now.
        if (session_.pendingFlag) session_.start();
        return;
    }
    controlChannel_ = 0;
    walk();
}

void QuickQueryDialog::downloadStarted() {
    // Control values can be typed while the data arrive.
    if (reloadCurrentStation(ctx_.paths, ctx_.currentStation) != ReloadResult::Found) return;
    walkedDuringDownload_ = true;
    controlChannel_ = 0;
    walk();
}

// ---- Control measurement ---------------------------------------------------------------------

void QuickQueryDialog::chooseStation(int line) {
    if (line < 0 || static_cast<std::size_t>(line) >= stations_.size()) return;
    core::StationEntry& cur = ctx_.currentStation;
    cur = stations_[static_cast<std::size_t>(line)].entry;
    if (lacksPaths(cur)) defaultStationPaths(cur);
    // Without a logger the values can only go into the report.
    cur.flags = (cur.flags | core::kStationControlToFile) & ~core::kStationControlToLogger;
    clearItems(kStations);
    hide(kStations);
    clearItems(comm::kAnswerList);  // no momentary values of this station
    show(comm::kAnswerList);
    walk(false);
}

void QuickQueryDialog::showKeypad(bool shown) {
    for (const Key& k : kKeys) show(k.id, shown);
    for (int id : {kKeyOk, kKeyClear, kValue, kPrompt, kUnit}) show(id, shown);
    show(kStart, !shown);
}

void QuickQueryDialog::walk(bool remarkStep) {
    const core::StationEntry& cur = ctx_.currentStation;
    const WalkStep step = walkFrom(cur, controlChannel_);
    controlChannel_ = step.channel;
    if (step.kind == WalkStep::Ask) {
        const core::ChannelInfo& c = cur.channels[step.channel];
        setText(kUnit, isDipChannel(c) ? std::u16string_view(u"m") : measurandUnit(c.measurand));
        setText(kPrompt, channelPrompt(c, step.channel));
        setText(kValue, u"");
        showKeypad(true);
        setFocus(kValue);
        remarksAsked_ = false;
        return;
    }
    showKeypad(false);
    if (step.kind == WalkStep::Remark && remarkStep && !remarksAsked_) remark();
}

void QuickQueryDialog::keypadOk() {
    const sys::LocalText typed = text(kValue);
    if (typed.empty()) {
        message(u"Sie m\u00FCssen den gemessenen Wert im Feld unten links eingeben!");
        return;
    }
    const std::optional<float> parsed = parseControlValue(typed);
    if (!parsed) {
        message(std::u16string(sys::kNotANumberText));
        return;
    }
    remarksAsked_ = false;
    const int ch = controlChannel_;
    const core::ChannelInfo& c = ctx_.currentStation.channels[ch];
    const float value = *parsed;
    manualValues_[static_cast<std::size_t>(ch)] = value;
    if (isDipChannel(c)) {
        setText(kDip, dipText(c.referenceLevel, value));
        setText(kResult, resultText(ch, controlResult(c, value)));
    }
    setText(kValue, u"");
    setText(kUnit, u"");
    if (ctx_.currentStation.flags & core::kStationControlToLogger) {
        const std::uint32_t u = ctx_.settings.currentUser < core::kUserCount ? ctx_.settings.currentUser : 0;
        session_.pendingLine = handLine(c, value, clock_.localTime(), sys::readField(ctx_.settings.users[u].visum));
        session_.pendingFlag = true;
        showKeypad(false);
        session_.start();  // a session of its own stores the line
        return;
    }
    ++controlChannel_;
    walk();
}

void QuickQueryDialog::remark() {
    remarksAsked_ = true;
    RemarkDialog dlg;
    if (runModal(dlg) != 1) return;
    const core::StationEntry& cur = ctx_.currentStation;
    if (cur.flags & core::kStationControlToFile) {
        MeasurementReport r;
        r.station = &cur;
        r.manualValues = &manualValues_;
        for (int i = 0; i < itemCount(comm::kAnswerList); ++i) r.answers.push_back(itemText(comm::kAnswerList, i));
        r.remark = dlg.remark();
        r.writtenAt = clock_.localTime();
        if (!appendReport(ctx_.paths, r))
            session_.status(u"Datei " + sys::fromFsPath(reportPath(ctx_.paths, cur)) +
                            u" kann nicht geschrieben werden!");
    }
    if ((cur.flags & core::kStationControlToLogger) && !dlg.remark().empty()) {
        const std::uint32_t u = ctx_.settings.currentUser < core::kUserCount ? ctx_.settings.currentUser : 0;
        session_.pendingLine = textLine(dlg.remark(), clock_.localTime(), sys::readField(ctx_.settings.users[u].visum));
        session_.pendingFlag = true;
        session_.start();
    }
}

// ---- Preview for `stavrix --render 122`: asking for a dip value after the momentary values.
namespace {

class QuickQueryPreview : public ui::Dialog {
public:
    QuickQueryPreview() : Dialog(122) {}
    void onInit() override {
        for (auto line : kSampleMomentaryValues) addItem(comm::kAnswerList, line);
        setText(comm::kLineDisplay, u"Fertig!!");
        for (const auto& k : QuickQueryDialog::kKeys) show(k.id);
        for (int id : {QuickQueryDialog::kValue, QuickQueryDialog::kPrompt, QuickQueryDialog::kUnit,
                       QuickQueryDialog::kKeyOk, QuickQueryDialog::kKeyClear})
            show(id);
        hide(QuickQueryDialog::kStart);
        setText(QuickQueryDialog::kPrompt, u"K1:Pegel Abstich OK");
        setText(QuickQueryDialog::kValue, u"1.25");
        setText(QuickQueryDialog::kUnit, u"m");
        setText(QuickQueryDialog::kResult, u"K1:511.050 m\u00FCM");
        setText(QuickQueryDialog::kDip, u"512.300-1.250m");
    }
};

const ui::Preview kPreview{122, [] { return std::make_unique<QuickQueryPreview>(); }};

}  // namespace

}  // namespace query
