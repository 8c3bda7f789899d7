#pragma once
// ui::Dialog: a dialog's behaviour on top of its template.
//
// Writing a dialog
// ----------------
// The template (controls, texts, rectangles) is data in src/resources/, see
// ui/Template.h. The class derives from ui::Dialog, names its resource id and
// overrides the handlers it needs. It touches its controls only by id; all
// control state lives in this model, so a test reads exactly what a person sees.
//
//     class PasswordDialog : public ui::Dialog {
//     public:
//         PasswordDialog() : Dialog(109) {}
//         void onInit() override {
//             addItem(1037, u"Muster Hans: HM", 0);     // item data: any value
//             select(1037, 0);
//             setFocus(1017);
//             showInputPanel(true);
//         }
//         void onCommand(int id, ui::Notify n) override {
//             if (id == 1 && n == ui::Notify::Clicked) {
//                 if (text(1017).empty()) { message(u"Bitte Passwort eingeben!"); return; }
//                 end(1);
//             }
//             if (id == 2) end(2);
//             if (id == 3) { PasswordChangeDialog change; runModal(change); }
//         }
//         void onTimer(int id) override { killTimer(id); }
//         void onUser(int code, const ui::Payload& p) override { setText(1032, p.text); }
//     };
//
// Running it: app code calls `runModal(dlg)` (nested, returns the end() result)
// or `loop.open(dlg, owner)` (modeless); timers are per window and repeat until
// killed (setTimer with the same id restarts one); message(), openFile(),
// saveFile() and chooseColour() block until answered.
//
// Testing it (headless, virtual clock; see headless/Loop.h):
//
//     headless::Loop loop;
//     PasswordDialog dlg;
//     loop.open(dlg);                        // runs onInit
//     dlg.user().choose(1037, 0);            // what a person does
//     dlg.user().type(1017, u"geheim");
//     loop.answer(ui::Answer::Yes);          // the next question box
//     loop.onModal(110, [](ui::Dialog& d) { d.user().click(2); });
//     dlg.user().click(1);
//     EXPECT_TRUE(dlg.ended());
//     EXPECT_EQ(loop.messages().size(), 0u);
//     loop.advance(5000);                    // fires due timers in order
//
// Unknown control ids, clicks on hidden or disabled controls and typing into
// read-only fields throw std::logic_error: they are programming or test errors.

#include <any>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Painter.h"
#include "platform/ui/Post.h"
#include "platform/ui/Template.h"

namespace ui {

class EventLoop;
class UserInput;

// What a control tells its dialog, as the second argument of onCommand.
enum class Notify {
    Clicked,    // button, check box, radio; menu command
    SelChange,  // the user chose a line of a list or combo box
    DoubleTap,  // double tap on a list line
    SetFocus,   // an edit gained the focus
    KillFocus,  // an edit lost the focus
    Changed,    // the user changed the text of an edit
    Activated,  // list: a line was tapped, or Enter pressed on the chosen one (a move by
                // arrow keys is only SelChange: what opens on a line waits for this)
};

enum class Check { Unchecked = 0, Checked = 1, Indeterminate = 2 };
enum class ScrollCode { LineUp, LineDown, PageUp, PageDown, Top, Bottom, Thumb };
enum class Cursor { Arrow, Wait };
// A drag on the dialog's own surface: Begin at the press, Move as the pointer
// goes, End at the release. `range` marks a drag that selects a range (the right
// button, or the left one with Shift) rather than one that moves the content.
enum class DragPhase { Begin, Move, End };

struct ScrollInfo {
    int min = 0, max = 0, page = 0, pos = 0;
    bool operator==(const ScrollInfo&) const = default;
};
// The last position the thumb can take: a page of p lines ends at max.
inline int maxScrollPos(const ScrollInfo& s) {
    const int last = s.max - (s.page > 1 ? s.page - 1 : 0);
    return last < s.min ? s.min : last;
}

struct Item {
    std::u16string text;
    std::any data;  // the dialog's own value for this line
};

// The state of one control, as shown.
struct Control {
    ControlTemplate def;
    std::u16string text;  // edit, static, button, editable combo
    Check check = Check::Unchecked;
    std::vector<Item> items;  // list, combo
    int selection = -1;
    int top = 0;  // list: first visible line
    bool visible = true;
    bool enabled = true;
    int limit = 0;
    ScrollInfo scroll;

    int id() const { return def.id; }
    Kind kind() const { return def.kind; }
};

// What changed, for a backend that mirrors the model in widgets.
enum class Change { Text, Check, ItemAdded, ItemRemoved, Items, ItemText, Selection, Top, Visible,
                    Enabled, Focus, Scroll, Limit, Caption, Repaint };

class DialogView {
public:
    virtual ~DialogView() = default;
    // index: the line for ItemAdded/ItemRemoved/ItemText, else -1. id is kNoId for
    // Caption and Repaint.
    virtual void changed(int id, Change what, int index) = 0;
};

class Dialog {
public:
    explicit Dialog(int resourceId);  // template from the resource table
    explicit Dialog(DialogTemplate tpl);
    virtual ~Dialog();
    Dialog(const Dialog&) = delete;
    Dialog& operator=(const Dialog&) = delete;

    // ---- Handlers -------------------------------------------------------
    virtual void onInit() {}
    virtual void onCommand(int id, Notify notify) { (void)id, (void)notify; }
    virtual void onTimer(int id) { (void)id; }
    virtual void onUser(int code, const Payload& payload) { (void)code, (void)payload; }
    virtual void onScroll(int id, ScrollCode code, int pos) { (void)id, (void)code, (void)pos; }
    virtual void onPaint(Painter& painter) { (void)painter; }
    virtual void onTap(int x, int y) { (void)x, (void)y; }
    // The wheel over the surface: steps > 0 away from the user (notches of 15 degrees).
    virtual void onWheel(int x, int y, int steps) { (void)x, (void)y, (void)steps; }
    virtual void onDrag(DragPhase phase, int x, int y, bool range) { (void)phase, (void)x, (void)y, (void)range; }
    // A dialog that takes drags gets its taps at the release of a press that did
    // not move; others at the press, as on the handheld.
    virtual bool takesDrags() const { return false; }
    // The window's close box. By default the same as the Cancel button (id 2).
    virtual void onClose() { onCommand(2, Notify::Clicked); }
    // Whether the Escape key of a desktop keyboard closes the window (onClose).
    // Windows whose closing ends the program say no: a stray key must not.
    virtual bool escapeCloses() const { return true; }

    // ---- Controls, by id ------------------------------------------------
    bool has(int id) const;
    const Control& control(int id) const;
    const std::vector<Control>& controls() const { return controls_; }

    std::u16string text(int id) const;  // a combo without Editable: its chosen line
    void setText(int id, std::u16string_view text);
    void setLimit(int id, int chars);

    Check check(int id) const;
    bool checked(int id) const { return check(id) == Check::Checked; }
    void setCheck(int id, Check state);
    void setCheck(int id, bool on) { setCheck(id, on ? Check::Checked : Check::Unchecked); }

    // Lists and combos. addItem keeps Sorted controls in order and returns the index.
    int addItem(int id, std::u16string_view text, std::any data = {});
    int insertItem(int id, int index, std::u16string_view text, std::any data = {});
    void removeItem(int id, int index);
    void clearItems(int id);
    void setItemText(int id, int index, std::u16string_view text);
    int itemCount(int id) const;
    std::u16string itemText(int id, int index) const;
    const std::any& itemData(int id, int index) const;
    void setItemData(int id, int index, std::any data);
    // The item data as a T, or nullptr if it holds something else.
    template <class T> T* itemAs(int id, int index) { return std::any_cast<T>(&mutableItem(id, index).data); }
    int findItem(int id, std::u16string_view text) const;  // exact text; -1 if none
    int selection(int id) const;  // -1: none
    void select(int id, int index);
    int topIndex(int id) const;
    void setTopIndex(int id, int index);

    ScrollInfo scroll(int id) const;
    void setScrollRange(int id, int min, int max, int page);
    void setScrollPos(int id, int pos);  // clamped to min .. maxScrollPos

    bool visible(int id) const;
    void show(int id, bool visible = true);
    void hide(int id) { show(id, false); }
    bool enabled(int id) const;
    void enable(int id, bool enabled = true);
    int focus() const { return focus_; }  // kNoId: none
    void setFocus(int id);                // edits report KillFocus/SetFocus as a person's focus would

    // ---- The dialog -----------------------------------------------------
    int resourceId() const { return tpl_.id; }
    const DialogTemplate& tpl() const { return tpl_; }
    std::u16string caption() const { return caption_; }
    void setCaption(std::u16string_view caption);
    WindowId window() const { return window_; }
    WindowId owner() const { return owner_; }
    bool isOpen() const { return loop_ != nullptr; }
    bool isModal() const { return modal_; }
    bool ended() const { return ended_; }
    int result() const { return result_; }
    EventLoop& loop() const;  // the loop running this dialog; throws if it is not open

    // Closes the dialog; a modal run returns `result`.
    void end(int result);
    void invalidate();  // paint again

    void setTimer(int id, int ms);
    void killTimer(int id);
    void post(int code, Payload payload = {});  // to this dialog, delivered later
    void sendCommand(WindowId to, int id);       // to another window, at once

    Answer message(std::u16string text, std::u16string caption = {}, Icon icon = Icon::Stop,
                   Buttons buttons = Buttons::Ok, int defaultButton = 0);
    Answer message(const MessageBox& box);
    std::optional<std::u16string> openFile(FileRequest request);
    std::optional<std::u16string> saveFile(FileRequest request);
    std::optional<Colour> chooseColour(Colour initial, CustomColours& custom);
    int runModal(Dialog& child);  // with this dialog as owner
    void setCursor(Cursor cursor);
    void showInputPanel(bool shown);

    // ---- What a person does (backends and tests) -------------------------
    UserInput user();

    // ---- Backend --------------------------------------------------------
    void setView(DialogView* view) { view_ = view; }
    DialogView* view() const { return view_; }

private:
    friend class EventLoop;
    friend class UserInput;

    Control& ctl(int id);
    Control& ctl(int id, std::initializer_list<Kind> kinds);
    const Control& ctl(int id, std::initializer_list<Kind> kinds) const;
    Item& mutableItem(int id, int index);
    void changed(int id, Change what, int index = -1);
    void checkRadio(int id);  // checks id, unchecks the rest of its group

    DialogTemplate tpl_;
    std::vector<Control> controls_;
    std::u16string caption_;
    DialogView* view_ = nullptr;
    EventLoop* loop_ = nullptr;
    WindowId window_ = kNoWindow;
    WindowId owner_ = kNoWindow;
    bool modal_ = false;
    bool ended_ = false;
    int result_ = 0;
    int focus_ = kNoId;
};

// A person's actions on a dialog. Each checks that a person could do it (the
// control exists, is visible and enabled, the dialog is not behind a modal one),
// changes the control as the real one would and notifies the dialog.
class UserInput {
public:
    explicit UserInput(Dialog& d) : d_(d) {}
    void click(int id);                         // button, check box (toggles), radio
    void type(int id, std::u16string_view text);  // focuses the edit, replaces its text
    void choose(int id, int index);             // taps a list line (SelChange, Activated) / picks a combo line
    void choose(int id, std::u16string_view line);  // the line with this text
    void moveTo(int id, int index);             // arrow keys move a list's choice (SelChange only)
    void activate(int id);                      // Enter on a list's chosen line (Activated)
    void doubleTap(int id, int index);
    void focus(int id);
    void scroll(int id, ScrollCode code, int thumbPos = 0);  // scroll bar; NoScrollBars list: to line thumbPos
    void tap(int x, int y);                     // on the dialog's own surface
    void wheel(int x, int y, int steps);        // the mouse wheel over the surface
    // Press at (x0, y0), move to (x1, y1), release; range: right button or Shift.
    void drag(int x0, int y0, int x1, int y1, bool range = false);
    void menu(int commandId);                   // an item of the window's menu bar
    void close();                               // the close box

private:
    Control& usable(int id);
    Dialog& d_;
};

// The keyboard's way through a dialog: its Tab stops in reading order (rows
// from the top, each from the left), each stop the indices of its controls in
// the template: one control, or a run of radios (one exclusive group, one
// stop, placed where its first radio is). Read-only edits, display check
// boxes, labels and frames are no stops.
std::vector<std::vector<int>> tabStops(const DialogTemplate& tpl);

}  // namespace ui
