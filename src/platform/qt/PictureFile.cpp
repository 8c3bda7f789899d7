#include "platform/qt/PictureFile.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>

#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "platform/qt/QtPainter.h"
#include "platform/qt/Text.h"
#include "platform/ui/PictureFile.h"

namespace qtui {
namespace {

// Fonts need an application; a program without windows gets one that draws
// offscreen, whatever display there is or is not.
void ensureApplication() {
    if (QCoreApplication::instance() != nullptr) return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt wants a private runtime folder and warns on every run without one.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const std::string dir = "/tmp/runtime-" + std::to_string(::getuid());
        ::mkdir(dir.c_str(), 0700);
        struct stat st {};
        if (::stat(dir.c_str(), &st) == 0 && st.st_uid == ::getuid() && (st.st_mode & 0777) == 0700)
            qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(dir));
    }
    static int argc = 1;
    static char name[] = "stavrix";
    static char* argv[] = {name, nullptr};
    static std::unique_ptr<QGuiApplication> app = std::make_unique<QGuiApplication>(argc, argv);
}

void paintOn(QPaintDevice& device, int width, int height, const ui::PictureDraw& draw) {
    QPainter p(&device);
    p.fillRect(QRect(0, 0, width, height), Qt::white);
    QtPainter painter(p);
    draw(painter);
}

std::string write(const std::string& path, ui::PictureFormat format, int width, int height,
                  const ui::PictureDraw& draw) {
    ensureApplication();
    const QString file = QString::fromStdString(path);
    const std::string failed = "Bild kann nicht geschrieben werden: " + path;
    switch (format) {
        case ui::PictureFormat::Png: {
            QImage image(width, height, QImage::Format_RGB32);
            image.fill(Qt::white);
            paintOn(image, width, height, draw);
            return image.save(file, "PNG") ? std::string() : failed;
        }
        case ui::PictureFormat::Svg: {
            QSvgGenerator svg;
            svg.setFileName(file);
            svg.setSize(QSize(width, height));
            svg.setViewBox(QRect(0, 0, width, height));
            svg.setResolution(96);
            svg.setTitle(QStringLiteral("Stavrix"));
            paintOn(svg, width, height, draw);
            return QFile::exists(file) && QFile(file).size() > 0 ? std::string() : failed;
        }
        case ui::PictureFormat::Pdf: {
            QPdfWriter pdf(file);
            pdf.setResolution(96);
            pdf.setPageSize(QPageSize(QSizeF(width * 72.0 / 96.0, height * 72.0 / 96.0), QPageSize::Point));
            pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
            pdf.setCreator(QStringLiteral("Stavrix"));
            paintOn(pdf, width, height, draw);
            return QFile::exists(file) && QFile(file).size() > 0 ? std::string() : failed;
        }
    }
    return failed;
}

}  // namespace

void installPictureWriter() { ui::setPictureWriter(write); }

}  // namespace qtui
