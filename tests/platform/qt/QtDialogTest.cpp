// The Qt backend on the offscreen platform: real widgets built from templates,
// kept in step with the model both ways.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFontInfo>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTimer>
#include <QWindow>

#include <cstdlib>
#include <thread>
#include <vector>

#include "app/StartPanel.h"
#include "platform/qt/CommonDialogs.h"
#include "platform/qt/Loop.h"
#include "platform/qt/Render.h"
#include "platform/qt/Text.h"
#include "support/QtApp.h"

using namespace ui;
using namespace ui::tpl;

namespace {

void qtApp() { ASSERT_NE(QApplication::instance(), nullptr); }

struct MainWindowStub : Dialog {
    MainWindowStub() : Dialog(DialogTemplate{1, u"Stavrix", {0, 0, 240, 320}, {}, 450}) {}
    std::vector<int> commands;
    void onCommand(int id, Notify) override { commands.push_back(id); }
};

DialogTemplate formTemplate() {
    return {950, u"Einstellungen", {0, 0, 240, 200}, {
        label(u"Stra\u00dfe / \u00c4nderung:", {4, 4, 232, 16}),
        edit(1017, {4, 24, 232, 20}, Plain, 10),
        check(1035, u"Sommerzeit", {4, 50, 100, 20}),
        threeState(1036, u"Aktuell", {110, 50, 100, 20}),
        list(116, {4, 74, 200, 80}),
        scrollBar(1028, {210, 74, 16, 80}),
        text(1032, u"", {4, 160, 232, 16}),
        button(1, u"OK", {4, 176, 60, 20}, Default),
    }};
}

struct Form : Dialog {
    Form() : Dialog(formTemplate()) {}
    std::vector<std::string> log;
    std::vector<std::u16string> arrived;
    void onInit() override {
        for (const char16_t* t : {u"Wasserstand", u"Durchfluss", u"Leitf\u00e4higkeit"}) addItem(116, t);
        setScrollRange(1028, 0, 31, 7);
    }
    void onCommand(int id, Notify n) override {
        log.push_back(std::to_string(id) + "/" + std::to_string(static_cast<int>(n)));
        if (id == 1) end(1);
    }
    void onScroll(int id, ScrollCode code, int) override {
        if (code == ScrollCode::LineDown) setScrollPos(id, scroll(id).pos + 1);
    }
    void onUser(int, const Payload& p) override { arrived.push_back(p.text); }
    void onTimer(int id) override {
        log.push_back("timer " + std::to_string(id));
        killTimer(id);
    }
    void onPaint(Painter& p) override {
        p.setPen(rgb(255, 0, 0), 6);
        p.line({80, 186}, {130, 186});
        p.setFont({13, 700, u"Tahoma"});
        p.text(140, 179, u"12,5 m\u00fcM");
    }
};

// Types text key by key, as a keyboard would (QTest::keyClicks takes ASCII only).
void typeInto(QWidget* w, const QString& text) {
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}

template <class W>
W* widgetOf(qtui::Loop& loop, const Dialog& d, int id) {
    auto* w = qobject_cast<W*>(loop.windowOf(d)->widget(id));
    EXPECT_NE(w, nullptr) << "control " << id;
    return w;
}

}  // namespace

TEST(QtBackend, StartPanelClickReachesModelAndHandler) {
    qtApp();
    qtui::Loop loop(2);
    MainWindowStub main;
    loop.open(main);
    std::uint32_t model = 2;
    app::StartPanel panel(model);
    loop.open(panel, main.window());

    auto* combo = widgetOf<QComboBox>(loop, panel, 1037);
    ASSERT_EQ(combo->count(), 4);
    EXPECT_EQ(combo->currentText(), QStringLiteral("GW-5x"));
    // The panel is the main window's face: inside it, not a window of its own.
    EXPECT_FALSE(loop.windowOf(panel)->isWindow());
    EXPECT_EQ(loop.windowOf(panel)->window(), loop.windowOf(main));
    EXPECT_EQ(loop.windowOf(panel)->parentWidget(), loop.windowOf(main)->surface());
    EXPECT_EQ(loop.windowOf(panel)->geometry(), QRect(0, 0, 480, 536));
    auto* tessaro = widgetOf<QPushButton>(loop, panel, 40025);
    EXPECT_TRUE(tessaro->isVisible());  // shown by onInit, hidden in the template
    EXPECT_EQ(tessaro->geometry(), QRect(60, 324, 360, 60));  // the design times 2

    QTest::mouseClick(widgetOf<QPushButton>(loop, panel, 40024), Qt::LeftButton);
    QTest::mouseClick(tessaro, Qt::LeftButton);
    EXPECT_EQ(main.commands, (std::vector<int>{40027, 40032}));

    // Enter presses the button that has the focus; Escape does not end the program.
    auto* workbench = widgetOf<QPushButton>(loop, panel, 40024);
    workbench->setFocus(Qt::TabFocusReason);
    QTest::keyClick(workbench, Qt::Key_Return);
    QTest::keyClick(workbench, Qt::Key_Escape);
    EXPECT_EQ(main.commands, (std::vector<int>{40027, 40032, 40027}));
    main.commands.resize(2);

    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Down);  // a person picks the next model
    EXPECT_EQ(model, 3u);
    EXPECT_EQ(panel.selection(1037), 3);
    EXPECT_EQ(panel.text(1037), u"RM-7");

    panel.select(1037, 0);  // the program changes it: the widget follows
    EXPECT_EQ(combo->currentText(), QStringLiteral("HV-5x"));

    // The main window's menu bar from resource 450 sends its commands too.
    auto* menuBar = loop.windowOf(main)->findChild<QMenuBar*>();
    ASSERT_NE(menuBar, nullptr);
    QAction* erase = nullptr;
    for (QAction* a : menuBar->findChildren<QAction*>())
        if (a->text() == QStringLiteral("Daten l\u00f6schen...")) erase = a;
    ASSERT_NE(erase, nullptr);
    erase->trigger();
    EXPECT_EQ(main.commands.back(), 40029);
    if (const char* keep = std::getenv("STAVRIX_KEEP_RENDERS"))
        qtui::renderOpenDialog(main, QString::fromLocal8Bit(keep) + "/main.png");
}

TEST(QtBackend, DialogsOpenCentredOverTheWindowTheyBelongTo) {
    qtApp();
    qtui::Loop loop(1);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    MainWindowStub main;
    loop.open(main);
    qtui::DialogWindow* mainWindow = loop.windowOf(main);
    // The main window first: on the screen's middle, not in its corner.
    EXPECT_LE((mainWindow->frameGeometry().center() - screen.center()).manhattanLength(), 2);

    Form child;
    QPoint childCentre, boxCentre;
    QTimer::singleShot(0, [&] {
        childCentre = loop.windowOf(child)->frameGeometry().center();
        // A box of the main window while the child is in front: over the child.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            boxCentre = box->frameGeometry().center();
            box->button(QMessageBox::Ok)->click();
        });
        main.message(u"Kann Comm-Port nicht \u00f6ffnen");
        child.end(2);
    });
    main.runModal(child);
    EXPECT_LE((childCentre - mainWindow->frameGeometry().center()).manhattanLength(), 2);
    EXPECT_LE((boxCentre - childCentre).manhattanLength(), 4);
}

TEST(QtBackend, MenusAndSystemDialogsAreScaledAndGerman) {
    qtApp();
    qtui::Loop loop(2);
    MainWindowStub main;
    loop.open(main);
    auto* menuBar = loop.windowOf(main)->findChild<QMenuBar*>();
    ASSERT_NE(menuBar, nullptr);
    QMenu* file = menuBar->actions().front()->menu();
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(QFontInfo(file->font()).pixelSize(), 22);  // a pop-up is a window of its own
    EXPECT_EQ(QFontInfo(QFileDialog(nullptr).font()).pixelSize(), 22);
    // Qt's own texts, such as those of the file dialog, speak German.
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Back"), QStringLiteral("Zur\u00fcck"));
}

TEST(QtBackend, FullScreenQueryModeIsAMaximisedWindowWithoutFrame) {
    qtApp();
    qtui::Loop loop(2);
    MainWindowStub main;
    loop.open(main);
    loop.setFullScreen(main.window(), true);  // query mode at start-up
    qtui::DialogWindow* w = loop.windowOf(main);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(w->windowState() & Qt::WindowMaximized);
    EXPECT_EQ(w->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));  // free to fill the desktop
    EXPECT_TRUE(w->isVisible());
    w->resize(1200, 900);  // as a maximised window on a desktop
    auto* menuBar = w->findChild<QMenuBar*>();
    ASSERT_NE(menuBar, nullptr);
    EXPECT_EQ(menuBar->width(), 1200);
    const QImage shot = w->grab().toImage();
    EXPECT_EQ(shot.pixelColor(1100, 800), QColor(Qt::white));  // beside the dialog: white, not grey

    loop.setFullScreen(main.window(), false);  // back to the dialog's own size, with its frame
    EXPECT_FALSE(w->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(w->maximumSize(), w->minimumSize());
    EXPECT_TRUE(w->isVisible());
}

TEST(QtBackend, KeypadKeysLeaveTheFocusInTheFieldAndEnterPressesTheVisibleDefault) {
    qtApp();
    qtui::Loop loop(2);
    struct Keypad : Dialog {
        Keypad()
            : Dialog(DialogTemplate{951, u"Wert", {0, 0, 240, 120}, {
                  button(1078, u"Holen", {4, 4, 100, 22}, Default | Hidden),
                  edit(1017, {4, 30, 92, 22}),
                  button(1107, u"OK", {4, 60, 64, 22}, Default | KeepsFocus),
                  button(1019, u"1", {142, 30, 30, 22}, KeepsFocus),
              }}) {}
        std::vector<int> clicked;
        void onCommand(int id, Notify n) override {
            if (n == Notify::Clicked) clicked.push_back(id);
        }
    } pad;
    loop.open(pad);
    auto* field = widgetOf<QLineEdit>(loop, pad, 1017);
    auto* one = widgetOf<QPushButton>(loop, pad, 1019);
    field->setFocus();
    QTest::mouseClick(one, Qt::LeftButton);
    EXPECT_EQ(loop.windowOf(pad)->focusWidget(), field);  // typed digits still reach the field
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(pad.clicked, (std::vector<int>{1019, 1107}));  // the hidden default is passed over
}

TEST(QtBackend, WidgetsAndModelStayInStepWithGermanText) {
    qtApp();
    qtui::Loop loop(2);
    Form form;
    loop.open(form);
    qtui::DialogWindow* w = loop.windowOf(form);
    ASSERT_NE(w, nullptr);

    // Local text reaches the widgets as proper Unicode...
    auto* list = widgetOf<QListWidget>(loop, form, 116);
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(2)->text(), QStringLiteral("Leitf\u00e4higkeit"));
    QList<QLabel*> labels = w->surface()->findChildren<QLabel*>();
    bool found = false;
    for (QLabel* l : labels) found |= l->text() == QStringLiteral("Stra\u00dfe / \u00c4nderung:");
    EXPECT_TRUE(found);

    // ...and typed Unicode reaches the model as local text, within the limit.
    auto* edit = widgetOf<QLineEdit>(loop, form, 1017);
    edit->setFocus();
    typeInto(edit, QStringLiteral("Gr\u00fcnwald-S\u00fcd"));
    EXPECT_EQ(form.text(1017), u"Gr\u00fcnwald-S");
    EXPECT_EQ(form.focus(), 1017);
    ASSERT_FALSE(form.log.empty());
    EXPECT_EQ(form.log.front(), "1017/3");  // the first edit took the focus at opening
    EXPECT_EQ(std::count(form.log.begin(), form.log.end(), "1017/5"), 10);  // one change per accepted key
    form.log.clear();

    form.setText(1032, u"\u00d6ffne Schnittstelle: COM1:");
    EXPECT_EQ(qobject_cast<QLabel*>(w->widget(1032))->text(), QStringLiteral("\u00d6ffne Schnittstelle: COM1:"));

    auto* check = widgetOf<QCheckBox>(loop, form, 1035);
    QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(6, check->height() / 2));
    EXPECT_TRUE(form.checked(1035));
    EXPECT_EQ(form.focus(), 1035);
    EXPECT_EQ(form.log, (std::vector<std::string>{"1017/4", "1035/0"}));  // the edit lost the focus first
    form.log.clear();
    form.setCheck(1036, Check::Indeterminate);
    EXPECT_EQ(widgetOf<QCheckBox>(loop, form, 1036)->checkState(), Qt::PartiallyChecked);

    // The list taking the focus (Tab, opening) chooses nothing; a key that moves does.
    form.log.clear();
    list->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(form.selection(116), -1);
    EXPECT_EQ(std::count(form.log.begin(), form.log.end(), "116/1"), 0);
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_GE(form.selection(116), 0);
    EXPECT_EQ(std::count(form.log.begin(), form.log.end(), "116/1"), 1);
    form.select(116, -1);
    form.log.clear();

    const QRect line = list->visualItemRect(list->item(1));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, line.center());
    EXPECT_EQ(form.selection(116), 1);
    EXPECT_EQ(form.log, (std::vector<std::string>{"116/1", "116/6"}));  // chosen and activated
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, line.center());
    EXPECT_EQ(form.log.back(), "116/2");
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, line.center());  // the button is up again

    auto* bar = widgetOf<QScrollBar>(loop, form, 1028);
    EXPECT_EQ(bar->maximum(), 25);
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(form.scroll(1028).pos, 1);
    EXPECT_EQ(bar->value(), 1);

    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("form.png"));
    ASSERT_TRUE(qtui::renderOpenDialog(form, png).isEmpty());
    const QImage picture(png);
    EXPECT_EQ(picture.size(), QSize(480, 400));
    EXPECT_EQ(picture.pixelColor(210, 372), QColor(255, 0, 0));  // the swatch, painted at twice the size
    EXPECT_EQ(picture.pixelColor(210, 362), QColor(255, 255, 255));
    if (const char* keep = std::getenv("STAVRIX_KEEP_RENDERS")) QFile::copy(png, QString::fromLocal8Bit(keep) + "/form.png");
    form.hide(116);
    EXPECT_FALSE(list->isVisible());
    form.enable(1, false);
    EXPECT_FALSE(widgetOf<QPushButton>(loop, form, 1)->isEnabled());

}

TEST(QtBackend, ACharacterTheLocalTextCannotHoldIsRefusedWhereItIsTyped) {
    qtApp();
    qtui::Loop loop(1);
    struct Fields : Dialog {
        Fields()
            : Dialog(DialogTemplate{952, u"Bemerkungen", {0, 0, 240, 160}, {
                  edit(1017, {4, 4, 232, 80}, MultiLine),
                  edit(1018, {4, 90, 100, 20}),
                  edit(1020, {110, 90, 60, 20}, Number),
                  combo(1011, {4, 116, 200, 80}, Editable),
              }}) {}
    } form;
    loop.open(form);

    // "abc≥xyz" typed: the "≥" is refused, the cursor stays behind "abc".
    auto* remark = widgetOf<QPlainTextEdit>(loop, form, 1017);
    remark->setFocus();
    typeInto(remark, QStringLiteral("abc\u2265xyz"));
    EXPECT_EQ(form.text(1017), u"abcxyz");
    EXPECT_EQ(remark->toPlainText(), QStringLiteral("abcxyz"));
    EXPECT_EQ(remark->textCursor().position(), 6);
    // Pasted in the middle: the foreign characters go, the rest stays where it was put.
    QTextCursor at = remark->textCursor();
    at.setPosition(3);
    remark->setTextCursor(at);
    remark->insertPlainText(QStringLiteral("-\u00e4\U0001F600\u20ac-"));
    EXPECT_EQ(form.text(1017), u"abc-\u00e4\u0080-xyz");  // "\u00e4" and "\u20ac" are local text
    EXPECT_EQ(remark->textCursor().position(), 7);

    for (int id : {1018, 1020}) {
        auto* field = widgetOf<QLineEdit>(loop, form, id);
        field->setFocus();
        typeInto(field, QStringLiteral("1\u22652\u00b3"));
        EXPECT_EQ(field->cursorPosition(), field->text().size());
    }
    EXPECT_EQ(form.text(1018), u"12\u00b3");
    EXPECT_EQ(form.text(1020), u"12");  // digits only
    auto* port = widgetOf<QComboBox>(loop, form, 1011);
    port->lineEdit()->setFocus();
    typeInto(port->lineEdit(), QStringLiteral("/dev/tty\u2192S0"));
    EXPECT_EQ(form.text(1011), u"/dev/ttyS0");
    // A line the box completes the typed text to is what the model holds too.
    form.addItem(1011, u"COM1:");
    port->lineEdit()->clear();
    typeInto(port->lineEdit(), QStringLiteral("CO"));
    EXPECT_EQ(form.text(1011), qtui::fromQt(port->currentText()));
}

TEST(QtBackend, ArrowKeysMoveThroughAListAndATapOrEnterOpensTheLine) {
    qtApp();
    qtui::Loop loop(1);
    Form form;
    loop.open(form);
    auto* list = widgetOf<QListWidget>(loop, form, 116);
    list->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    form.log.clear();
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_PageDown);
    EXPECT_EQ(form.selection(116), 2);
    EXPECT_EQ(std::count(form.log.begin(), form.log.end(), "116/6"), 0);  // moving opens nothing
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(form.log.back(), "116/6");
    EXPECT_FALSE(form.ended());  // Enter on the list presses no button
    form.log.clear();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    EXPECT_EQ(form.selection(116), 0);
    ASSERT_GE(form.log.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(form.log.end() - 2, form.log.end()), (std::vector<std::string>{"116/1", "116/6"}));
}

TEST(QtBackend, TimersAndPostsFromAnotherThreadRunOnTheQtLoop) {
    qtApp();
    qtui::Loop loop(1);
    Form form;
    const WindowId w = loop.open(form);
    form.log.clear();
    form.setTimer(10001, 30);
    form.setTimer(10006, 10);
    std::u16string line = u"login Ab12/4711";
    std::thread receiver([&loop, w, line]() mutable {
        loop.post(w, 10003, Payload{0, line});
        line.assign(line.size(), u'#');
        loop.postSetText(w, 1032, u"Empfang l\u00e4uft");
    });
    receiver.join();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.log.size() >= 2 && !form.arrived.empty(); }, 3000));
    EXPECT_EQ(form.arrived, (std::vector<std::u16string>{u"login Ab12/4711"}));
    EXPECT_EQ(form.text(1032), u"Empfang l\u00e4uft");
    EXPECT_EQ(form.log, (std::vector<std::string>{"timer 10006", "timer 10001"}));
}

TEST(QtBackend, NestedModalRunsAndMessageBoxesMapToQt) {
    qtApp();
    qtui::Loop loop(1);
    Form owner;
    loop.open(owner);

    // A modal dialog runs its own loop until a person presses OK.
    Form child;
    QTimer::singleShot(0, [&] {
        EXPECT_EQ(loop.foreground(), child.window());
        QTest::mouseClick(qobject_cast<QPushButton*>(loop.windowOf(child)->widget(1)), Qt::LeftButton);
    });
    EXPECT_EQ(owner.runModal(child), 1);
    EXPECT_EQ(loop.foreground(), owner.window());

    auto box = qtui::makeMessageBox(nullptr, {u"Soll die Station <<Ab12 / 4711>>\rerfasst werden?",
                                              u"Unbekannte Station!", Icon::Question, Buttons::YesNo, 1},
                                    1);
    EXPECT_EQ(box->text(), QStringLiteral("Soll die Station <<Ab12 / 4711>>\nerfasst werden?"));
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Unbekannte Station!"));
    EXPECT_EQ(box->icon(), QMessageBox::Question);
    EXPECT_EQ(box->standardButtons(), QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::No));

    QTimer::singleShot(0, [] {
        auto* shown = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->button(QMessageBox::Yes)->text(), QStringLiteral("Ja"));  // German on any machine
        EXPECT_EQ(shown->button(QMessageBox::No)->text(), QStringLiteral("Nein"));
        shown->button(QMessageBox::Yes)->click();
    });
    EXPECT_EQ(owner.message(u"Wirklich l\u00f6schen?", u"", Icon::Question, Buttons::YesNo), Answer::Yes);

    EXPECT_EQ(qtui::fileFilters({{u"Ambrel Rohdaten", u"*.rdt"}, {u"All (*.*)", u"*.*"}}),
              (QStringList{QStringLiteral("Ambrel Rohdaten (*.rdt)"), QStringLiteral("All (*)")}));

    // A chosen name is taken only as it is: no character lost to "?", not too long.
    EXPECT_TRUE(qtui::fileNameProblem(QStringLiteral("/daten/M\u00fchlbach.rdt"), 255).isEmpty());
    EXPECT_TRUE(qtui::fileNameProblem(QStringLiteral("/daten/\u0141\u00f3d\u017a.rdt"), 255)
                    .startsWith(QStringLiteral("Der Name enth\u00e4lt Zeichen")));
    EXPECT_EQ(qtui::fileNameProblem(QStringLiteral("/daten/lang.rdt"), 10),
              QStringLiteral("Der Dateiname ist zu lang: h\u00f6chstens 10 Zeichen!"));
}

TEST(QtBackend, RendersARegisteredDialogToPng) {
    qtApp();
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("112.png"));
    EXPECT_TRUE(qtui::renderDialog(112, png, 2).isEmpty());
    QImage image(png);
    EXPECT_EQ(image.size(), QSize(480, 536));
    EXPECT_FALSE(qtui::renderDialog(4711, png, 2).isEmpty());
}
