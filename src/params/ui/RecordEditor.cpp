#include "params/ui/RecordEditor.h"

#include <algorithm>
#include <vector>

#include "params/protocol/RecordCodec.h"
#include "params/protocol/WireFormat.h"

namespace params {

RecordEditor::RecordEditor(int resourceId, EditorSpec spec, ModelParams& params, ParamSessionState& state,
                           ParamSession* session)
    : Dialog(resourceId), spec_(spec), params_(params), state_(state), session_(session) {}

const RecordSpec* RecordEditor::records() const { return params_.table().record(spec_.kind); }

std::uint32_t RecordEditor::recordCount() const {
    const RecordSpec* r = records();
    if (!r) return 0;
    if (spec_.recordWord.empty()) return 1;
    return recordsInUse(params_.bytes(), *r);
}

std::byte* RecordEditor::slot() {
    const RecordSpec* r = records();
    const std::uint32_t count = recordCount();
    if (!r || count == 0) return nullptr;
    if (state_.recordIndex >= count) state_.recordIndex = count - 1;  // never past the records in use
    return slotBytes(params_.bytes(), *r, spec_.recordWord.empty() ? 0 : state_.recordIndex);
}

std::u16string RecordEditor::titleText() const {
    const std::u16string who = params_.ownerCode() + u" / " + params_.stationNumber();
    if (spec_.recordWord.empty()) return u"Station " + who;
    return who + u" " + std::u16string(spec_.recordWord) + u":" + formatU32(state_.recordIndex + 1) + u" von " +
           formatU32(recordCount());
}

void RecordEditor::onInit() {
    for (const EditorField& f : spec_.fields) {
        if (f.format == FieldFormat::Text && f.capacity > 1) setLimit(f.control, f.capacity - 1);
        if (f.hidden) {
            hide(f.control);
            if (has(f.control + kLabelOffset)) hide(f.control + kLabelOffset);
        }
    }
    fillLists();
    setCheck(kCurrent, ui::Check::Indeterminate);
    showRecord();
}

void RecordEditor::showRecord() {
    if (has(kTitle)) setText(kTitle, titleText());
    std::byte* s = slot();
    if (!s) return;
    for (const EditorField& f : spec_.fields) {
        switch (f.format) {
            case FieldFormat::Choice: {
                const std::uint32_t v = fieldWord(f, s);
                select(f.control, v < static_cast<std::uint32_t>(itemCount(f.control)) ? static_cast<int>(v) : -1);
                break;
            }
            case FieldFormat::Flag: setCheck(f.control, fieldWord(f, s) != 0); break;
            default: showTyped(f.control, showField(f, s)); break;
        }
    }
    showOwn(s);
}

void RecordEditor::showTyped(int control, std::u16string_view shown) {
    setText(control, shown);
    shownTexts_[control] = std::u16string(shown);
}

bool RecordEditor::untouched(int control) const {
    const auto it = shownTexts_.find(control);
    return it != shownTexts_.end() && text(control) == it->second;
}

bool RecordEditor::store() {
    std::byte* s = slot();
    if (!s) return true;
    for (const EditorField& f : spec_.fields) {
        if (f.format == FieldFormat::Choice || f.format == FieldFormat::Flag || untouched(f.control)) continue;
        if (auto why = checkTyped(f, text(f.control))) {
            message(*why, u"Eingabe");
            setFocus(f.control);
            return false;
        }
    }
    if (!checkOwn()) return false;
    const std::uint32_t size = records() ? records()->slotSize : 0;
    const std::vector<std::byte> before(s, s + size);
    for (const EditorField& f : spec_.fields) {
        switch (f.format) {
            case FieldFormat::Choice:
                if (selection(f.control) >= 0) setFieldWord(f, s, static_cast<std::uint32_t>(selection(f.control)));
                break;
            case FieldFormat::Flag: setFieldWord(f, s, checked(f.control) ? 1u : 0u); break;
            default:
                if (!untouched(f.control)) storeTyped(f, s, text(f.control));
                break;
        }
    }
    storeOwn(s);
    if (!std::equal(before.begin(), before.end(), s)) {
        // A change not yet sent: the record may differ from the logger's.
        markUnsent();
        if (has(kCurrent) && check(kCurrent) == ui::Check::Checked) setCheck(kCurrent, ui::Check::Indeterminate);
    }
    return true;
}

void RecordEditor::page(int step) {
    if (!store()) return;
    const std::uint32_t count = recordCount();
    std::uint32_t index = state_.recordIndex;
    if (step < 0 && index > 0) --index;
    if (step > 0 && index + 1 < count) ++index;
    if (index != state_.recordIndex && spec_.pagingMarksUnknown) setCheck(kCurrent, ui::Check::Indeterminate);
    state_.recordIndex = index;
    showRecord();
}

void RecordEditor::startTransfer() {
    setCheck(kCurrent, ui::Check::Unchecked);
    // Counted records go one at a time; a single record alone, never a chain.
    state_.transferScope = spec_.recordWord.empty() ? 2 : 1;
    if (spec_.recordWord.empty()) state_.recordIndex = 0;
    session_->start(*this);
}

void RecordEditor::fromLogger() {
    if (!session_) return;
    showRecord();  // what was typed and not stored is dropped
    state_.readRequest = static_cast<std::uint32_t>(spec_.kind);
    state_.writeRequest = 0;
    startTransfer();
}

void RecordEditor::toLogger() {
    if (!store() || !session_) return;
    state_.writeRequest = static_cast<std::uint32_t>(spec_.kind);
    state_.readRequest = 0;
    startTransfer();
}

void RecordEditor::onCommand(int id, ui::Notify notify) {
    if (notify == ui::Notify::SetFocus || notify == ui::Notify::KillFocus) {
        if (has(id) && control(id).kind() == ui::Kind::Edit && !control(id).def.has(ui::ReadOnly))
            showInputPanel(notify == ui::Notify::SetFocus);
        return;
    }
    if (state_.transferring() || (session_ && session_->busy())) {
        // "Beenden", Esc and the close box end a running transfer on the user's word.
        if (id == kQuit && notify == ui::Notify::Clicked && session_ &&
            message(u"\u00DCbertragung abbrechen?", {}, ui::Icon::Question, ui::Buttons::YesNo, 1) == ui::Answer::Yes)
            session_->abort(*this);
        return;
    }
    if (notify != ui::Notify::Clicked) return ownCommand(id, notify);
    switch (id) {
        case kPrevious: page(-1); return;
        case kNext: page(+1); return;
        case kFromLogger: fromLogger(); return;
        case kToLogger: toLogger(); return;
        case kQuit:
            if (!store()) return;
            showInputPanel(false);
            end(0);
            return;
        default: ownCommand(id, notify); return;
    }
}

void RecordEditor::onUser(int code, const ui::Payload& payload) {
    if (!session_) return;
    session_->notify(*this, code, payload);
    // A transfer completed: the record shown is what the logger holds.
    if (!state_.transferring() && has(kCurrent) && check(kCurrent) == ui::Check::Checked) unsent_.erase(shownIndex());
    if (code == comm::LINK_PARAM_LINE) showRecord();
}

void RecordEditor::onTimer(int id) {
    if (session_ && session_->timer(*this, id)) return;
    ownTimer(id);
}

}  // namespace params
