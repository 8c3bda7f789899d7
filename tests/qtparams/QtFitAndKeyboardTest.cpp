// Every dialog on a laptop's screen, a dialog larger than the screen scrolled,
// and the keyboard through the workbench and the RM-7 channel editor: where
// the focus starts, where Tab stops, and the group radios as one stop that the
// arrows move (real widgets, offscreen).

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QScrollArea>
#include <QTest>
#include <QTextBrowser>

#include "params/ui/ChannelEditor.h"
#include "params/ui/EditorPreview.h"
#include "params/ui/ParameterWorkbench.h"
#include "platform/qt/DialogWindow.h"
#include "platform/qt/Loop.h"
#include "platform/ui/Preview.h"
#include "platform/ui/TemplateRegistry.h"
#include "support/QtApp.h"

namespace {

using W = params::ParameterWorkbench;
using C = params::ChannelEditor;

// The control ids a Tab reaches from the focused widget, once round.
std::vector<int> tabStops(qtui::DialogWindow& w) {
    std::map<QWidget*, int> ids;
    for (const auto& c : w.dialog()->controls())
        if (QWidget* x = w.widget(c.id())) ids[x] = c.id();
    std::vector<int> stops;
    QWidget* start = QApplication::focusWidget();
    if (!start) return stops;
    QWidget* x = start;
    do {
        if ((x->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && x->isVisibleTo(&w) && x->isEnabled() &&
            ids.count(x))
            stops.push_back(ids[x]);
        x = x->nextInFocusChain();
    } while (x && x != start && stops.size() < 100);
    return stops;
}

TEST(QtFit, EveryDialogFitsALaptopAtTheDefaultScale) {
    // 1366x768 less a title bar and a panel: at most 700 pixels at scale 2
    // (and so at scale 1).
    qtui::DialogWindow::setFitToScreen(false);
    const std::vector<int> ids = res::dialogIds();
    ASSERT_GT(ids.size(), 40u);
    for (int id : ids) {
        ui::Dialog d(*res::dialog(id));
        qtui::DialogWindow w(d, 2);
        w.setMenu(d.tpl().menu);
        EXPECT_LE(w.height(), 700) << "dialog " << id;
        EXPECT_LE(w.width(), 1366) << "dialog " << id;
        w.detach();
    }
    qtui::DialogWindow::setFitToScreen(true);
}

TEST(QtFit, ADialogLargerThanTheScreenScrollsToItsButtons) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    std::unique_ptr<ui::Dialog> d = ui::makePreview(params::kChannelEditorRm7Id);
    qtui::Loop loop(4);  // 1320 pixels high: more than any screen offers here
    loop.open(*d);
    qtui::DialogWindow* w = loop.windowOf(*d);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->scrolls());
    EXPECT_LE(w->height(), area.height());
    // "Beenden" at the bottom: focused, it is scrolled into view.
    QWidget* quit = w->widget(params::RecordEditor::kQuit);
    quit->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    auto* scroll = w->findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    const QRect shown(scroll->viewport()->mapToGlobal(QPoint(0, 0)), scroll->viewport()->size());
    EXPECT_TRUE(shown.contains(quit->mapToGlobal(quit->rect().center())));
    d->end(0);
}

// The parameter side's dialogs: workbenches, editors, initialisation, deletion, login.
bool parameterDialog(int id) { return id >= 200 || id == 114 || id == 144 || id == 168 || id == 152 || id == 153 || id == 158; }

TEST(QtFit, TextsAreShownWholeAtEveryScale) {
    // A label too narrow for its text is cut with "…" and gets the whole text
    // as its tool tip; a button or a list too narrow shows less than its text.
    qtui::DialogWindow::setFitToScreen(false);
    std::vector<std::string> cut;
    for (int scale : {1, 2, 3})
        for (int id : res::dialogIds()) {
            std::unique_ptr<ui::Dialog> d = ui::makePreview(id);
            if (!d) d = std::make_unique<ui::Dialog>(*res::dialog(id));
            qtui::Loop loop(scale);
            loop.setInteractive(false);
            loop.open(*d);
            if (!d->isOpen()) continue;
            qtui::DialogWindow* w = loop.windowOf(*d);
            auto note = [&](const QString& text) {
                cut.push_back("scale " + std::to_string(scale) + ", dialog " + std::to_string(id) + ": " +
                              text.toStdString());
            };
            for (QLabel* l : w->surface()->findChildren<QLabel*>())
                if (l->isVisibleTo(w) && !l->toolTip().isEmpty()) note(l->toolTip());
            if (parameterDialog(id)) {
                for (QAbstractButton* b : w->surface()->findChildren<QAbstractButton*>()) {
                    const QString text = QString(b->text()).remove(QLatin1Char('&'));
                    const int needed = qobject_cast<QPushButton*>(b)
                                           ? b->fontMetrics().horizontalAdvance(text) + 6
                                           : b->sizeHint().width() - 1;
                    if (b->isVisibleTo(w) && needed > b->width()) note(text);
                }
                for (QComboBox* c : w->surface()->findChildren<QComboBox*>())
                    if (c->isVisibleTo(w) && c->fontMetrics().horizontalAdvance(c->currentText()) + 18 * scale > c->width())
                        note(c->currentText());
            }
            if (!d->ended()) d->end(0);
        }
    qtui::DialogWindow::setFitToScreen(true);
    EXPECT_TRUE(cut.empty()) << testing::PrintToString(cut);
}

TEST(QtKeyboard, WorkbenchStartsOnTheGroupsAndTabsRowByRow) {
    std::unique_ptr<ui::Dialog> d = ui::makePreview(144);  // RM-7
    qtui::Loop loop(2);
    loop.open(*d);
    qtui::DialogWindow* w = loop.windowOf(*d);
    ASSERT_NE(w, nullptr);
    QApplication::processEvents();
    // Title, status and "Aktuell" are no stops; the twelve radios are one.
    EXPECT_EQ(tabStops(*w), (std::vector<int>{W::kRadioBase + 0, W::kEdit, W::kQuit, W::kFileRead, W::kFileWrite,
                                              W::kLoggerRead, W::kLoggerWrite, W::kFileCompare}));
    // The arrows move in the group and choose.
    QTest::keyClick(w->widget(W::kRadioBase + 0), Qt::Key_Down);
    auto& wb = static_cast<W&>(*d);
    EXPECT_EQ(wb.state().selectedGroup, 1u);
    EXPECT_EQ(QApplication::focusWidget(), w->widget(W::kRadioBase + 1));
    EXPECT_EQ(tabStops(*w).front(), W::kRadioBase + 1);  // the chosen radio is the group's stop
    QTest::keyClick(w->widget(W::kRadioBase + 1), Qt::Key_Up);
    EXPECT_EQ(wb.state().selectedGroup, 0u);
    // "Aktuell" takes no click.
    QTest::mouseClick(w->widget(W::kCurrent), Qt::LeftButton);
    EXPECT_EQ(d->check(W::kCurrent), ui::Check::Indeterminate);
    d->end(0);
}

TEST(QtKeyboard, ChannelEditorStartsOnTheNameAndTabsInReadingOrder) {
    std::unique_ptr<ui::Dialog> d = ui::makePreview(params::kChannelEditorRm7Id);
    qtui::Loop loop(2);
    loop.open(*d);
    qtui::DialogWindow* w = loop.windowOf(*d);
    ASSERT_NE(w, nullptr);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), w->widget(C::kName)) << d->focus();
    EXPECT_EQ(tabStops(*w),
              (std::vector<int>{C::kName, C::kActive, C::kMeasurand, C::kVariant, C::kInput, C::kDecimals,
                                C::kInterval, C::kMeasureType, C::kSecond, C::kSerialPort, C::kCalculation, C::kMin,
                                C::kHysteresis, C::kSensor, C::kScaling, C::kSetValue, params::RecordEditor::kPrevious,
                                params::RecordEditor::kNext, params::RecordEditor::kFromLogger,
                                params::RecordEditor::kToLogger, params::RecordEditor::kQuit}));
    d->end(0);
}

TEST(QtText, ALineEditShowsAStoredNumberBeyondWhatItTakesWhenTyped) {
    // "für … sec" takes four digits; the logger holds five.
    class Seconds : public ui::Dialog {
    public:
        Seconds()
            : Dialog(ui::DialogTemplate{9301, u"Sekunden", {0, 0, 100, 40},
                                        {ui::tpl::edit(1, {4, 4, 40, 20}, ui::Number, 4)}}) {}
        void onInit() override { setText(1, u"12345"); }
    } d;
    qtui::Loop loop(1);
    loop.open(d);
    auto* e = qobject_cast<QLineEdit*>(loop.windowOf(d)->widget(1));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->text(), QStringLiteral("12345"));  // not "1234"
    d.end(0);
}

TEST(QtGuide, HelpOpensTheGuideWithItsPictures) {
    qtui::Loop loop(2);
    ASSERT_TRUE(loop.showGuide(ui::kNoWindow));  // the guide of the source tree, beside the build
    QTextBrowser* guide = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* b = qobject_cast<QTextBrowser*>(w); b && b->isVisible()) guide = b;
    ASSERT_NE(guide, nullptr);
    EXPECT_TRUE(guide->toPlainText().contains(QStringLiteral("Parameter lesen und senden")));
    EXPECT_TRUE(guide->document()->toHtml().contains(QStringLiteral("bilder/werkbank.png")));
    guide->close();
}

}  // namespace
