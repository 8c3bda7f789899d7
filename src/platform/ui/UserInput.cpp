// A person's actions on a dialog: the same code serves the Qt widgets and the
// headless tests, so both see the same notifications in the same order.

#include <stdexcept>
#include <string>

#include "platform/ui/Dialog.h"
#include "platform/ui/EventLoop.h"
#include "platform/ui/TemplateRegistry.h"

namespace ui {
namespace {

[[noreturn]] void refuse(const Dialog& d, int id, const char* why) {
    throw std::logic_error("dialog " + std::to_string(d.resourceId()) + ", control " + std::to_string(id) +
                           ": " + why);
}

void checkReachable(const Dialog& d) {
    if (d.ended()) throw std::logic_error("dialog " + std::to_string(d.resourceId()) + " has ended");
    if (!d.isOpen()) return;
    // A dialog behind a modal one takes no input.
    bool behind = false;
    for (const Dialog* w : d.loop().windows()) {
        if (w == &d) behind = true;
        else if (behind && w->isModal())
            throw std::logic_error("dialog " + std::to_string(d.resourceId()) + " is behind modal dialog " +
                                   std::to_string(w->resourceId()));
    }
}

}  // namespace

Control& UserInput::usable(int id) {
    checkReachable(d_);
    Control& c = d_.ctl(id);
    if (!c.visible) refuse(d_, id, "hidden");
    if (!c.enabled) refuse(d_, id, "disabled");
    return c;
}

void UserInput::click(int id) {
    Control& c = usable(id);
    if ((c.kind() == Kind::Check || c.kind() == Kind::ThreeState) && c.def.has(ReadOnly))
        refuse(d_, id, "is a display");
    switch (c.kind()) {
        case Kind::Button: break;
        case Kind::Check: d_.setCheck(id, c.check == Check::Checked ? Check::Unchecked : Check::Checked); break;
        case Kind::ThreeState:
            d_.setCheck(id, c.check == Check::Unchecked ? Check::Checked
                            : c.check == Check::Checked ? Check::Indeterminate
                                                        : Check::Unchecked);
            break;
        case Kind::Radio: d_.checkRadio(id); break;
        default: refuse(d_, id, "cannot be clicked");
    }
    if (!c.def.has(KeepsFocus)) d_.setFocus(id);  // a keypad key leaves it in the field it types into
    if (!d_.ended()) d_.onCommand(id, Notify::Clicked);
}

void UserInput::type(int id, std::u16string_view text) {
    Control& c = usable(id);
    bool editable = c.kind() == Kind::Edit || (c.kind() == Kind::Combo && c.def.has(Editable));
    if (!editable || c.def.has(ReadOnly)) refuse(d_, id, "takes no typing");
    d_.setFocus(id);
    std::u16string t;
    for (char16_t ch : text) {
        if (c.def.has(Number) && (ch < u'0' || ch > u'9')) continue;  // such an edit refuses the key
        if (ch > 0xFF) continue;  // no local text: refused where typed, as the windows do
        if (!c.def.has(MultiLine) && (ch == u'\r' || ch == u'\n')) continue;
        t += ch;
    }
    if (c.limit > 0 && static_cast<int>(t.size()) > c.limit) t.resize(c.limit);
    if (t == c.text) return;
    d_.setText(id, t);
    d_.onCommand(id, Notify::Changed);
}

void UserInput::choose(int id, int index) {
    moveTo(id, index);
    if (d_.control(id).kind() == Kind::List && !d_.ended()) d_.onCommand(id, Notify::Activated);
}

void UserInput::moveTo(int id, int index) {
    Control& c = usable(id);
    if (c.kind() != Kind::List && c.kind() != Kind::Combo) refuse(d_, id, "has no lines");
    if (index < 0 || index >= static_cast<int>(c.items.size())) refuse(d_, id, "has no such line");
    if (c.kind() == Kind::List) d_.setFocus(id);
    d_.select(id, index);
    if (c.kind() == Kind::Combo && c.def.has(Editable)) d_.setText(id, c.items[index].text);
    d_.onCommand(id, Notify::SelChange);
}

void UserInput::activate(int id) {
    Control& c = usable(id);
    if (c.kind() != Kind::List) refuse(d_, id, "is not a list");
    if (c.selection >= 0) d_.onCommand(id, Notify::Activated);
}

void UserInput::choose(int id, std::u16string_view line) {
    usable(id);
    int index = d_.findItem(id, line);
    if (index < 0) refuse(d_, id, "has no line with that text");
    choose(id, index);
}

void UserInput::doubleTap(int id, int index) {
    choose(id, index);
    if (!d_.ended()) d_.onCommand(id, Notify::DoubleTap);
}

void UserInput::focus(int id) {
    usable(id);
    d_.setFocus(id);
}

void UserInput::scroll(int id, ScrollCode code, int thumbPos) {
    Control& c = usable(id);
    if (c.kind() == Kind::List && c.def.has(NoScrollBars)) {
        // The list moved by itself; thumbPos is its new top line.
        d_.setTopIndex(id, thumbPos);
        d_.onScroll(id, ScrollCode::Thumb, d_.topIndex(id));
        return;
    }
    if (c.kind() != Kind::ScrollBar) refuse(d_, id, "is not a scroll bar");
    d_.onScroll(id, code, thumbPos);
}

void UserInput::tap(int x, int y) {
    checkReachable(d_);
    d_.onTap(x, y);
}

void UserInput::wheel(int x, int y, int steps) {
    checkReachable(d_);
    d_.onWheel(x, y, steps);
}

void UserInput::drag(int x0, int y0, int x1, int y1, bool range) {
    checkReachable(d_);
    d_.onDrag(DragPhase::Begin, x0, y0, range);
    d_.onDrag(DragPhase::Move, x1, y1, range);
    d_.onDrag(DragPhase::End, x1, y1, range);
}

void UserInput::menu(int commandId) {
    checkReachable(d_);
    int menuId = d_.isOpen() ? d_.loop().menuBar(d_.window()) : 0;
    const MenuTemplate* m = menuId ? res::menu(menuId) : nullptr;
    if (!m || !m->find(commandId))
        throw std::logic_error("dialog " + std::to_string(d_.resourceId()) + " has no menu item " +
                               std::to_string(commandId));
    d_.onCommand(commandId, Notify::Clicked);
}

void UserInput::close() {
    checkReachable(d_);
    d_.onClose();
}

}  // namespace ui
