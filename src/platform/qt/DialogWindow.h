#pragma once
// qtui::DialogWindow: the Qt window of one ui::Dialog. It builds a widget per
// control of the template, scaled from the 240x320 design, mirrors every model
// change into the widgets (ui::DialogView) and turns what the person does with
// the widgets into ui::UserInput calls, so the model stays the one truth.

#include <QWidget>

#include <functional>
#include <map>
#include <vector>

#include "platform/ui/Dialog.h"

class QMenuBar;
class QScrollArea;
class QStyle;

namespace qtui {

class Surface;

class DialogWindow : public QWidget, public ui::DialogView {
    Q_OBJECT
public:
    // With a parent: a panel inside that widget (ui::DialogTemplate::inOwner),
    // else a window of its own.
    DialogWindow(ui::Dialog& dialog, int scale, QWidget* parent = nullptr);
    ~DialogWindow() override;

    ui::Dialog* dialog() const { return dialog_; }
    QWidget* widget(int controlId) const;  // nullptr for an unknown id
    QWidget* surface() const;              // the dialog's drawing area
    int scale() const { return scale_; }

    void setMenu(int menuId);  // the menu bar of a menu resource (0: none)
    void detach();             // the dialog has gone: no further calls into it
    void refreshAll();         // every widget's state from the model

    // Called when this window becomes the active one.
    std::function<void()> onActivated;

    void changed(int id, ui::Change what, int index) override;

    // The full-screen query mode: a maximised window without a frame, the dialog
    // in its top left corner; off, the window takes the dialog's size again.
    void showQueryMode(bool on);
    bool queryMode() const { return queryMode_; }

    // The keyboard focus on the control the model names, else on the first
    // control a Tab reaches (read-only lines and displays are no Tab stops).
    void focusFirst();
    // The window scrolls its dialog (larger than the screen's free area).
    bool scrolls() const;
    // Off: windows take their dialog's full size whatever the screen (pictures).
    static void setFitToScreen(bool on);

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class Surface;
    void build();
    QWidget* create(const ui::ControlTemplate& def);
    void refresh(const ui::Control& c);
    void refreshItems(const ui::Control& c);
    // Runs a person's action on the model; ignored while the window itself
    // writes model state into the widgets.
    void act(const std::function<void(ui::UserInput&)>& action);
    void layoutWindow();
    // Tab order top-left to bottom-right; a radio group is one stop.
    void orderTabs();
    void updateRadioStops();
    // The radio group (control indices) of a control index; empty if not a radio.
    std::vector<int> radioGroupOf(int index) const;
    void moveInRadioGroup(QWidget* from, int step);

    ui::Dialog* dialog_;
    int scale_;
    Surface* surface_ = nullptr;
    QScrollArea* scroll_ = nullptr;  // a window of its own: scrolls a dialog taller than the screen
    QStyle* style_ = nullptr;
    QMenuBar* menuBar_ = nullptr;
    std::map<int, QWidget*> widgets_;
    std::vector<QWidget*> byIndex_;  // in the order of the dialog's controls
    std::map<QObject*, int> ids_;
    std::vector<std::vector<int>> radioGroups_;  // control indices of each run of radios
    bool syncing_ = false;
    bool queryMode_ = false;
};

}  // namespace qtui
