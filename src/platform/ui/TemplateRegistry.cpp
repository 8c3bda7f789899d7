// The tables behind res::dialog, res::menu and res::string. Filled by static
// registration objects before main() runs; read-only afterwards.

#include <map>

#include "platform/ui/TemplateRegistry.h"

namespace res {
namespace {

struct Tables {
    std::map<int, ui::DialogTemplate> dialogs;
    std::map<int, ui::MenuTemplate> menus;
    std::map<int, std::u16string> strings;
};

Tables& tables() {
    static Tables t;  // constructed on first use, so registration order does not matter
    return t;
}

}  // namespace

const ui::DialogTemplate* dialog(int id) {
    auto& d = tables().dialogs;
    auto it = d.find(id);
    return it == d.end() ? nullptr : &it->second;
}

const ui::MenuTemplate* menu(int id) {
    auto& m = tables().menus;
    auto it = m.find(id);
    return it == m.end() ? nullptr : &it->second;
}

std::u16string string(int id) {
    auto& s = tables().strings;
    auto it = s.find(id);
    return it == s.end() ? std::u16string() : it->second;
}

std::vector<int> dialogIds() {
    std::vector<int> ids;
    for (const auto& [id, t] : tables().dialogs) ids.push_back(id);
    return ids;
}

// A second registration of the same id keeps the first.
void add(ui::DialogTemplate t) { tables().dialogs.try_emplace(t.id, std::move(t)); }
void add(ui::MenuTemplate m) { tables().menus.try_emplace(m.id, std::move(m)); }
void add(int id, std::u16string text) { tables().strings.try_emplace(id, std::move(text)); }

std::u16string fillIn(std::u16string_view format, std::initializer_list<std::u16string_view> texts) {
    std::u16string out;
    auto next = texts.begin();
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != u'%' || i + 1 >= format.size()) {
            out += format[i];
            continue;
        }
        std::size_t j = i + 1;
        if (format[j] == u'l') ++j;
        if (j < format.size() && (format[j] == u's' || format[j] == u'd' || format[j] == u'u')) {
            if (next != texts.end()) out += *next++;
            i = j;
        } else {
            out += format[i];
        }
    }
    return out;
}

}  // namespace res
