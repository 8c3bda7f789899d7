#include "platform/qt/Loop.h"

#include <QApplication>
#include <QEventLoop>
#include <QInputMethod>
#include <QLibraryInfo>
#include <QLocale>
#include <QScreen>
#include <QTimer>
#include <QTranslator>
#include <QWindow>

#include <algorithm>

#include "platform/qt/CommonDialogs.h"
#include "platform/qt/Text.h"

namespace qtui {

namespace {

// Qt's own texts (file dialog, colour chooser, context menus) in German, once
// per application, wherever the machine's language is set otherwise.
void installGermanTranslations() {
    QCoreApplication* app = QCoreApplication::instance();
    const QString name = QStringLiteral("stavrix-qtbase-de");
    if (!app || app->findChild<QTranslator*>(name)) return;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    auto* translator = new QTranslator(app);
    translator->setObjectName(name);
    if (translator->load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
}

}  // namespace

Loop::Loop(int scale) : scale_(scale < 1 ? 1 : scale), appFont_(QApplication::font()) {
    // Menus and the system's dialogs take the application font: scaled as the
    // dialogs are, so their text is not tiny beside them.
    QFont f = appFont_;
    f.setPixelSize(11 * scale_);
    QApplication::setFont(f);
    installGermanTranslations();
}

Loop::~Loop() {
    for (auto& [key, t] : timers_) delete t;
    for (auto& [id, w] : windows_) {
        if (!w) continue;
        w->detach();
        delete w.data();
    }
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
    QApplication::setFont(appFont_);
}

DialogWindow* Loop::windowOf(const ui::Dialog& d) const {
    auto it = windows_.find(d.window());
    return it == windows_.end() ? nullptr : it->second.data();
}

// A message box or system dialog appears over the window in front, centred
// there: its owner's window, or the modal dialog opened over the owner since.
QWidget* Loop::parentFor(ui::WindowId owner) const {
    auto it = windows_.find(owner);
    QWidget* w = it == windows_.end() ? nullptr : it->second.data();
    if (ui::Dialog* top = foregroundDialog(); top && (!w || top->isModal()))
        if (DialogWindow* front = windowOf(*top)) w = front;
    return w ? w->window() : nullptr;
}

// ---- Posting -------------------------------------------------------------------

void Loop::wake() {
    // Safe from any thread: the call is queued to the thread this object lives in.
    QMetaObject::invokeMethod(this, [this] { dispatchPosted(); }, Qt::QueuedConnection);
}

// ---- Windows -----------------------------------------------------------------------

void Loop::createWindow(ui::Dialog& d) {
    auto owner = windows_.find(d.owner());
    DialogWindow* in = d.tpl().inOwner && owner != windows_.end() ? owner->second.data() : nullptr;
    auto* w = new DialogWindow(d, scale_, in ? in->surface() : nullptr);
    const ui::WindowId id = d.window();
    w->onActivated = [this, id] { activate(id); };
    windows_[id] = w;
    d.setView(w);
}

void Loop::showWindow(ui::Dialog& d) {
    DialogWindow* w = windowOf(d);
    if (!w) return;
    if (w->parentWidget()) {  // a panel in its owner's window
        w->show();
        w->raise();
        w->focusFirst();
        return;
    }
    if (d.isModal()) w->setWindowModality(Qt::ApplicationModal);
    placeOverOwner(*w, d.owner());
    if (fullScreen(d.window())) w->showQueryMode(true);
    else w->show();
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) w->raise();
    w->activateWindow();
    w->focusFirst();
}

// A dialog belongs to the window that opened it: the window manager keeps it
// above its owner, and it first appears centred over the owner's window. A
// window without an owner to be seen (the main window) appears centred on the
// screen, so that the dialogs opened over it at once have a place to centre on.
// Either way the window is kept inside the screen's free area.
void Loop::placeOverOwner(DialogWindow& w, ui::WindowId owner) {
    if (w.isVisible()) return;
    auto it = windows_.find(owner);
    QWidget* o = it == windows_.end() || !it->second ? nullptr : it->second->window();
    if (o == &w || (o && !o->isVisible())) o = nullptr;
    w.winId();  // the native windows exist from here on
    if (o && w.windowHandle() && o->windowHandle()) w.windowHandle()->setTransientParent(o->windowHandle());
    const QScreen* screen = o ? o->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    const QPoint centre = o ? o->frameGeometry().center() : area.center();
    QPoint at = centre - QPoint(w.width() / 2, w.height() / 2);
    at.setX(std::max(area.left(), std::min(at.x(), area.right() + 1 - w.width())));
    at.setY(std::max(area.top(), std::min(at.y(), area.bottom() + 1 - w.height())));
    w.move(at);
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
    return showFileDialog(parentFor(owner), request, scale_);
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
