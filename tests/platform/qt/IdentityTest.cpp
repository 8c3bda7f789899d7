// The program's identity on the desktop: the desktop entry's name and the icon
// every window carries.

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include "platform/qt/Identity.h"
#include "platform/sys/Version.h"
#include "support/QtApp.h"

TEST(Identity, WindowsCarryTheIconAndTheDesktopEntryName) {
    qtui::setProgramIdentity();
    EXPECT_EQ(QGuiApplication::desktopFileName(), QString::fromUtf8(sys::applicationId()));
    EXPECT_EQ(QApplication::applicationVersion(), QString::fromUtf8(sys::programVersion()));
    // Built into the program, in the sizes the desktop asks for.
    const QList<QSize> sizes = QApplication::windowIcon().availableSizes();
    for (int size : {16, 32, 48, 256}) EXPECT_TRUE(sizes.contains(QSize(size, size))) << size;
    QWidget window;
    EXPECT_EQ(window.windowIcon().cacheKey(), QApplication::windowIcon().cacheKey());
    EXPECT_FALSE(window.windowIcon().pixmap(48).isNull());
}
