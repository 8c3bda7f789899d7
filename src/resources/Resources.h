#pragma once
// The resource tables: dialog templates, menus and the string table. Each file
// of this folder registers what it defines with a static object (res::Dialog,
// res::Menu, res::Strings) in the registry of platform/ui/TemplateRegistry.h;
// see ui/Template.h for how a template file reads. The build links every file of
// this folder into each program, so registration needs no central list.

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/TemplateRegistry.h"

namespace res {

struct Dialog {
    Dialog(int id, std::u16string caption, ui::Rect rect, std::vector<ui::ControlTemplate> controls,
           int menu = 0, bool inOwner = false) {
        add(ui::DialogTemplate{id, std::move(caption), rect, std::move(controls), menu, inOwner});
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
