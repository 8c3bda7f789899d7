#pragma once
// qtui::Loop: the event loop of the program with windows. Dialogs become
// DialogWindows scaled by `scale` (the 240x320 design times scale), timers are
// QTimers, posts from other threads arrive through queued calls, modal runs are
// nested QEventLoops, and message boxes, file dialogs and the colour chooser are
// Qt's own. Needs a QApplication; the loop scales the application font (menus,
// file dialogs) with the dialogs and loads Qt's German translations.
//
//     QApplication app(argc, argv);
//     qtui::Loop loop(2);
//     app::StartPanel panel(settings.loggerModel);
//     loop.open(panel, mainWindow.window());
//     return loop.run();
//
// Qt tests (a test folder named qt*, including tests/support/QtApp.h) open
// dialogs on a qtui::Loop, find widgets with loop.windowOf(dlg)->widget(id),
// click them with QTest and read the model; qtui::renderOpenDialog(dlg, path)
// saves what the window shows.

#include <QFont>
#include <QObject>
#include <QPointer>

#include <map>

#include "platform/qt/DialogWindow.h"
#include "platform/ui/EventLoop.h"

class QEventLoop;
class QTimer;

namespace qtui {

class Loop : public QObject, public ui::EventLoop {
    Q_OBJECT
public:
    explicit Loop(int scale = 2);
    ~Loop() override;

    int scale() const { return scale_; }
    DialogWindow* windowOf(const ui::Dialog& d) const;
    // Not interactive (rendering): message boxes take their default button,
    // file dialogs and the colour chooser are cancelled, nested modal dialogs
    // end at once with 2; nothing waits for a person.
    void setInteractive(bool on) { interactive_ = on; }

    void setTimer(ui::WindowId w, int id, int ms) override;
    void killTimer(ui::WindowId w, int id) override;
    ui::Answer messageBox(ui::WindowId owner, const ui::MessageBox& box) override;
    std::optional<std::u16string> fileDialog(ui::WindowId owner, const ui::FileRequest& request) override;
    std::optional<ui::Colour> chooseColour(ui::WindowId owner, ui::Colour initial,
                                           ui::CustomColours& custom) override;
    void setCursor(ui::Cursor c) override;
    void showInputPanel(bool shown) override;
    void setFullScreen(ui::WindowId w, bool on) override;
    bool setMenuBar(ui::WindowId w, int menuId) override;
    bool showGuide(ui::WindowId owner) override;
    int run() override;
    void quit(int code = 0) override;

protected:
    void wake() override;
    void createWindow(ui::Dialog& d) override;
    void showWindow(ui::Dialog& d) override;
    void destroyWindow(ui::Dialog& d) override;
    void runModalLoop(ui::Dialog& d) override;
    void modalEnded(ui::Dialog& d) override;
    void killTimers(ui::WindowId w) override;

private:
    QWidget* parentFor(ui::WindowId owner) const;
    void placeOverOwner(DialogWindow& w, ui::WindowId owner);

    int scale_;
    QFont appFont_;  // the application font before this loop scaled it
    bool interactive_ = true;
    std::map<ui::WindowId, QPointer<DialogWindow>> windows_;
    std::map<std::pair<ui::WindowId, int>, QTimer*> timers_;
    std::map<const ui::Dialog*, QEventLoop*> modalLoops_;
    QPointer<QWidget> guide_;  // the user guide's window, once opened
};

}  // namespace qtui
