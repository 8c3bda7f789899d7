#pragma once
// The registry of dialog templates, menus and the string table, looked up by
// resource id. The dialog layer reads it; src/resources/ fills it with static
// registration objects (see resources/Resources.h) before main() runs.

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Template.h"

namespace res {

// Lookups; nullptr / empty when the id is unknown.
const ui::DialogTemplate* dialog(int id);
const ui::MenuTemplate* menu(int id);
std::u16string string(int id);
// Every registered dialog id, ascending (for rendering them all).
std::vector<int> dialogIds();

// A message text of the table with its conversions ("%s", "%ld", "%u", "%d")
// replaced by the texts in order; "%%" stays.
std::u16string fillIn(std::u16string_view format, std::initializer_list<std::u16string_view> texts);

// Registration; a second registration of the same id keeps the first.
void add(ui::DialogTemplate t);
void add(ui::MenuTemplate m);
void add(int id, std::u16string text);

}  // namespace res
