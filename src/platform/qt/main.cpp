// stavrix: the program with windows.
//
//   stavrix [--root DIR] [--scale N]         run (the 240x320 design N times larger, default 2)
//   stavrix --render ID OUT.png [--scale N]  picture of dialog ID, without a display
//
// One program runs per root folder: a second start on the same root brings the
// running one to the front and ends with 0.

#include <QApplication>

#include <cstdio>
#include <cstring>
#include <string>

#include "app/StartUp.h"
#include "platform/qt/Loop.h"
#include "platform/qt/Render.h"
#include "platform/sys/Paths.h"
#include "platform/sys/SingleInstance.h"

namespace {

struct Options {
    int scale = 2;
    int render = 0;
    const char* out = nullptr;
    std::string root;
};

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--scale" && i + 1 < argc) {
            o.scale = std::atoi(argv[++i]);
            if (o.scale < 1 || o.scale > 8) return false;
        } else if (a == "--root" && i + 1 < argc) {
            o.root = argv[++i];
        } else if (a == "--render" && i + 2 < argc) {
            o.render = std::atoi(argv[++i]);
            o.out = argv[++i];
            if (o.render <= 0) return false;
        } else if (a.rfind("-platform", 0) == 0 || a.rfind("--", 0) != 0) {
            // left to Qt (e.g. -platform offscreen)
        } else {
            return false;
        }
    }
    return true;
}

// Another start asked for this program: its main window and the window in
// front of it come up, restored if they were minimised.
void bringToFront(qtui::Loop& loop, app::Application& application) {
    for (ui::Dialog* d : {static_cast<ui::Dialog*>(&application.mainWindow()), loop.foregroundDialog()}) {
        QWidget* w = d ? loop.windowOf(*d) : nullptr;
        if (!w) continue;
        w->setWindowState((w->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
        if (QGuiApplication::platformName() != QLatin1String("offscreen")) w->raise();
        w->activateWindow();
    }
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) {
        std::fprintf(stderr, "Aufruf: stavrix [--root ORDNER] [--scale N] [--render ID DATEI.png]\n");
        return 2;
    }
    if (o.render && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Stavrix"));

    if (o.render) {
        const QString error = qtui::renderDialog(o.render, QString::fromLocal8Bit(o.out), o.scale);
        if (!error.isEmpty()) {
            std::fprintf(stderr, "%s\n", qUtf8Printable(error));
            return 1;
        }
        return 0;
    }

    qtui::Loop loop(o.scale);
    const std::filesystem::path root = sys::rootFolder(o.root);
    sys::SingleInstance instance(root);  // after the loop, so it stops serving before the loop goes
    if (instance.role() == sys::SingleInstance::Role::Other) {
        instance.activateFirst();
        return 0;
    }
    app::Application application(loop, root);
    instance.serve([&loop, &application] {
        QMetaObject::invokeMethod(&loop, [&loop, &application] { bringToFront(loop, application); },
                                  Qt::QueuedConnection);
    });
    if (!application.start()) return 0;
    return application.run();
}
