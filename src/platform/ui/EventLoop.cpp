// Window bookkeeping, the cross-thread post queue and the shell state shared by
// every backend.

#include "platform/ui/EventLoop.h"

#include <algorithm>
#include <stdexcept>

#include "platform/ui/TemplateRegistry.h"

namespace ui {

EventLoop::EventLoop() = default;

EventLoop::~EventLoop() {
    // Dialogs that outlive their loop must not call back into it.
    for (Dialog* d : open_) {
        d->loop_ = nullptr;
        d->window_ = kNoWindow;
    }
}

// ---- Posting -----------------------------------------------------------------

void EventLoop::push(Posted m) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(m));
    }
    posted_.notify_all();
    wake();
}

void EventLoop::post(WindowId to, int code, Payload payload) {
    push(Posted{Posted::User, to, code, std::move(payload), {}, Icon::None});
}

void EventLoop::postMessageBox(WindowId owner, std::u16string text, std::u16string caption, Icon icon) {
    push(Posted{Posted::Box, owner, 0, Payload{0, std::move(text)}, std::move(caption), icon});
}

void EventLoop::postSetText(WindowId to, int controlId, std::u16string text) {
    push(Posted{Posted::SetText, to, controlId, Payload{0, std::move(text)}, {}, Icon::None});
}

void EventLoop::postAddItem(WindowId to, int controlId, std::u16string text) {
    push(Posted{Posted::AddItem, to, controlId, Payload{0, std::move(text)}, {}, Icon::None});
}

bool EventLoop::hasPosted() const {
    std::lock_guard lock(mutex_);
    return !queue_.empty();
}

bool EventLoop::waitForPosted(std::chrono::steady_clock::time_point deadline) {
    std::unique_lock lock(mutex_);
    return posted_.wait_until(lock, deadline, [this] { return !queue_.empty(); });
}

int EventLoop::dispatchPosted() {
    int n = 0;
    for (;;) {
        Posted m;
        {
            std::lock_guard lock(mutex_);
            if (queue_.empty()) break;
            m = std::move(queue_.front());
            queue_.pop_front();
        }
        deliver(m);  // may run a nested loop, which goes on with the queue in order
        ++n;
    }
    return n;
}

void EventLoop::deliver(Posted& m) {
    Dialog* d = find(m.to);
    switch (m.kind) {
        case Posted::User:
            if (d) d->onUser(m.code, m.payload);
            break;
        case Posted::Box:
            // Shown even when its owner has gone: the text still matters.
            messageBox(d ? m.to : kNoWindow, MessageBox{std::move(m.payload.text), std::move(m.caption), m.icon,
                                                        Buttons::Ok, 0});
            break;
        case Posted::SetText:
            if (d && d->has(m.code)) d->setText(m.code, m.payload.text);
            break;
        case Posted::AddItem:
            if (d && d->has(m.code)) d->addItem(m.code, m.payload.text);
            break;
    }
}

// ---- Windows -------------------------------------------------------------------

void EventLoop::attach(Dialog& d, WindowId owner, bool modal) {
    if (d.loop_) throw std::logic_error("dialog " + std::to_string(d.resourceId()) + " is already open");
    d.loop_ = this;
    d.window_ = nextId_++;
    d.owner_ = owner;
    d.modal_ = modal;
    d.ended_ = false;
    d.result_ = 0;
    open_.push_back(&d);
    foregroundChanged();
    createWindow(d);
    if (d.tpl().menu) setMenuBar(d.window_, d.tpl().menu);
}

void EventLoop::detach(Dialog& d) {
    auto it = std::find(open_.begin(), open_.end(), &d);
    if (it == open_.end()) return;
    killTimers(d.window_);
    destroyWindow(d);
    fullScreen_.erase(d.window_);
    menuBar_.erase(d.window_);
    open_.erase(it);
    foregroundChanged();
    d.loop_ = nullptr;
    d.window_ = kNoWindow;
    d.view_ = nullptr;
}

void EventLoop::ended(Dialog& d) {
    if (d.modal_) modalEnded(d);  // runModal detaches once its loop returns
    else detach(d);
}

void EventLoop::init(Dialog& d) {
    d.onInit();
    if (d.ended() || d.focus() != kNoId) return;
    // The first control a Tab reaches gets the focus unless onInit placed it:
    // the first field a user edits, never a read-only line (of a radio group,
    // the radio chosen).
    for (const std::vector<int>& stop : tabStops(d.tpl())) {
        int chosen = -1;
        for (int i : stop) {
            const Control& c = d.controls()[static_cast<std::size_t>(i)];
            if (!c.visible || !c.enabled || c.id() == kNoId || c.kind() == Kind::ScrollBar) continue;
            if (chosen < 0 || c.check == Check::Checked) chosen = i;
        }
        if (chosen >= 0) {
            d.setFocus(d.controls()[static_cast<std::size_t>(chosen)].id());
            return;
        }
    }
}

WindowId EventLoop::open(Dialog& d, WindowId owner) {
    attach(d, owner, false);
    WindowId id = d.window_;
    init(d);
    if (!d.ended()) showWindow(d);
    return id;
}

int EventLoop::runModal(Dialog& d, WindowId owner) {
    attach(d, owner, true);
    init(d);
    if (!d.ended()) {
        showWindow(d);
        runModalLoop(d);
    }
    detach(d);
    return d.result();
}

Dialog* EventLoop::find(WindowId id) const {
    for (Dialog* d : open_)
        if (d->window_ == id) return d;
    return nullptr;
}

WindowId EventLoop::foreground() const { return open_.empty() ? kNoWindow : open_.back()->window_; }

Dialog* EventLoop::foregroundDialog() const { return open_.empty() ? nullptr : open_.back(); }

void EventLoop::activate(WindowId id) {
    auto it = std::find_if(open_.begin(), open_.end(), [id](Dialog* d) { return d->window_ == id; });
    if (it == open_.end()) return;
    Dialog* d = *it;
    open_.erase(it);
    open_.push_back(d);
    foregroundChanged();
}

void EventLoop::foregroundChanged() { sharedForeground_ = foreground(); }

bool EventLoop::sendCommand(WindowId to, int id, Notify notify) {
    Dialog* d = find(to);
    if (!d) return false;
    d->onCommand(id, notify);
    return true;
}

// ---- Shell state ---------------------------------------------------------------

void EventLoop::setFullScreen(WindowId w, bool on) { fullScreen_[w] = on; }

bool EventLoop::fullScreen(WindowId w) const {
    auto it = fullScreen_.find(w);
    return it != fullScreen_.end() && it->second;
}

bool EventLoop::setMenuBar(WindowId w, int menuId) {
    if (!res::menu(menuId)) return false;
    menuBar_[w] = menuId;
    return true;
}

int EventLoop::menuBar(WindowId w) const {
    auto it = menuBar_.find(w);
    return it == menuBar_.end() ? 0 : it->second;
}

void EventLoop::quit(int code) {
    quitting_ = true;
    exitCode_ = code;
    wake();
}

}  // namespace ui
