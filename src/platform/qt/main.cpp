// stavrix: the program with windows.
//
//   stavrix [--scale N]                      run (the 240x320 design N times larger, default 2)
//   stavrix --render ID OUT.png [--scale N]  picture of dialog ID, without a display

#include <QApplication>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/StartPanel.h"
#include "platform/qt/Loop.h"
#include "platform/qt/Render.h"

namespace {

struct Options {
    int scale = 2;
    int render = 0;
    const char* out = nullptr;
};

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--scale" && i + 1 < argc) {
            o.scale = std::atoi(argv[++i]);
            if (o.scale < 1 || o.scale > 8) return false;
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

// Stands in for the main window until it lands: the menu bar and the exit command.
class ShellWindow : public ui::Dialog {
public:
    ShellWindow() : Dialog(ui::DialogTemplate{0, u"Stavrix", {0, 0, 240, 294}, {}, 450}) {}
    void onCommand(int id, ui::Notify) override {
        if (id == 40015) loop().quit(0);
        else if (id != 2) message(u"Diese Funktion ist noch nicht verf\u00fcgbar.", u"Stavrix", ui::Icon::Info);
    }
    void onClose() override { loop().quit(0); }
};

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) {
        std::fprintf(stderr, "Aufruf: stavrix [--scale N] [--render ID DATEI.png]\n");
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
    ShellWindow shell;
    loop.open(shell);
    std::uint32_t loggerModel = 0;
    app::StartPanel panel(loggerModel);
    loop.open(panel, shell.window());
    return loop.run();
}
