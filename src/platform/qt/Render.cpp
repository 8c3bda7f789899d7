#include "platform/qt/Render.h"

#include <QApplication>
#include <QBuffer>
#include <QPixmap>

#include "platform/qt/DialogWindow.h"
#include "platform/qt/Loop.h"
#include "platform/sys/AtomicFile.h"
#include "platform/ui/Preview.h"

namespace qtui {

QString renderDialog(int resourceId, const QString& pngPath, int scale) {
    std::unique_ptr<ui::Dialog> d = ui::makePreview(resourceId);
    if (!d) return QStringLiteral("Dialog %1 gibt es nicht.").arg(resourceId);
    Loop loop(scale);
    loop.setInteractive(false);
    DialogWindow::setFitToScreen(false);  // the whole dialog, whatever the screen
    loop.open(*d);
    if (!d->isOpen()) return QStringLiteral("Dialog %1 hat sich beim Öffnen geschlossen.").arg(resourceId);
    return renderOpenDialog(*d, pngPath);
}

QString renderOpenDialog(const ui::Dialog& d, const QString& pngPath) {
    auto* loop = d.isOpen() ? dynamic_cast<Loop*>(&d.loop()) : nullptr;
    DialogWindow* w = loop ? loop->windowOf(d) : nullptr;
    if (!w) return QStringLiteral("Dialog %1 ist nicht offen.").arg(d.resourceId());
    QApplication::processEvents();
    // Drawn into memory, then written through a temporary file: a full disk
    // leaves no half picture behind and is named.
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !w->grab().save(&buffer, "PNG"))
        return QStringLiteral("Kann %1 nicht schreiben.").arg(pngPath);
    std::string why;
    if (!sys::writeFileAtomically(pngPath.toStdString(), std::string_view(png.constData(), png.size()), &why))
        return QStringLiteral("Kann %1 nicht schreiben. ").arg(pngPath) + QString::fromStdString(why);
    return {};
}

}  // namespace qtui
