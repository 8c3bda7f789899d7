#include "params/ui/ParameterWorkbench.h"

#include <string>

#include "params/protocol/RecordCodec.h"
#include "params/protocol/WireFormat.h"
#include "params/ui/EditorPreview.h"
#include "params/ui/EditorTable.h"
#include "params/ui/ParamFile.h"
#include "platform/sys/LocalText.h"

namespace params {
namespace {

constexpr WorkbenchGroup kRm7Groups[] = {
    {0, 1, {}},
    {1, 1, {}},
    {2, 11, u"Keine Berechnungen parametriert"},
    {3, 2, {}},
    {4, 3, u"Keine Passw\u00F6rter parametriert"},
    {5, 4, u"Keine Messkan\u00E4le parametriert"},
    {7, 6, u"Keine Grenzwerte parametriert"},
    {8, 7, u"Keine Alarmkan\u00E4le parametriert"},
    {9, 8, u"Keine Ereigniseing\u00E4nge parametriert"},
    {10, 9, u"Keine Timer parametriert"},
    {11, 10, {}},
    {12, 0, {}},
};

// GW-5x and HV-5x: code 10 is the modem time window.
constexpr WorkbenchGroup kGw5Groups[] = {
    {0, 1, {}},
    {1, 1, {}},
    {3, 2, {}},
    {4, 3, u"Keine Passw\u00F6rter parametriert"},
    {5, 4, u"Keine Messkan\u00E4le parametriert"},
    {7, 6, u"Keine Grenzwerte parametriert"},
    {8, 7, u"Keine Alarmkan\u00E4le parametriert"},
    {10, 9, u"Keine Zeitfenster parametriert"},
    {12, 0, {}},
};

constexpr WorkbenchGroup kGw8Groups[] = {
    {0, 1, {}},
    {1, 1, {}},
    {4, 3, u"Keine Passw\u00F6rter parametriert"},
    {5, 4, u"Keine Messkan\u00E4le parametriert"},
    {12, 0, {}},
};

constexpr WorkbenchRow kRows[] = {
    {Model::HV5x, 168, u"HV-5x Parameter", 0, true, true, false, false, kGw5Groups},
    {Model::GW8, 114, u"GW-8 Parameter", 1, false, false, true, false, kGw8Groups},
    {Model::GW5x, 168, u"GW-5x Parameter", 0, true, false, false, false, kGw5Groups},
    {Model::RM7, 144, u"RM-7 Parameter", 0, true, true, false, true, kRm7Groups},
};

constexpr std::uint32_t kAllGroups = 0, kLoggerGroup = 1, kConnectionGroup = 3, kDateTimeGroup = 12;

}  // namespace

const WorkbenchGroup* WorkbenchRow::group(std::uint32_t code) const {
    for (const WorkbenchGroup& g : groups)
        if (g.code == code) return &g;
    return nullptr;
}

const WorkbenchRow& workbenchRow(Model model) {
    return kRows[static_cast<std::size_t>(model) % std::size(kRows)];
}

ParameterWorkbench::ParameterWorkbench(core::AppContext& ctx, comm::CommLink* link, ModelParams& params,
                                       const sys::Clock& clock)
    : Dialog(workbenchRow(params.model()).resourceId),
      ctx_(ctx),
      link_(link),
      params_(params),
      row_(workbenchRow(params.model())),
      clock_(clock) {
    if (link_) {
        session_ = std::make_unique<ParamSession>(params_, state_, ctx_, *link_, host_, clock_);
        // The workbench talks to the logger on the cable: a station picked
        // earlier elsewhere never makes it dial.
        session_->setCableOnly(true);
    }
}

ParameterWorkbench::~ParameterWorkbench() = default;

void ParameterWorkbench::onInit() {
    setCaption(row_.caption);
    state_ = ParamSessionState{};  // phase 0, "alle Gruppen", scope 3, nothing requested
    setCheck(kRadioBase + kAllGroups, true);
    if (link_) {
        loadDefaultParamFile(ctx_.paths, params_);  // zero when there is none
        link_->ownerWindow = window();
        link_->linkState = comm::Idle;
        // A port that cannot be opened is told by the link; files and editing work all the same.
        const sys::LocalText port = core::parameterPortName(ctx_, static_cast<std::uint32_t>(params_.model()));
        link_->openPort(port, row_.lineMode);
        setText(kStatus, u"Kabel an " + port);
    }
    params_.formStationIdText();
    foreignSet_ = holdsOtherModelsSet();
    showStation();
    setCheck(kCurrent, ui::Check::Indeterminate);
}

bool ParameterWorkbench::holdsOtherModelsSet() const {
    if (params_.model() == Model::GW8) return false;  // a file of its own
    // The version text names the logger type the set was read from.
    const std::u16string version = sys::readField(params_.block().versionText);
    if (version.empty()) return false;
    switch (params_.model()) {
        case Model::RM7: return version[0] != u'V' || version.starts_with(u"VGW5") || version.starts_with(u"VHV5");
        case Model::GW5x: return !version.starts_with(u"VGW5");
        case Model::HV5x: return !version.starts_with(u"VHV5");
        case Model::GW8: break;
    }
    return false;
}

void ParameterWorkbench::showCurrent() {
    // "Aktuell" is checked by a completed transfer; it cannot stand while a
    // change made here has not been sent, nor for a set of another logger type.
    if (check(kCurrent) == ui::Check::Checked && (!unsentGroups_.empty() || foreignSet_))
        setCheck(kCurrent, ui::Check::Indeterminate);
}

void ParameterWorkbench::showStation() {
    if (!params_.ownerCode().empty()) setText(kTitle, u"Station " + params_.ownerCode() + u" / " + params_.stationNumber());
    setText(kStationName, params_.stationName());
    if (foreignSet_)
        setText(kStatus, u"Parametersatz eines anderen Loggertyps (" + sys::readField(params_.block().versionText) + u")");
    if (params_.model() != Model::GW8) {
        const LoggerParams& b = params_.block();
        setText(kVersion, sys::readField(b.versionText));
        if (row_.serialLines) {
            setText(kSerial, u"SN:" + formatU32(b.serialNumber) + u" / " + sys::readField(b.hardwareText));
            setText(kCalibration, u"Kal. " + sys::readField(b.calibrationText));
        }
    } else {
        setText(kVersion, state_.versionText);
    }
}

void ParameterWorkbench::onCommand(int id, ui::Notify notify) {
    if (notify != ui::Notify::Clicked) return;
    const bool busy = state_.transferring() || (session_ && session_->busy());
    if (id == kQuit && busy) {
        // "Quit", Esc and the close box always work: the transfer is ended on the user's word.
        if (message(u"\u00DCbertragung abbrechen?", {}, ui::Icon::Question, ui::Buttons::YesNo, 1) != ui::Answer::Yes)
            return;
        if (session_) session_->abort(*this);
        if (!row_.quitEndsTransfer) return quit();
    }
    if (id == kQuit && busy && row_.quitEndsTransfer) {
        // GW-8: the transfer is left, the default file stays as it was.
        if (link_ && link_->isOpen() && link_->linkState != comm::Idle)
            link_->sendText(std::string_view("logoff\r"));
        state_.readRequest = state_.writeRequest = 0;
        state_.connectPhase = 0;
        closeLink();
        end(1);
        return;
    }
    if (busy) {
        // Nothing while a transfer runs; a radio button keeps showing the group in force.
        if (id >= kRadioBase && id <= kRadioBase + static_cast<int>(kDateTimeGroup) && has(kRadioBase + state_.selectedGroup))
            setCheck(kRadioBase + static_cast<int>(state_.selectedGroup), true);
        return;
    }
    if (id >= kRadioBase && id <= kRadioBase + static_cast<int>(kDateTimeGroup)) return selectGroup(static_cast<std::uint32_t>(id - kRadioBase));
    switch (id) {
        case kLoggerRead: transfer(false); return;
        case kLoggerWrite: transfer(true); return;
        case kEdit: edit(); return;
        case kFileRead:
            if (loadParamFile(*this, ctx_.paths, params_)) {
                foreignSet_ = holdsOtherModelsSet();
                showStation();
                setCheck(kCurrent, ui::Check::Indeterminate);
            }
            return;
        case kFileWrite: saveParamFile(*this, ctx_.paths, params_); return;
        case kFileCompare: compareCommand(); return;
        case kQuit: quit(); return;
        default: return;
    }
}

void ParameterWorkbench::selectGroup(std::uint32_t code) {
    if (!row_.group(code)) return;
    state_.selectedGroup = code;
    state_.transferScope = code == kAllGroups ? 3 : 2;
}

bool ParameterWorkbench::emptyGroup(const WorkbenchGroup& g) {
    if (g.emptyMessage.empty()) return false;
    const RecordSpec* spec = params_.table().record(static_cast<Kind>(g.request));
    if (spec && recordsInUse(params_.bytes(), *spec) > 0) return false;
    message(std::u16string(g.emptyMessage), u"Info");
    return true;
}

void ParameterWorkbench::transfer(bool write) {
    const WorkbenchGroup* g = row_.group(state_.selectedGroup);
    if (!g || g->request == 0) return;  // "Datum + Zeit": its editor reads and sets the clock
    if (emptyGroup(*g)) return;
    if (!session_) return;
    if (write && g->code == kAllGroups) {
        const ui::Answer a = message(u"Alle Parameter im Logger \u00FCberschreiben?\r\n"
                                     u"(Nein: zuerst die Unterschiede zum Logger zeigen)",
                                     u"Logger schreiben", ui::Icon::Question, ui::Buttons::YesNoCancel);
        if (a == ui::Answer::Cancel) return;
        if (a == ui::Answer::No) return readForComparison(true);
    }
    setCheck(kCurrent, ui::Check::Unchecked);
    state_.recordIndex = 0;
    state_.readRequest = write ? 0 : g->request;
    state_.writeRequest = write ? g->request : 0;
    state_.transferScope = g->code == kAllGroups ? 3 : 2;
    session_->start(*this);
}

void ParameterWorkbench::edit() {
    const WorkbenchGroup* g = row_.group(state_.selectedGroup);
    if (!g) return;
    if (g->code == kAllGroups) {  // no editor shows all groups at once
        message(u"Bitte zuerst eine Gruppe w\u00E4hlen, deren Parameter bearbeitet werden sollen.", u"Info",
                ui::Icon::Info);
        return;
    }
    if (emptyGroup(*g)) return;
    const EditorFactory factory = editorFor(g->code, params_.model());
    if (!factory) {
        message(u"Dieser Editor ist noch nicht verf\u00FCgbar.", u"Info", ui::Icon::Info);
        return;
    }
    const std::uint32_t scope = state_.transferScope;
    if (g->code == kConnectionGroup) {
        state_.recordIndex = 0;
        if (row_.connectionScopeOne) state_.transferScope = 1;
    } else if (g->code != kLoggerGroup && g->code != kDateTimeGroup) {
        state_.recordIndex = 0;
        state_.transferScope = 1;
    }
    std::unique_ptr<RecordEditor> editor = factory(params_, state_, session_.get());
    runModal(*editor);
    if (editor->hasUnsentChanges()) {
        unsentGroups_.insert(g->code);
        setCheck(kCurrent, ui::Check::Indeterminate);
    }
    // The editors transfer single records; the workbench goes on with its group.
    state_.transferScope = g->code == kLoggerGroup || g->code == kDateTimeGroup ? scope : 2;
    if (g->code == kConnectionGroup && !row_.connectionScopeOne) state_.transferScope = scope;
    showStation();
}

void ParameterWorkbench::onUser(int code, const ui::Payload& payload) {
    if (!session_) return;
    if (link_->linkState == comm::ParamAnswer) setCursor(ui::Cursor::Wait);
    session_->notify(*this, code, payload);
    if (!state_.transferring() && !session_->busy()) {
        setCursor(ui::Cursor::Arrow);
        // "Fertig!" only after success; a failure shows its reason.
        const bool done = session_->outcome() == ParamOutcome::Done;
        if (row_.doneText && done) setText(kProgress, u"Fertig!");
        else if (!session_->failure().empty()) setText(kProgress, session_->failure().substr(0, session_->failure().find(u'\r')));
        if (done && check(kCurrent) == ui::Check::Checked) {
            // The group (or the whole set) now is what the logger holds.
            if (state_.selectedGroup == kAllGroups) {
                unsentGroups_.clear();
                foreignSet_ = false;
            } else {
                unsentGroups_.erase(state_.selectedGroup);
            }
        }
        showCurrent();
    }
    afterSession();
}

void ParameterWorkbench::onTimer(int id) {
    if (session_) session_->timer(*this, id);
    afterSession();
}

void ParameterWorkbench::compareCommand() {
    const ui::Answer a = message(u"Den angezeigten Satz mit dem des Loggers vergleichen?\r\n(Nein: mit einer Parameterdatei)",
                                 u"Vergleichen", ui::Icon::Question, ui::Buttons::YesNoCancel);
    if (a == ui::Answer::No) compareWithFile(*this, ctx_.paths, params_);
    if (a == ui::Answer::Yes) readForComparison(false);
}

void ParameterWorkbench::readForComparison(bool offerSend) {
    if (!session_) return;
    comparison_.begin(params_, offerSend);
    startWholeSet(false);
}

void ParameterWorkbench::startWholeSet(bool write) {
    setCheck(kCurrent, ui::Check::Unchecked);
    state_.recordIndex = 0;
    state_.readRequest = write ? 0 : 1;
    state_.writeRequest = write ? 1 : 0;
    state_.transferScope = 3;
    session_->start(*this);
}

// A comparison's read has ended: the shown set back, the differences shown,
// and the whole set sent when the user chose so.
void ParameterWorkbench::afterSession() {
    if (!comparison_.running() || session_->outcome() == ParamOutcome::None) return;
    if (session_->outcome() != ParamOutcome::Done) {  // the session said why
        comparison_.cancel(params_);
        showStation();
        setCheck(kCurrent, ui::Check::Indeterminate);
        return;
    }
    const bool offerSend = comparison_.offerSend();
    std::vector<SetDifference> differences = comparison_.finish(params_);
    showStation();
    setCheck(kCurrent, differences.empty() ? ui::Check::Checked : ui::Check::Indeterminate);
    if (!showLoggerDifferences(*this, std::move(differences), offerSend)) return;
    startWholeSet(true);
}

void ParameterWorkbench::quit() {
    if (!unsentGroups_.empty() &&
        message(u"\u00C4nderungen wurden nicht zum Logger gesendet. Trotzdem beenden?", u"Quit", ui::Icon::Question,
                ui::Buttons::YesNo) != ui::Answer::Yes)
        return;
    if (session_) session_->logoff(*this);
    state_.connectPhase = 0;
    if (link_) {
        std::u16string error;
        if (!saveDefaultParamFile(ctx_.paths, params_, &error) &&
            message(error + u"\r\nTrotzdem beenden?", {}, ui::Icon::Stop, ui::Buttons::YesNo) != ui::Answer::Yes)
            return;
    }
    closeLink();
    end(1);
}

void ParameterWorkbench::closeLink() {
    if (!link_) return;
    link_->linkState = comm::Idle;
    link_->closePort();
}

void runWorkbench(core::AppContext& ctx, ui::Dialog& owner, Model model) {
    ParameterWorkbench workbench(ctx, ctx.link, modelParams(model));
    owner.runModal(workbench);
}

}  // namespace params

// ---- Previews for `stavrix --render 144|168|114 [--model NAME]`: no logger,
// the sample block.
namespace {
std::unique_ptr<ui::Dialog> previewWorkbench(params::Model model) {
    static core::AppContext ctx{};
    return std::make_unique<params::ParameterWorkbench>(ctx, nullptr, params::previewParams(model));
}
const ui::Preview kRm7{144, [] { return previewWorkbench(params::Model::RM7); }};
const ui::Preview kGw5{168, [] {
    const params::Model m = params::previewModel(params::Model::GW5x);
    return previewWorkbench(m == params::Model::HV5x ? m : params::Model::GW5x);
}};
const ui::Preview kGw8{114, [] { return previewWorkbench(params::Model::GW8); }};
}  // namespace
