#pragma once
// RecordEditor: the one pattern of every record editor of the workbench.
//
// An editor shows one record of the model's block at a time (the slot at
// state.recordIndex of the group's records) through a table of fields
// (EditorFields.h), and knows the common controls:
//
//   1017 title line   "ABC / 123 Passwort:2 von 3", or "Station ABC / 123"
//   1070 "<" 1071 ">" paging (counted records): stores the shown fields, moves
//   13 "Vom Logger"   reads the record shown (or the single record) through the
//                     session; what was typed and not stored is discarded
//   14 "Zum Logger"   stores the shown fields and sends them
//   2 "Beenden"       stores the shown fields and ends with 0 (also the close box)
//   1055 "Aktuell"    indeterminate at opening, checked by the session when a
//                     transfer completes
//   1081              the session's progress line
//
// Untouched means unchanged: a field whose text is still the one shown for the
// record keeps exactly the value the record holds (a lock time 24:00, a count
// above capacity, a 51-character text, a real with more decimals than shown)
// and is not checked. A field the user changed is checked before anything is
// stored: one that cannot be taken is named in a message, gets the focus, and
// nothing of the record is stored (so no page move, no send, no end) until it
// is mended. While a
// transfer runs every command is ignored. Edits show the input panel while
// they have the focus.
//
// The session is the workbench's: the editor hands it every notification and
// timer (the link's notifications go to the window in front), and shows the
// record again after each answer line.
//
// A concrete editor names its template, its group and its field table, and
// adds only its own rules:
//
//     class PasswordEditor : public RecordEditor {
//     public:
//         PasswordEditor(ModelParams& p, ParamSessionState& s, ParamSession* session)
//             : RecordEditor(kPasswordEditorId, passwordEditorSpec(), p, s, session) {}
//     protected:
//         void fillLists() override { addItem(1203, u"Alles Abfragen"); ... }
//     };

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <span>
#include <string>
#include <string_view>

#include "params/protocol/ModelParams.h"
#include "params/protocol/ParamSession.h"
#include "params/ui/EditorFields.h"
#include "platform/ui/Dialog.h"

namespace params {

// What an editor edits.
struct EditorSpec {
    Kind kind;                        // the group's request code; its records in the model table
    std::u16string_view recordWord;   // "Passwort" for counted records; empty: a single record
    std::span<const EditorField> fields;
    bool pagingMarksUnknown = false;  // a page move sets "Aktuell" indeterminate
};

class RecordEditor : public ui::Dialog {
public:
    static constexpr int kTitle = kCtlTitle;        // 1017
    static constexpr int kPrevious = 1070;          // "<"
    static constexpr int kNext = 1071;              // ">"
    static constexpr int kFromLogger = kCmdFromLogger;  // 13 "Vom Logger"
    static constexpr int kToLogger = 14;            // "Zum Logger"
    static constexpr int kQuit = 2;                 // "Beenden"
    static constexpr int kCurrent = kCtlCurrent;    // 1055 "Aktuell"
    static constexpr int kProgress = kCtlProgress;  // 1081
    // A field's label with the id control + kLabelOffset hides with its field.
    static constexpr int kLabelOffset = 100;

    // `session` may be null (a picture without a logger): then "Vom Logger"
    // and "Zum Logger" do nothing.
    RecordEditor(int resourceId, EditorSpec spec, ModelParams& params, ParamSessionState& state,
                 ParamSession* session);

    void onInit() override;
    void onCommand(int id, ui::Notify notify) override;
    void onUser(int code, const ui::Payload& payload) override;
    void onTimer(int id) override;
    void onClose() override { onCommand(kQuit, ui::Notify::Clicked); }

    const EditorSpec& spec() const { return spec_; }
    ModelParams& params() { return params_; }
    ParamSessionState& state() { return state_; }

    // Records the editor pages through: the group's count limited to its
    // capacity (1 for a single record, 0 for an editor without a record).
    std::uint32_t recordCount() const;
    // The slot shown, or null when there is none.
    std::byte* slot();

    // Takes the shown fields into the record; false (with a message, the
    // field focused, nothing stored) when one cannot be taken.
    bool store();
    // Shows the record at recordIndex and the title line.
    void showRecord();
    std::u16string titleText() const;
    // The field's text is still the one shown for the record's value.
    bool untouched(int control) const;
    // Shows a typed text for the record's value and remembers it as untouched.
    void showTyped(int control, std::u16string_view shown);

    // A record changed here and not since read from or confirmed by the logger.
    bool hasUnsentChanges() const { return !unsent_.empty(); }
    void markUnsent() { unsent_.insert(shownIndex()); }

protected:
    // An editor's own rules around the table.
    virtual void fillLists() {}                     // lists and combos, once at opening
    virtual void showOwn(std::byte* slot) { (void)slot; }
    // Checks what the table does not know; false after telling the user.
    virtual bool checkOwn() { return true; }
    virtual void storeOwn(std::byte* slot) { (void)slot; }
    // What a command of the editor's own does (not the common ones).
    virtual void ownCommand(int id, ui::Notify notify) { (void)id, (void)notify; }
    // A timer that is not the session's.
    virtual void ownTimer(int id) { (void)id; }

    // Starts a transfer of the group: reading (the record shown is not stored
    // first) or sending (stored first).
    void fromLogger();
    void toLogger();
    void page(int step);

    EditorSpec spec_;
    ModelParams& params_;
    ParamSessionState& state_;
    ParamSession* session_;

private:
    void startTransfer();
    std::uint32_t shownIndex() const { return spec_.recordWord.empty() ? 0 : state_.recordIndex; }
    std::set<std::uint32_t> unsent_;  // records changed and not yet sent
    std::map<int, std::u16string> shownTexts_;  // control: the text shown for the record's value
    const RecordSpec* records() const;
};

}  // namespace params
