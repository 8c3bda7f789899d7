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
    for (const Profile& p : modems_) addItem(kModemType, p.name());
    for (const Profile& p : centres_) {
        addItem(kSms, p.name());
        addItem(kPager, p.name());
    }
    if (m != Model::RM7) {
        for (int id : {kPager, kPagerLabel, kDataKind1, kDataKind2}) hide(id);
    }
    if (m == Model::HV5x) {
        for (int id : {kModem, kPc, kGsm, kBaud3, kBaud4}) hide(id);
    }
}

void ConnectionEditor::showOwn(std::byte* slot) {
    const auto* r = reinterpret_cast<const ConnectionRecord*>(slot);
    setCheck(kModem, r->linkType == 0);
    setCheck(kPc, r->linkType == 1);
    setCheck(kGsm, r->linkType > 1);
    // A record whose modem or centre no profile has shows no choice, so that
    // storing keeps what the record holds rather than what was chosen before.
    auto at = [](std::optional<std::size_t> i) { return i ? static_cast<int>(*i) : -1; };
    select(kModemType, at(findModemByName(modems_, sys::readField(r->modemName))));
    select(kSms, at(findCentreByLine2(centres_, sys::readField(r->smsCentre))));
    select(kPager, at(findCentreByLine2(centres_, sys::readField(r->pagerCentre))));
}

void ConnectionEditor::storeOwn(std::byte* slot) {
    auto* r = reinterpret_cast<ConnectionRecord*>(slot);
    const Model m = params_.model();
    if (m != Model::HV5x) r->linkType = checked(kModem) ? 0 : checked(kPc) ? 1 : 2;
    if (const int i = selection(kModemType); i >= 0) applyModemProfile(*r, modems_[static_cast<std::size_t>(i)]);
    if (const int i = selection(kSms); i >= 0) sys::writeField(r->smsCentre, centres_[static_cast<std::size_t>(i)].line2());
    if (m == Model::RM7)
        if (const int i = selection(kPager); i >= 0)
            sys::writeField(r->pagerCentre, centres_[static_cast<std::size_t>(i)].line2());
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
