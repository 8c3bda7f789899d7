#include "params/ui/ConnectionEditor.h"

#include <utility>

#include "params/ui/EditorSamples.h"
#include "platform/sys/LocalText.h"

namespace params {
namespace {

using V = ConnectionEditor;

constexpr std::u16string_view kBaudRates[] = {u"1200", u"2400", u"4800", u"9600", u"19200", u"38400", u"57600"};
constexpr std::u16string_view kDataKinds[] = {u"Mittew.", u"Dat+Mittel", u"Mom."};

#define CONNECTION_COMMON                                                                           \
    choiceField(V::kPcBaud, offsetof(ConnectionRecord, pcBaud)),                                   \
    choiceField(V::kModemBaud, offsetof(ConnectionRecord, modemBaud)),                             \
    unsignedField(V::kConnectTime, offsetof(ConnectionRecord, connectTime), u"Zeit f\u00FCr Verb.aufbau"), \
    unsignedField(V::kRedialCount, offsetof(ConnectionRecord, redialCount), u"Wahlwiederholung"),  \
    unsignedField(V::kRedialDelay, offsetof(ConnectionRecord, redialDelay), u"nach (min)")

constexpr EditorField kRm7Fields[] = {
    CONNECTION_COMMON,
    choiceField(V::kBaud3, offsetof(ConnectionRecord, baud3)),
    choiceField(V::kBaud4, offsetof(ConnectionRecord, baud4)),
    choiceField(V::kDataKind1, offsetof(ConnectionRecord, dataKind1)),
    choiceField(V::kDataKind2, offsetof(ConnectionRecord, dataKind2)),
};
constexpr EditorField kGw5Fields[] = {
    CONNECTION_COMMON,
    choiceField(V::kBaud3, offsetof(ConnectionRecord, baud3)),
    choiceField(V::kBaud4, offsetof(ConnectionRecord, baud4)),
};
constexpr EditorField kHv5Fields[] = {CONNECTION_COMMON};
#undef CONNECTION_COMMON

std::span<const EditorField> fieldsOf(Model m) {
    if (m == Model::RM7) return kRm7Fields;
    if (m == Model::GW5x) return kGw5Fields;
    return kHv5Fields;
}

}  // namespace

ConnectionEditor::ConnectionEditor(ModelParams& params, ParamSessionState& state, ParamSession* session,
                                   const core::AppPaths* paths)
    : RecordEditor(kConnectionEditorId, EditorSpec{Kind::Connection, {}, fieldsOf(params.model())}, params, state,
                   session) {
    if (paths) paths_ = *paths;
    else if (session) paths_ = session->context().paths;
}

ConnectionEditor::ConnectionEditor(ModelParams& params, ParamSessionState& state, ParamSession* session,
                                   std::vector<Profile> modems, std::vector<Profile> centres)
    : RecordEditor(kConnectionEditorId, EditorSpec{Kind::Connection, {}, fieldsOf(params.model())}, params, state,
                   session),
      listsGiven_(true),
      modems_(std::move(modems)),
      centres_(std::move(centres)) {}

void ConnectionEditor::fillLists() {
    const Model m = params_.model();
    for (int id : {kPcBaud, kModemBaud, kBaud3, kBaud4})
        for (std::u16string_view b : kBaudRates) addItem(id, b);
    for (int id : {kDataKind1, kDataKind2})
        for (std::u16string_view k : kDataKinds) addItem(id, k);
    if (paths_ && !listsGiven_) {
        modems_ = readProfiles(paths_->modemProfileFolder);
        centres_ = readProfiles(paths_->centreProfileFolder);
    }
    if (m != Model::RM7) {
        for (int id : {kPager, kPagerLabel, kDataKind1, kDataKind2, kDataKindLabel}) hide(id);
    }
    if (m == Model::HV5x) {
        for (int id : {kModem, kPc, kGsm, kBaud3, kBaud4, kBaudLabel}) hide(id);
    }
}

int ConnectionEditor::fillProfileList(int id, const std::vector<Profile>& profiles, std::optional<std::size_t> match,
                                      std::u16string_view held) {
    clearItems(id);
    for (const Profile& p : profiles) addItem(id, p.name());
    if (match) return static_cast<int>(*match);
    if (held.empty()) return -1;
    // What the logger holds and no profile has: an entry of its own, which
    // keeps the record's lines when it stays chosen.
    addItem(id, std::u16string(held) + std::u16string(kFromLoggerMark));
    return static_cast<int>(profiles.size());
}

void ConnectionEditor::showOwn(std::byte* slot) {
    const auto* r = reinterpret_cast<const ConnectionRecord*>(slot);
    setCheck(kModem, r->linkType == 0);
    setCheck(kPc, r->linkType == 1);
    setCheck(kGsm, r->linkType > 1);
    // A record whose modem or centre no profile has shows no choice, so that
    // storing keeps what the record holds rather than what was chosen before.
    const std::u16string modem = sys::readField(r->modemName), sms = sys::readField(r->smsCentre),
                         pager = sys::readField(r->pagerCentre);
    select(kModemType, fillProfileList(kModemType, modems_, findModemByName(modems_, modem), modem));
    select(kSms, fillProfileList(kSms, centres_, findCentreByLine2(centres_, sms), sms));
    select(kPager, fillProfileList(kPager, centres_, findCentreByLine2(centres_, pager), pager));
}

void ConnectionEditor::storeOwn(std::byte* slot) {
    auto* r = reinterpret_cast<ConnectionRecord*>(slot);
    const Model m = params_.model();
    if (m != Model::HV5x) r->linkType = checked(kModem) ? 0 : checked(kPc) ? 1 : 2;
    // The logger's own entry (after the profiles) keeps what the record holds.
    auto chosen = [this](int id, std::size_t count) -> const Profile* {
        const int i = selection(id);
        return i >= 0 && static_cast<std::size_t>(i) < count ? &(id == kModemType ? modems_ : centres_)[static_cast<std::size_t>(i)] : nullptr;
    };
    if (const Profile* p = chosen(kModemType, modems_.size())) applyModemProfile(*r, *p);
    if (const Profile* p = chosen(kSms, centres_.size())) sys::writeField(r->smsCentre, p->line2());
    if (m == Model::RM7)
        if (const Profile* p = chosen(kPager, centres_.size())) sys::writeField(r->pagerCentre, p->line2());
}

}  // namespace params

// ---- Preview for `stavrix --render 220 [--model NAME]`: the demo's example profiles.
namespace {
const ui::Preview kPreview{params::kConnectionEditorId, [] {
    params::ParamSessionState& state = params::previewState();
    state.recordIndex = 0;
    const params::Model m = params::previewModel(params::Model::RM7);
    return std::make_unique<params::ConnectionEditor>(params::sampleParams(m == params::Model::GW8 ? params::Model::RM7 : m),
                                                      state, nullptr, params::exampleModems(),
                                                      params::exampleCentres());
}};
}  // namespace
