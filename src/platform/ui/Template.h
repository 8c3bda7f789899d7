#pragma once
// Dialog templates: what a dialog looks like, as data. Every template lives in
// src/resources/ (one file per dialog) and registers itself by resource id:
//
//     #include "resources/Resources.h"
//     namespace {
//     using namespace ui::tpl;
//     const res::Dialog kPassword{109, u"Passwort", {0, 0, 240, 140}, {
//         label(u"Benutzer:", {6, 8, 70, 16}),
//         combo(1037, {80, 6, 154, 100}),
//         label(u"Ihr Passwort bitte:", {6, 34, 110, 16}),
//         edit(1017, {120, 32, 114, 20}, Password),
//         button(1, u"OK", {6, 100, 70, 24}, Default),
//         button(3, u"Ändern...", {84, 100, 70, 24}),
//         button(2, u"Abbrechen", {162, 100, 72, 24}),
//     }};
//     }
//
// Coordinates are pixels of the 240x320 screen the dialogs were designed for;
// the Qt backend scales them. Texts are local text (see sys/LocalText.h): a
// char16_t literal with Latin characters such as u"Ändern" already is one.

#include <initializer_list>
#include <string>
#include <vector>

namespace ui {

inline constexpr int kNoId = -1;  // labels and frames nobody addresses

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
    bool contains(int px, int py) const { return px >= x && py >= y && px < x + w && py < y + h; }
};

enum class Kind {
    Edit,        // text input, one or more lines
    Static,      // label or display text
    Button,      // push button: a click sends onCommand(id, Clicked)
    Check,       // check box (toggles on click)
    ThreeState,  // check box with an indeterminate state (cycles on click)
    Radio,       // radio button; a run of radios is one exclusive group
    Combo,       // drop-down list (editable with the Editable style); its rect
                 // may include the dropped list, the closed box is at most 22 high
    List,        // list box
    ScrollBar,   // horizontal when wider than high, else vertical
    Group,       // frame with a title
};

// Style bits, combined with |.
enum Style : unsigned {
    Plain = 0,
    ReadOnly = 1u << 0,    // edit: shows text, takes no input; check box: a display, not a choice
    Password = 1u << 1,    // edit: shows bullets
    MultiLine = 1u << 2,   // edit: several lines ("\r\n" between them)
    Sorted = 1u << 3,      // list/combo: items kept in alphabetical order
    Default = 1u << 4,     // button: the Enter key presses it
    Hidden = 1u << 5,      // starts invisible
    Disabled = 1u << 6,    // starts greyed
    GroupStart = 1u << 7,  // radio: starts a new exclusive group
    Center = 1u << 8,      // static: centred text
    Right = 1u << 9,       // static/edit: right-aligned text
    Editable = 1u << 10,   // combo: the user may type a text of their own
    Number = 1u << 11,     // edit: digits only
    // list: no scroll bars of its own; a scroll-bar control beside it moves it,
    // and the dialog hears of the list's own moves (wheel, keys) as
    // onScroll(list id, Thumb, new top line).
    NoScrollBars = 1u << 12,
    // button: a click leaves the keyboard focus where it was (on-screen keypads,
    // whose keys type into an edit that must keep the focus).
    KeepsFocus = 1u << 13,
};
inline constexpr Style operator|(Style a, Style b) {
    return static_cast<Style>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}

struct ControlTemplate {
    int id = kNoId;
    Kind kind = Kind::Static;
    std::u16string text;
    Rect rect;
    unsigned style = Plain;
    int limit = 0;  // edit: most characters accepted (0 = no limit)

    bool has(Style s) const { return (style & s) != 0; }
};

struct DialogTemplate {
    int id = 0;
    std::u16string caption;
    Rect rect{0, 0, 240, 320};  // place and size on the 240x320 screen
    std::vector<ControlTemplate> controls;
    int menu = 0;  // menu resource shown as the window's menu bar (0: none)
    // A panel inside its owner's window, at `rect` there (the start panel in the
    // main window), instead of a window of its own.
    bool inOwner = false;

    const ControlTemplate* control(int controlId) const {
        for (const auto& c : controls)
            if (c.id == controlId && controlId != kNoId) return &c;
        return nullptr;
    }
};

// A menu: pop-ups holding items; an item with id 0 is a separator.
struct MenuItem {
    int id = 0;
    std::u16string text;  // "&" marks the access key
    std::vector<MenuItem> items;  // non-empty: a pop-up
};

struct MenuTemplate {
    int id = 0;
    std::vector<MenuItem> popups;

    const MenuItem* find(int commandId) const;
};

inline const MenuItem* findIn(const std::vector<MenuItem>& items, int commandId) {
    for (const auto& i : items) {
        if (i.items.empty() && i.id == commandId && commandId != 0) return &i;
        if (const MenuItem* sub = findIn(i.items, commandId)) return sub;
    }
    return nullptr;
}
inline const MenuItem* MenuTemplate::find(int commandId) const { return findIn(popups, commandId); }

// Short builders for template files.
namespace tpl {

inline ControlTemplate edit(int id, Rect r, unsigned style = Plain, int limit = 0) {
    return {id, Kind::Edit, {}, r, style, limit};
}
inline ControlTemplate text(int id, std::u16string t, Rect r, unsigned style = Plain) {
    return {id, Kind::Static, std::move(t), r, style, 0};
}
inline ControlTemplate label(std::u16string t, Rect r, unsigned style = Plain) {
    return text(kNoId, std::move(t), r, style);
}
inline ControlTemplate button(int id, std::u16string t, Rect r, unsigned style = Plain) {
    return {id, Kind::Button, std::move(t), r, style, 0};
}
inline ControlTemplate check(int id, std::u16string t, Rect r, unsigned style = Plain) {
    return {id, Kind::Check, std::move(t), r, style, 0};
}
inline ControlTemplate threeState(int id, std::u16string t, Rect r, unsigned style = Plain) {
    return {id, Kind::ThreeState, std::move(t), r, style, 0};
}
inline ControlTemplate radio(int id, std::u16string t, Rect r, unsigned style = Plain) {
    return {id, Kind::Radio, std::move(t), r, style, 0};
}
inline ControlTemplate combo(int id, Rect r, unsigned style = Plain) {
    return {id, Kind::Combo, {}, r, style, 0};
}
inline ControlTemplate list(int id, Rect r, unsigned style = Plain) {
    return {id, Kind::List, {}, r, style, 0};
}
inline ControlTemplate scrollBar(int id, Rect r, unsigned style = Plain) {
    return {id, Kind::ScrollBar, {}, r, style, 0};
}
inline ControlTemplate group(std::u16string t, Rect r, int id = kNoId) {
    return {id, Kind::Group, std::move(t), r, Plain, 0};
}
inline MenuItem item(int id, std::u16string t) { return {id, std::move(t), {}}; }
inline MenuItem separator() { return {}; }
inline MenuItem popup(std::u16string t, std::vector<MenuItem> items) {
    return {0, std::move(t), std::move(items)};
}

}  // namespace tpl
}  // namespace ui
