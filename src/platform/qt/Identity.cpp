#include "platform/qt/Identity.h"

#include <QApplication>

#include "platform/sys/Version.h"

namespace qtui {

QIcon programIcon() {
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/stavrix-%1.png").arg(size), QSize(size, size));
    return icon;
}

void setProgramIdentity() {
    QApplication::setApplicationName(QStringLiteral("Stavrix"));
    QApplication::setApplicationVersion(QString::fromUtf8(sys::programVersion()));
    QGuiApplication::setDesktopFileName(QString::fromUtf8(sys::applicationId()));
    QApplication::setWindowIcon(programIcon());
}

}  // namespace qtui
