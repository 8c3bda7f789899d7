// The control model of a dialog and the calls it makes on its event loop.

#include "platform/ui/Dialog.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/sys/LocalText.h"
#include "platform/ui/EventLoop.h"
#include "platform/ui/TemplateRegistry.h"

namespace ui {
namespace {

const DialogTemplate& lookup(int resourceId) {
    const DialogTemplate* t = res::dialog(resourceId);
    if (!t) throw std::logic_error("no dialog template " + std::to_string(resourceId));
    return *t;
}

char16_t fold(char16_t c) {
    // Case folding for sorted lists: ASCII and the Latin-1 letters.
    if ((c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 32;
    return c;
}

bool lessNoCase(std::u16string_view a, std::u16string_view b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char16_t x, char16_t y) { return fold(x) < fold(y); });
}

}  // namespace

Dialog::Dialog(int resourceId) : Dialog(lookup(resourceId)) {}

Dialog::Dialog(DialogTemplate tpl) : tpl_(std::move(tpl)), caption_(tpl_.caption) {
    controls_.reserve(tpl_.controls.size());
    for (const auto& def : tpl_.controls) {
        Control c;
        c.def = def;
        c.text = def.kind == Kind::Combo || def.kind == Kind::List ? std::u16string() : def.text;
        c.visible = !def.has(Hidden);
        c.enabled = !def.has(Disabled);
        c.limit = def.limit;
        controls_.push_back(std::move(c));
    }
}

Dialog::~Dialog() {
    if (loop_) loop_->detach(*this);
}

// ---- Lookup ----------------------------------------------------------------

bool Dialog::has(int id) const {
    return id != kNoId && std::any_of(controls_.begin(), controls_.end(),
                                      [id](const Control& c) { return c.id() == id; });
}

const Control& Dialog::control(int id) const {
    for (const auto& c : controls_)
        if (c.id() == id && id != kNoId) return c;
    throw std::logic_error("dialog " + std::to_string(tpl_.id) + " has no control " +
                           std::to_string(id));
}

Control& Dialog::ctl(int id) { return const_cast<Control&>(control(id)); }

const Control& Dialog::ctl(int id, std::initializer_list<Kind> kinds) const {
    const Control& c = control(id);
    if (std::find(kinds.begin(), kinds.end(), c.kind()) == kinds.end())
        throw std::logic_error("dialog " + std::to_string(tpl_.id) + ": control " +
                               std::to_string(id) + " is not of the kind this call needs");
    return c;
}

Control& Dialog::ctl(int id, std::initializer_list<Kind> kinds) {
    return const_cast<Control&>(std::as_const(*this).ctl(id, kinds));
}

void Dialog::changed(int id, Change what, int index) {
    if (view_) view_->changed(id, what, index);
}

// ---- Text ------------------------------------------------------------------

std::u16string Dialog::text(int id) const {
    const Control& c = control(id);
    if (c.kind() == Kind::Combo && !c.def.has(Editable))
        return c.selection >= 0 ? c.items[c.selection].text : std::u16string();
    if (c.kind() == Kind::List)
        return c.selection >= 0 ? c.items[c.selection].text : std::u16string();
    return c.text;
}

void Dialog::setText(int id, std::u16string_view text) {
    Control& c = ctl(id);
    if (c.text == text) return;
    c.text = text;
    changed(id, Change::Text);
}

void Dialog::setLimit(int id, int chars) {
    Control& c = ctl(id, {Kind::Edit, Kind::Combo});
    c.limit = chars;
    changed(id, Change::Limit);
}

void Dialog::setCaption(std::u16string_view caption) {
    caption_ = caption;
    changed(kNoId, Change::Caption);
}

// ---- Check boxes -----------------------------------------------------------

Check Dialog::check(int id) const {
    return ctl(id, {Kind::Check, Kind::ThreeState, Kind::Radio}).check;
}

void Dialog::setCheck(int id, Check state) {
    Control& c = ctl(id, {Kind::Check, Kind::ThreeState, Kind::Radio});
    if (state == Check::Indeterminate && c.kind() != Kind::ThreeState) state = Check::Checked;
    if (c.check == state) return;
    c.check = state;
    changed(id, Change::Check);
}

void Dialog::checkRadio(int id) {
    // The group: the run of radios around id, split where GroupStart begins one.
    auto self = std::find_if(controls_.begin(), controls_.end(),
                             [id](const Control& c) { return c.id() == id; });
    auto first = self;
    while (first != controls_.begin() && !first->def.has(GroupStart) &&
           std::prev(first)->kind() == Kind::Radio)
        --first;
    for (auto it = first; it != controls_.end() && it->kind() == Kind::Radio; ++it) {
        if (it != first && it->def.has(GroupStart)) break;
        setCheck(it->id(), it == self ? Check::Checked : Check::Unchecked);
    }
}

// ---- Lists and combos ------------------------------------------------------

int Dialog::addItem(int id, std::u16string_view text, std::any data) {
    Control& c = ctl(id, {Kind::List, Kind::Combo});
    int index = static_cast<int>(c.items.size());
    if (c.def.has(Sorted)) {
        auto pos = std::upper_bound(c.items.begin(), c.items.end(), text,
                                    [](std::u16string_view t, const Item& i) { return lessNoCase(t, i.text); });
        index = static_cast<int>(pos - c.items.begin());
    }
    return insertItem(id, index, text, std::move(data));
}

int Dialog::insertItem(int id, int index, std::u16string_view text, std::any data) {
    Control& c = ctl(id, {Kind::List, Kind::Combo});
    if (index < 0 || index > static_cast<int>(c.items.size())) index = static_cast<int>(c.items.size());
    c.items.insert(c.items.begin() + index, Item{std::u16string(text), std::move(data)});
    if (c.selection >= index) ++c.selection;
    changed(id, Change::ItemAdded, index);
    return index;
}

void Dialog::removeItem(int id, int index) {
    Control& c = ctl(id, {Kind::List, Kind::Combo});
    if (index < 0 || index >= static_cast<int>(c.items.size())) return;
    c.items.erase(c.items.begin() + index);
    if (c.selection == index) c.selection = -1;
    else if (c.selection > index) --c.selection;
    c.top = std::min(c.top, std::max(0, static_cast<int>(c.items.size()) - 1));
    changed(id, Change::ItemRemoved, index);
}

void Dialog::clearItems(int id) {
    Control& c = ctl(id, {Kind::List, Kind::Combo});
    c.items.clear();
    c.selection = -1;
    c.top = 0;
    changed(id, Change::Items);
}

void Dialog::setItemText(int id, int index, std::u16string_view text) {
    mutableItem(id, index).text = text;
    changed(id, Change::ItemText, index);
}

int Dialog::itemCount(int id) const {
    return static_cast<int>(ctl(id, {Kind::List, Kind::Combo}).items.size());
}

Item& Dialog::mutableItem(int id, int index) {
    Control& c = ctl(id, {Kind::List, Kind::Combo});
    if (index < 0 || index >= static_cast<int>(c.items.size()))
        throw std::out_of_range("dialog " + std::to_string(tpl_.id) + ": control " + std::to_string(id) +
                                " has no line " + std::to_string(index));
    return c.items[index];
}

std::u16string Dialog::itemText(int id, int index) const {
    return const_cast<Dialog*>(this)->mutableItem(id, index).text;
}

const std::any& Dialog::itemData(int id, int index) const {
    return const_cast<Dialog*>(this)->mutableItem(id, index).data;
}

void Dialog::setItemData(int id, int index, std::any data) { mutableItem(id, index).data = std::move(data); }

int Dialog::findItem(int id, std::u16string_view text) const {
    const Control& c = ctl(id, {Kind::List, Kind::Combo});
    for (std::size_t i = 0; i < c.items.size(); ++i)
        if (c.items[i].text == text) return static_cast<int>(i);
    return -1;
}

int Dialog::selection(int id) const { return ctl(id, {Kind::List, Kind::Combo}).selection; }

void Dialog::select(int id, int index) {
    Control& c = ctl(id, {Kind::List, Kind::Combo});
    if (index < -1 || index >= static_cast<int>(c.items.size())) index = -1;
    if (c.selection == index) return;
    c.selection = index;
    changed(id, Change::Selection);
    // An editable combo shows the chosen line in its text field.
    if (c.kind() == Kind::Combo && c.def.has(Editable) && index >= 0) setText(id, c.items[index].text);
}

int Dialog::topIndex(int id) const { return ctl(id, {Kind::List}).top; }

void Dialog::setTopIndex(int id, int index) {
    Control& c = ctl(id, {Kind::List});
    index = std::clamp(index, 0, std::max(0, static_cast<int>(c.items.size()) - 1));
    if (c.top == index) return;
    c.top = index;
    changed(id, Change::Top);
}

// ---- Scroll bars -----------------------------------------------------------

ScrollInfo Dialog::scroll(int id) const { return ctl(id, {Kind::ScrollBar}).scroll; }

void Dialog::setScrollRange(int id, int min, int max, int page) {
    Control& c = ctl(id, {Kind::ScrollBar});
    c.scroll.min = min;
    c.scroll.max = std::max(min, max);
    c.scroll.page = std::max(0, page);
    c.scroll.pos = std::clamp(c.scroll.pos, c.scroll.min, maxScrollPos(c.scroll));
    changed(id, Change::Scroll);
}

void Dialog::setScrollPos(int id, int pos) {
    Control& c = ctl(id, {Kind::ScrollBar});
    c.scroll.pos = std::clamp(pos, c.scroll.min, maxScrollPos(c.scroll));
    changed(id, Change::Scroll);
}

// ---- Visibility, enabling, focus -------------------------------------------

bool Dialog::visible(int id) const { return control(id).visible; }

void Dialog::show(int id, bool visible) {
    Control& c = ctl(id);
    if (c.visible == visible) return;
    c.visible = visible;
    changed(id, Change::Visible);
}

bool Dialog::enabled(int id) const { return control(id).enabled; }

void Dialog::enable(int id, bool enabled) {
    Control& c = ctl(id);
    if (c.enabled == enabled) return;
    c.enabled = enabled;
    changed(id, Change::Enabled);
}

void Dialog::setFocus(int id) {
    if (id != kNoId) ctl(id);
    if (focus_ == id) return;
    int old = focus_;
    focus_ = id;
    changed(id, Change::Focus);
    if (old != kNoId && control(old).kind() == Kind::Edit) onCommand(old, Notify::KillFocus);
    if (id != kNoId && focus_ == id && control(id).kind() == Kind::Edit) onCommand(id, Notify::SetFocus);
}

// ---- The dialog and its loop -------------------------------------------------

EventLoop& Dialog::loop() const {
    if (!loop_)
        throw std::logic_error("dialog " + std::to_string(tpl_.id) + " is not open");
    return *loop_;
}

void Dialog::end(int result) {
    if (ended_) return;
    ended_ = true;
    result_ = result;
    if (loop_) loop_->ended(*this);
}

void Dialog::invalidate() {
    changed(kNoId, Change::Repaint);
    if (loop_) loop_->repaint(*this);
}

void Dialog::setTimer(int id, int ms) { loop().setTimer(window_, id, ms); }
void Dialog::killTimer(int id) {
    if (loop_) loop_->killTimer(window_, id);
}
void Dialog::post(int code, Payload payload) { loop().post(window_, code, std::move(payload)); }
void Dialog::sendCommand(WindowId to, int id) { loop().sendCommand(to, id); }

Answer Dialog::message(std::u16string text, std::u16string caption, Icon icon, Buttons buttons,
                       int defaultButton) {
    return message(MessageBox{std::move(text), std::move(caption), icon, buttons, defaultButton});
}
Answer Dialog::message(const MessageBox& box) { return loop().messageBox(window_, box); }

std::optional<std::u16string> Dialog::openFile(FileRequest request) {
    request.save = false;
    return loop().fileDialog(window_, request);
}
std::optional<std::u16string> Dialog::saveFile(FileRequest request) {
    request.save = true;
    return loop().fileDialog(window_, request);
}
std::optional<Colour> Dialog::chooseColour(Colour initial, CustomColours& custom) {
    return loop().chooseColour(window_, initial, custom);
}
int Dialog::runModal(Dialog& child) { return loop().runModal(child, window_); }
void Dialog::setCursor(Cursor cursor) { loop().setCursor(cursor); }
void Dialog::showInputPanel(bool shown) { loop().showInputPanel(shown); }

UserInput Dialog::user() { return UserInput(*this); }

// ---- Tab stops -------------------------------------------------------------

namespace {

bool takesTab(const ControlTemplate& def) {
    switch (def.kind) {
        case Kind::Edit:
        case Kind::Check:
        case Kind::ThreeState: return !def.has(ReadOnly);
        case Kind::Button: return !def.has(KeepsFocus);
        case Kind::Radio:
        case Kind::Combo:
        case Kind::List:
        case Kind::ScrollBar: return true;
        case Kind::Static:
        case Kind::Group: return false;
    }
    return false;
}

}  // namespace

std::vector<std::vector<int>> tabStops(const DialogTemplate& tpl) {
    struct Stop {
        Rect at;
        std::vector<int> indices;
        int row = 0;
    };
    std::vector<Stop> stops;
    const auto& controls = tpl.controls;
    for (int i = 0; i < static_cast<int>(controls.size()); ++i) {
        if (!takesTab(controls[i])) continue;
        const bool radio = controls[i].kind == Kind::Radio;
        const bool continues = radio && i > 0 && controls[i - 1].kind == Kind::Radio && !controls[i].has(GroupStart);
        if (continues && !stops.empty()) {
            stops.back().indices.push_back(i);
            continue;
        }
        stops.push_back({controls[i].rect, {i}});
    }
    // Controls within a few pixels of a row's top share the row.
    std::stable_sort(stops.begin(), stops.end(), [](const Stop& a, const Stop& b) { return a.at.y < b.at.y; });
    int row = 0, rowTop = stops.empty() ? 0 : stops.front().at.y;
    for (Stop& s : stops) {
        if (s.at.y > rowTop + 8) {
            ++row;
            rowTop = s.at.y;
        }
        s.row = row;
    }
    std::stable_sort(stops.begin(), stops.end(),
                     [](const Stop& a, const Stop& b) { return a.row != b.row ? a.row < b.row : a.at.x < b.at.x; });
    std::vector<std::vector<int>> order;
    for (Stop& s : stops) order.push_back(std::move(s.indices));
    return order;
}

}  // namespace ui
