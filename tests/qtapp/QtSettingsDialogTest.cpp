// The settings dialog on real Qt widgets (offscreen): the colour list has no
// scroll bars of its own, and however it moves, scroll bar and swatches follow.

#include <gtest/gtest.h>

#include <QImage>
#include <QListWidget>
#include <QScrollBar>
#include <QTemporaryDir>

#include "app/SettingsDialog.h"
#include "core/Settings.h"
#include "platform/qt/Loop.h"
#include "platform/qt/Render.h"
#include "support/QtApp.h"
#include "support/TempRoot.h"

TEST(QtSettingsDialog, TheColourListMovesWithItsScrollBarAndSwatches) {
    testsupport::TempRoot root;
    core::AppPaths paths = root.paths();
    core::SettingsRecord settings{};
    core::defaultSettings(settings);
    for (int i = 0; i < 30; ++i) settings.lineColours[i] = i == 12 ? ui::rgb(255, 0, 0) : ui::rgb(0, 0, 255);
    qtui::Loop loop(2);
    app::SettingsDialog dlg(settings, paths, [] { return std::vector<std::string>{"COM1:"}; });
    loop.open(dlg);
    auto* list = qobject_cast<QListWidget*>(loop.windowOf(dlg)->widget(1016));
    auto* bar = qobject_cast<QScrollBar*>(loop.windowOf(dlg)->widget(1028));
    ASSERT_TRUE(list && bar);
    EXPECT_EQ(list->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(list->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(bar->maximum(), 25);

    // The list's own move (wheel, keys) reaches the dialog.
    list->verticalScrollBar()->setValue(12);
    EXPECT_EQ(dlg.topIndex(1016), 12);
    EXPECT_EQ(bar->value(), 12);

    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("settings.png"));
    ASSERT_TRUE(qtui::renderOpenDialog(dlg, png).isEmpty());
    const QImage picture(png);
    EXPECT_EQ(picture.pixelColor(110, 304), QColor(255, 0, 0));  // first swatch: entry 12, at twice the size
    EXPECT_EQ(picture.pixelColor(110, 330), QColor(0, 0, 255));

    bar->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(dlg.topIndex(1016), 25);
    EXPECT_EQ(list->verticalScrollBar()->value(), 25);
}
