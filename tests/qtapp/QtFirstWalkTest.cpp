// The demo as a first-time user meets it, on real widgets at scale 2: the main
// window shows its start panel, the quick query opens centred over it, the
// question about the unknown station centred over the quick query, the settings
// take a typed port, and the file dialog and the menus are as large as the
// dialogs, the file dialog in German.
//
// With STAVRIX_KEEP_RENDERS=DIR each step is saved as a picture of the desktop
// (DIR/walk-*.png): every window at its place, later ones on top.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFontInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <cstdlib>
#include <vector>

#include "app/StartUp.h"
#include "platform/qt/Loop.h"
#include "platform/sys/LocalText.h"
#include "query/QuickQueryDialog.h"
#include "sim/Simulator.h"
#include "support/QtApp.h"
#include "support/TempRoot.h"

namespace {

QImage desktop(const std::vector<QWidget*>& windows) {
    QRect all = QGuiApplication::primaryScreen()->geometry();
    for (QWidget* w : windows) all |= w->frameGeometry();
    QImage image(all.size(), QImage::Format_RGB32);
    image.fill(QColor(70, 90, 110));
    QPainter p(&image);
    for (QWidget* w : windows)
        if (w->isVisible()) p.drawPixmap(w->geometry().topLeft() - all.topLeft(), w->grab());
    return image;
}

void keep(const std::vector<QWidget*>& windows, const char* name) {
    if (const char* dir = std::getenv("STAVRIX_KEEP_RENDERS"))
        desktop(windows).save(QString::fromLocal8Bit(dir) + QStringLiteral("/walk-%1.png").arg(QLatin1String(name)));
}

int apart(QPoint a, QPoint b) { return (a - b).manhattanLength(); }

}  // namespace

TEST(QtFirstWalk, TheDemoAsAFirstTimeUserSeesIt) {
    testsupport::TempRoot root;
    qtui::Loop loop(2);
    app::Application application(loop, root.path());
    sim::Simulator simulator;
    std::string error;
    ASSERT_TRUE(simulator.start(&error)) << error;
    application.context().runPort = sys::fromBytes(simulator.path());

    // The quick query over the main window; "Momentanwerte holen" asks about
    // the logger's station, which is unknown; "Nein", then the quick query closes.
    bool asked = false;
    QTimer::singleShot(0, [&] {
        auto* quick = dynamic_cast<query::QuickQueryDialog*>(loop.foregroundDialog());
        ASSERT_NE(quick, nullptr);
        QWidget* main = loop.windowOf(application.mainWindow());
        QWidget* quickWindow = loop.windowOf(*quick);
        ASSERT_NE(application.startPanel(), nullptr);
        QWidget* panel = loop.windowOf(*application.startPanel());
        EXPECT_TRUE(panel->isVisible());
        EXPECT_EQ(panel->window(), main);  // the main window's face, not a window of its own
        EXPECT_LE(apart(quickWindow->frameGeometry().center(), main->frameGeometry().center()), 4);
        keep({main, quickWindow}, "1-quick-query");

        auto* poll = new QTimer(quickWindow);
        auto waited = std::make_shared<int>(0);
        QObject::connect(poll, &QTimer::timeout, [&, quick, main, quickWindow, poll, waited] {
            *waited += 50;
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                asked = box->windowTitle() == QStringLiteral("Unbekannte Station!");
                EXPECT_TRUE(asked) << qUtf8Printable(box->text());
                EXPECT_LE(apart(box->frameGeometry().center(), quickWindow->frameGeometry().center()), 4);
                keep({main, quickWindow, box}, "2-message-box");
                box->button(QMessageBox::No)->click();
                return;
            }
            if (!asked && *waited < 30000) return;
            poll->stop();
            quick->user().click(2);
        });
        poll->start(50);
        quick->user().click(query::QuickQueryDialog::kStart);
    });
    ASSERT_TRUE(application.start(app::Application::Mode::QuickQueryFirst));
    EXPECT_TRUE(asked);
    QWidget* main = loop.windowOf(application.mainWindow());
    ASSERT_NE(main, nullptr);
    keep({main}, "3-main-window");

    // The settings take the simulator's pseudo-terminal typed into the port box.
    QTimer::singleShot(0, [&] {
        ui::Dialog* settings = loop.foregroundDialog();
        ASSERT_TRUE(settings && settings->resourceId() == 104);
        qtui::DialogWindow* w = loop.windowOf(*settings);
        EXPECT_LE(apart(w->frameGeometry().center(), main->frameGeometry().center()), 4);
        auto* port = qobject_cast<QComboBox*>(w->widget(1011));
        ASSERT_TRUE(port && port->lineEdit());
        port->lineEdit()->clear();
        port->lineEdit()->setFocus();
        QTest::keyClicks(port->lineEdit(), QString::fromStdString(simulator.path()));
        keep({main, w}, "4-settings");
        QTest::mouseClick(qobject_cast<QPushButton*>(w->widget(1)), Qt::LeftButton);
    });
    application.mainWindow().user().menu(40020);
    EXPECT_EQ(sys::readField(application.context().settings.portName), sys::fromBytes(simulator.path()));

    // "Datenfile exportieren...": the system's file dialog over the main window,
    // in German and as large as the dialogs.
    bool fileAsked = false;
    QTimer::singleShot(0, [&] {
        auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(files, nullptr);
        fileAsked = true;
        EXPECT_LE(apart(files->frameGeometry().center(), main->frameGeometry().center()), 4);
        EXPECT_EQ(QFontInfo(files->font()).pixelSize(), 22);
        bool german = false;
        for (auto* b : files->findChildren<QToolButton*>()) german |= b->toolTip() == QStringLiteral("Zur\u00fcck");
        EXPECT_TRUE(german);
        keep({main, files}, "5-file-dialog");
        files->reject();
    });
    application.mainWindow().user().menu(40031);
    EXPECT_TRUE(fileAsked);

    // The menu at scale 2: its text as large as the dialogs'.
    auto* bar = main->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    QMenu* file = bar->actions().front()->menu();
    ASSERT_NE(file, nullptr);
    bar->setActiveAction(bar->actions().front());
    ASSERT_TRUE(QTest::qWaitFor([file] { return file->isVisible(); }, 5000));
    EXPECT_EQ(QFontInfo(file->font()).pixelSize(), 22);
    keep({main, file}, "6-menu");
    file->close();
}
