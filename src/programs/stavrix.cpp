// stavrix: the program with windows.
//
//   stavrix [--root DIR] [--scale N]         run (the 240x320 design N times larger, default 2)
//   stavrix --render ID OUT.png [--scale N] [--model NAME]
//                                            picture of dialog ID, without a display
//                                            (of the model's workbench or editor)
//   stavrix --render list                    every dialog: its id and caption
//   stavrix --demo [--screenshot OUT.png]    the quick query at once, on a simulated logger
//                                            (and modem stations behind a simulated exchange);
//                                            "Parametrieren..." on a simulated logger of each model;
//                                            without --root on a temporary root, removed at the end
//   --trace FILE                             every byte to and from the logger, into FILE
//   stavrix --version | --help
//
// One program runs per root folder: a second start on the same root brings the
// running one to the front and ends with 0.

#include <QApplication>
#include <QMessageBox>
#include <QSocketNotifier>
#include <QTimer>

#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/StartUp.h"
#include "params/ui/ConnectionProfiles.h"
#include "platform/qt/PictureFile.h"
#include "platform/qt/Identity.h"
#include "platform/qt/Loop.h"
#include "params/protocol/ParamModel.h"
#include "platform/qt/Render.h"
#include "platform/serial/Trace.h"
#include "platform/ui/Preview.h"
#include "platform/ui/TemplateRegistry.h"
#include "platform/sys/LocalText.h"
#include "platform/sys/Paths.h"
#include "platform/sys/SingleInstance.h"
#include "platform/sys/Version.h"
#include "query/QuickQueryDialog.h"
#include "datahandling/StationDirectory.h"
#include "sim/PhoneExchange.h"
#include "sim/Simulator.h"

namespace {

struct Options {
    int scale = 2;
    int render = 0;
    bool renderList = false;
    std::string model;
    const char* out = nullptr;
    std::string root;
    bool demo = false;
    const char* screenshot = nullptr;
    std::string trace;
    bool version = false;
    bool help = false;
};

const char* kUsage =
    "Aufruf: stavrix [--root ORDNER] [--scale N] [--trace DATEI]\n"
    "        stavrix --demo [--screenshot DATEI.png]\n"
    "        stavrix --render ID DATEI.png [--scale N]\n"
    "        stavrix --version | --help\n"
    "Feldterminal für Datenlogger an Messstationen: Momentanwerte, Datenabruf,\n"
    "Kontrollmessung, Tabelle, Graphik, Export und Parametrierung.\n\n"
    "  --root ORDNER      Wurzelordner aller Daten (sonst $STAVRIX_ROOT,\n"
    "                     sonst ~/.local/share/stavrix)\n"
    "  --scale N          die Dialoge N-mal größer (1 bis 8, Vorgabe 2)\n"
    "  --trace DATEI      jedes Byte zum und vom Logger in DATEI protokollieren\n"
    "  --demo             Schnellabfrage und Parametrieren an simulierten Loggern,\n"
    "                     \"Alle Modemstationen abfragen\" \u00FCber ein simuliertes\n"
    "                     Telefonnetz; ohne --root auf einem vor\u00FCbergehenden\n"
    "                     Ordner, der am Ende gel\u00F6scht wird (die eigenen Daten\n"
    "                     bleiben unber\u00FChrt)\n"
    "  --screenshot DATEI mit --demo: Bild der Schnellabfrage nach der Abfrage\n"
    "  --render ID DATEI  Bild des Dialogs ID als PNG, ohne Bildschirm\n"
    "  --model TYP        mit --render: Werkbank oder Editor dieses Loggertyps\n"
    "                     (RM-7, GW-5x, HV-5x, GW-8)\n"
    "  --render list      alle Dialoge: Nummer und Titel, einer je Zeile\n"
    "  --version          Version ausgeben\n"
    "  --help             diese Hilfe\n";

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--scale" && i + 1 < argc) {
            o.scale = std::atoi(argv[++i]);
            if (o.scale < 1 || o.scale > 8) return false;
        } else if (a == "--root" && i + 1 < argc) {
            o.root = argv[++i];
        } else if (a == "--render" && i + 1 < argc && std::string(argv[i + 1]) == "list") {
            o.renderList = true;
            ++i;
        } else if (a == "--model" && i + 1 < argc) {
            o.model = argv[++i];
        } else if (a == "--render" && i + 2 < argc) {
            o.render = std::atoi(argv[++i]);
            o.out = argv[++i];
            if (o.render <= 0) return false;
        } else if (a == "--demo") {
            o.demo = true;
        } else if (a == "--screenshot" && i + 1 < argc) {
            o.screenshot = argv[++i];
        } else if (a == "--trace" && i + 1 < argc) {
            o.trace = argv[++i];
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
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
        w = w->window();  // the start panel is part of the main window
        w->setWindowState((w->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
        if (QGuiApplication::platformName() != QLatin1String("offscreen")) w->raise();
        w->activateWindow();
    }
}

// stavrix --demo --screenshot FILE: presses "Momentanwerte holen" in the quick
// query, saves its window once the query has ended (or after 20 s), then closes
// what the query opened on top of it (the remark) and the quick query.
void screenshotAfterQuery(qtui::Loop& loop, const char* file, int& code) {
    QTimer::singleShot(500, &loop, [&loop, file, &code] {
        auto* quick = dynamic_cast<query::QuickQueryDialog*>(loop.foregroundDialog());
        if (!quick) {
            std::fprintf(stderr, "Die Schnellabfrage ist nicht offen.\n");
            code = 1;
            return;
        }
        quick->user().click(query::QuickQueryDialog::kStart);
        auto* poll = new QTimer(&loop);
        auto waited = std::make_shared<int>(0);
        auto saved = std::make_shared<bool>(false);
        QObject::connect(poll, &QTimer::timeout, &loop, [&loop, quick, poll, waited, saved, file, &code] {
            *waited += 200;
            if (!*saved) {
                if (quick->session().outcome() == query::Outcome::None && *waited < 20000) {
                    // A question of the query (an unknown station) is answered No at once.
                    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) box->reject();
                    return;
                }
                const QString failure = qtui::renderOpenDialog(*quick, QString::fromLocal8Bit(file));
                if (!failure.isEmpty()) std::fprintf(stderr, "%s\n", qUtf8Printable(failure));
                code = failure.isEmpty() ? 0 : 1;
                *saved = true;
            }
            // A message box the query left open (the station form cancelled
            // during the unknown-station question says so) is answered first.
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                box->reject();
                return;
            }
            if (ui::Dialog* top = loop.foregroundDialog(); top && top != quick) {
                top->end(2);  // one a tick, so its modal run can return first
                return;
            }
            poll->stop();
            poll->deleteLater();
            quick->user().click(2);
        });
        poll->start(200);
    });
}

// Whether Qt will find a display: a platform given (-platform, QT_QPA_PLATFORM)
// is taken as it is; otherwise an X11 or Wayland display must be named.
bool hasDisplay(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0 || std::strncmp(argv[i], "-platform=", 10) == 0) return true;
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* v = std::getenv(name); v && *v) return true;
    return false;
}

// A new folder below the temporary folder, removed with everything in it when
// the object goes (after the program's last file is closed).
class DemoRoot {
public:
    DemoRoot() {
        std::string name = (std::filesystem::temp_directory_path() / "stavrix-demo-XXXXXX").string();
        if (::mkdtemp(name.data())) path_ = name;
    }
    ~DemoRoot() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    DemoRoot(const DemoRoot&) = delete;
    DemoRoot& operator=(const DemoRoot&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Ctrl+C or a kill end the demo, its folder removed first (the modal dialogs
// run loops of their own, which a request to quit would not reach).
int signalPipe[2] = {-1, -1};
void removeOnSignals(QApplication& app, std::filesystem::path folder) {
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [folder] {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
        std::_Exit(130);
    });
    struct sigaction sa {};
    sa.sa_handler = [](int) {
        const char c = 1;
        [[maybe_unused]] auto n = ::write(signalPipe[1], &c, 1);
    };
    ::sigemptyset(&sa.sa_mask);
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(sig, &sa, nullptr);
}

// The demo's modem stations, registered when the directory has none with a
// telephone number (the user's own stations stay as they are).
void addDemoModemStations(core::AppContext& ctx, const std::vector<sim::ExchangeStation>& stations) {
    auto entries = datahandling::readStationDirectory(ctx.paths, datahandling::DirectoryOpen::CreateIfMissing);
    if (!entries) return;
    for (const auto& e : *entries)
        if (sys::readField(e.phone).size() >= 2) return;
    for (const auto& s : stations) {
        core::StationEntry e{};
        sys::writeField(e.owner, sys::fromBytes(s.owner));
        sys::writeField(e.number, sys::fromBytes(s.number));
        sys::writeField(e.name, u"Demo-Modemstation " + sys::fromBytes(s.number));
        sys::writeField(e.loggerType, s.model == params::Model::GW5x   ? u"GW-5x"
                                      : s.model == params::Model::HV5x ? u"HV-5x"
                                                                       : u"RM-7");
        sys::writeField(e.phone, sys::fromBytes(s.phone));
        e.flags = core::kStationCollect;
        datahandling::defaultStationPaths(e);
        entries->push_back(e);
    }
    datahandling::writeStationDirectory(ctx.paths, *entries);
}

}  // namespace

int main(int argc, char** argv) {
    // A file-size limit (ulimit -f) makes a write past it fail with EFBIG, which
    // every writer reports in its own words, instead of ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
    Options o;
    if (!parse(argc, argv, o)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    if (o.version) std::puts(sys::versionLine("stavrix").c_str());
    else if (o.help) std::fputs(kUsage, stdout);
    if (o.version || o.help) return 0;
    if (o.renderList) {
        for (int id : res::dialogIds())
            std::printf("%d\t%s\n", id, sys::toUtf8(res::dialog(id)->caption).c_str());
        return 0;
    }
    if (!o.model.empty() && !params::modelByName(o.model)) {
        std::fprintf(stderr, "Unbekannter Loggertyp %s (RM-7, GW-5x, HV-5x, GW-8)\n", o.model.c_str());
        return 2;
    }
    ui::setPreviewOption(o.model);
    qtui::installPictureWriter();
    if (!o.trace.empty() && !serial::startTrace(o.trace)) {
        std::fprintf(stderr, "Kann die Protokolldatei nicht anlegen: %s\n", o.trace.c_str());
        return 1;
    }
    if ((o.render || o.screenshot) && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Without a display Qt would abort in English; say so in German instead.
    if (!hasDisplay(argc, argv)) {
        std::fputs("stavrix braucht eine grafische Oberfl\u00E4che, aber es ist keine da (weder DISPLAY noch\n"
                   "WAYLAND_DISPLAY gesetzt). Ohne Fenster: stavrix-cli (stavrix-cli help).\n",
                   stderr);
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Stavrix"));
    qtui::setProgramIdentity();

    if (o.render) {
        const QString error = qtui::renderDialog(o.render, QString::fromLocal8Bit(o.out), o.scale);
        if (!error.isEmpty()) {
            std::fprintf(stderr, "%s\n", qUtf8Printable(error));
            return 1;
        }
        return 0;
    }

    qtui::Loop loop(o.scale);
    // The demo without --root plays on a root of its own, removed at the end,
    // so nothing of it reaches the user's data.
    std::optional<DemoRoot> demoRoot;
    if (o.demo && o.root.empty()) {
        demoRoot.emplace();
        if (demoRoot->path().empty()) {
            std::fprintf(stderr, "Kann keinen vor\u00FCbergehenden Ordner f\u00FCr die Vorf\u00FChrung anlegen.\n");
            return 1;
        }
        std::fprintf(stderr, "Vorf\u00FChrung auf dem vor\u00FCbergehenden Ordner %s (wird am Ende gel\u00F6scht)\n",
                     demoRoot->path().c_str());
        removeOnSignals(app, demoRoot->path());
    }
    const std::filesystem::path root = demoRoot ? demoRoot->path() : sys::rootFolder(o.root);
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
    if (!o.demo) {
        if (!application.start()) return 0;
        return application.run();
    }
    // The demo: a simulated logger on a pseudo-terminal, the port pointed at it
    // for this run only (the settings file keeps the user's port).
    sim::Simulator simulator;
    std::string error;
    if (!simulator.start(&error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    application.context().runPort = sys::fromBytes(simulator.path());
    if (demoRoot)
        application.mainWindow().setCaption(u"Stavrix \u2013 Vorf\u00FChrung (vor\u00FCbergehender Ordner, wird am Ende gel\u00F6scht)");
    // Something to choose in the connection editor's modem and service-centre lists.
    params::writeExampleProfiles(application.context().paths);
    // The parameter side: a simulated logger of each model, so "Parametrieren..."
    // reads and sends a whole set of whichever model the start panel names.
    std::vector<std::unique_ptr<sim::Simulator>> modelLoggers;
    for (params::Model m : params::kAllModels) {
        std::string path = simulator.path();
        if (m != params::Model::RM7) {
            sim::SimOptions options;
            options.logger.model = m;
            auto logger = std::make_unique<sim::Simulator>(options);
            if (!logger->start(&error)) {
                std::fprintf(stderr, "%s\n", error.c_str());
                return 1;
            }
            path = logger->path();
            modelLoggers.push_back(std::move(logger));
        }
        application.context().runPortOfModel[static_cast<std::size_t>(m)] = sys::fromBytes(path);
    }
    // The office side: a telephone exchange with two modems and three stations
    // behind it, for "Alle Modemstationen abfragen". A directory without modem
    // stations gets them as DEMO/1 to DEMO/3.
    sim::ExchangeOptions network;
    network.stations = {{"0301", params::Model::RM7, "DEMO", "1", 2, 0, false, false},
                        {"0302", params::Model::GW5x, "DEMO", "2", 2, 0, false, false},
                        {"0303", params::Model::HV5x, "DEMO", "3", 2, 0, false, true}};
    network.modems = 2;
    sim::PhoneExchange exchange(network);
    if (!exchange.start(&error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    for (const std::string& path : exchange.paths())
        application.context().collectPorts.push_back(sys::fromBytes(path));
    addDemoModemStations(application.context(), network.stations);
    int code = 0;
    if (o.screenshot) screenshotAfterQuery(loop, o.screenshot, code);
    if (!application.start(app::Application::Mode::QuickQueryFirst)) return 0;
    if (o.screenshot) return code;
    return application.run();
}
