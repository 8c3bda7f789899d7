#pragma once
// The resource tables: dialog templates, menus and the string table, looked up
// by resource id. Each file of this folder registers what it defines with a
// static object (res::Dialog, res::Menu, res::Strings); see ui/Template.h for how
// a template file reads. The build links every file of this folder into each
// program, so registration needs no central list.

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/Template.h"

namespace res {

// Lookups; nullptr / empty when the id is unknown.
const ui::DialogTemplate* dialog(int id);
const ui::MenuTemplate* menu(int id);
std::u16string string(int id);
// Every registered dialog id, ascending (for rendering them all).
std::vector<int> dialogIds();

void add(ui::DialogTemplate t);
void add(ui::MenuTemplate m);
void add(int id, std::u16string text);

struct Dialog {
    Dialog(int id, std::u16string caption, ui::Rect rect, std::vector<ui::ControlTemplate> controls,
           int menu = 0) {
        add(ui::DialogTemplate{id, std::move(caption), rect, std::move(controls), menu});
    }
};

struct Menu {
    Menu(int id, std::vector<ui::MenuItem> popups) { add(ui::MenuTemplate{id, std::move(popups)}); }
};

struct Strings {
    Strings(std::initializer_list<std::pair<int, std::u16string>> entries) {
        for (const auto& [id, text] : entries) add(id, text);
    }
};

}  // namespace res
