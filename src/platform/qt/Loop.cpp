#include "platform/qt/Loop.h"

#include <QApplication>
#include <QEventLoop>
#include <QInputMethod>
#include <QTimer>
#include <QWindow>

#include "platform/qt/CommonDialogs.h"
#include "platform/qt/Text.h"

namespace qtui {

Loop::Loop(int scale) : scale_(scale < 1 ? 1 : scale) {}

Loop::~Loop() {
    for (auto& [key, t] : timers_) delete t;
    for (auto& [id, w] : windows_) {
        if (!w) continue;
        w->detach();
        delete w.data();
    }
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

DialogWindow* Loop::windowOf(const ui::Dialog& d) const {
    auto it = windows_.find(d.window());
    return it == windows_.end() ? nullptr : it->second.data();
}

QWidget* Loop::parentFor(ui::WindowId owner) const {
    auto it = windows_.find(owner);
    return it == windows_.end() ? nullptr : it->second.data();
}

// ---- Posting -------------------------------------------------------------------

void Loop::wake() {
    // Safe from any thread: the call is queued to the thread this object lives in.
    QMetaObject::invokeMethod(this, [this] { dispatchPosted(); }, Qt::QueuedConnection);
}

// ---- Windows -----------------------------------------------------------------------

void Loop::createWindow(ui::Dialog& d) {
    auto* w = new DialogWindow(d, scale_);
    const ui::WindowId id = d.window();
    w->onActivated = [this, id] { activate(id); };
    windows_[id] = w;
    d.setView(w);
}

void Loop::showWindow(ui::Dialog& d) {
    DialogWindow* w = windowOf(d);
    if (!w) return;
    if (d.isModal()) w->setWindowModality(Qt::ApplicationModal);
    placeOverOwner(*w, d.owner());
    if (fullScreen(d.window())) w->showQueryMode(true);
    else w->show();
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) w->raise();
    w->activateWindow();
    if (QWidget* f = w->widget(d.focus())) f->setFocus(Qt::OtherFocusReason);
}

// A dialog belongs to the window that opened it: the window manager keeps it
// above its owner, and it first appears centred over the owner.
void Loop::placeOverOwner(DialogWindow& w, ui::WindowId owner) {
    auto it = windows_.find(owner);
    DialogWindow* o = it == windows_.end() ? nullptr : it->second.data();
    if (!o || o == &w || !o->isVisible()) return;
    w.winId();  // the native windows exist from here on
    if (w.windowHandle() && o->windowHandle()) w.windowHandle()->setTransientParent(o->windowHandle());
    if (!w.isVisible()) w.move(o->frameGeometry().center() - QPoint(w.width() / 2, w.height() / 2));
}

void Loop::destroyWindow(ui::Dialog& d) {
    auto it = windows_.find(d.window());
    if (it == windows_.end()) return;
    if (DialogWindow* w = it->second) {
        w->detach();
        w->hide();
        w->deleteLater();  // may be inside one of its own signal handlers
    }
    windows_.erase(it);
}

void Loop::runModalLoop(ui::Dialog& d) {
    if (!interactive_) {
        d.end(2);
        return;
    }
    QEventLoop loop;
    modalLoops_[&d] = &loop;
    loop.exec();
    modalLoops_.erase(&d);
    // The keyboard goes back to the window that opened the dialog.
    if (auto it = windows_.find(d.owner()); it != windows_.end() && it->second) it->second->activateWindow();
}

void Loop::modalEnded(ui::Dialog& d) {
    auto it = modalLoops_.find(&d);
    if (it != modalLoops_.end()) it->second->quit();
}

// ---- Timers ----------------------------------------------------------------------------

void Loop::setTimer(ui::WindowId w, int id, int ms) {
    if (!find(w)) return;
    QTimer*& t = timers_[{w, id}];
    if (!t) {
        t = new QTimer(this);
        t->setTimerType(Qt::PreciseTimer);
        connect(t, &QTimer::timeout, this, [this, w, id] {
            if (ui::Dialog* d = find(w)) d->onTimer(id);
        });
    }
    t->start(ms < 1 ? 1 : ms);  // restarts a running one
}

void Loop::killTimer(ui::WindowId w, int id) {
    auto it = timers_.find({w, id});
    if (it == timers_.end()) return;
    it->second->stop();
    it->second->deleteLater();  // may be inside its own timeout
    timers_.erase(it);
}

void Loop::killTimers(ui::WindowId w) {
    for (auto it = timers_.begin(); it != timers_.end();) {
        if (it->first.first == w) {
            it->second->stop();
            it->second->deleteLater();
            it = timers_.erase(it);
        } else {
            ++it;
        }
    }
}

// ---- Common dialogs ----------------------------------------------------------------------

ui::Answer Loop::messageBox(ui::WindowId owner, const ui::MessageBox& box) {
    if (!interactive_) {
        qInfo("Meldung: %s", qUtf8Printable(toQt(box.text)));
        const auto answers = ui::answersOf(box.buttons);
        return answers[std::min<std::size_t>(static_cast<std::size_t>(box.defaultButton), answers.size() - 1)];
    }
    return showMessageBox(parentFor(owner), box, scale_);
}

std::optional<std::u16string> Loop::fileDialog(ui::WindowId owner, const ui::FileRequest& request) {
    if (!interactive_) return std::nullopt;
    return showFileDialog(parentFor(owner), request);
}

std::optional<ui::Colour> Loop::chooseColour(ui::WindowId owner, ui::Colour initial, ui::CustomColours& custom) {
    if (!interactive_) return std::nullopt;
    return showColourDialog(parentFor(owner), initial, custom);
}

// ---- Shell state --------------------------------------------------------------------------

void Loop::setCursor(ui::Cursor c) {
    if (c == cursor()) return;
    ui::EventLoop::setCursor(c);
    if (c == ui::Cursor::Wait) QApplication::setOverrideCursor(Qt::WaitCursor);
    else QApplication::restoreOverrideCursor();
}

void Loop::showInputPanel(bool shown) {
    ui::EventLoop::showInputPanel(shown);
    // Desktops without an on-screen keyboard ignore this.
    if (shown) QGuiApplication::inputMethod()->show();
    else QGuiApplication::inputMethod()->hide();
}

void Loop::setFullScreen(ui::WindowId w, bool on) {
    ui::EventLoop::setFullScreen(w, on);
    auto it = windows_.find(w);
    if (it == windows_.end() || !it->second || !it->second->isVisible()) return;
    it->second->showQueryMode(on);
}

bool Loop::setMenuBar(ui::WindowId w, int menuId) {
    if (!ui::EventLoop::setMenuBar(w, menuId)) return false;
    auto it = windows_.find(w);
    if (it != windows_.end() && it->second) it->second->setMenu(menuId);
    return true;
}

// ---- Running ---------------------------------------------------------------------------------

int Loop::run() {
    if (quitting()) return exitCode();
    return QApplication::exec();
}

void Loop::quit(int code) {
    ui::EventLoop::quit(code);
    QCoreApplication::exit(code);
}

}  // namespace qtui
