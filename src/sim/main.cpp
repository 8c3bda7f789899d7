// stavrix-sim: the logger simulator. Serves a new pseudo-terminal (its path is
// the first line on stdout) or the given device until it is ended.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "platform/sys/LocalText.h"
#include "platform/sys/Version.h"
#include "sim/PhoneExchange.h"
#include "sim/Simulator.h"

namespace {

const char* kUsage =
    "Aufruf: stavrix-sim [--model RM-7|GW-5x|HV-5x|GW-8] [--owner CODE] [--number NR]\n"
    "                    [--name NAME] [--user U --password P] [--modem]\n"
    "                    [--dial connect|busy|nocarrier|nodialtone] [--connect-delay MS]\n"
    "                    [--seed N] [--days N] [--interval MINUTEN] [--device PFAD]\n"
    "                    [--param-fault noparams|unbk|notinservice --at ANFRAGE]\n"
    "                    [--silent-after N] [--hangup-after BYTES]\n"
    "                    [--silent-after-bytes BYTES]\n"
    "                    [--drop RATE] [--corrupt RATE] [--fault-seed N] [--slow MS]\n"
    "       stavrix-sim --exchange DATEI [--modems N] [--line-speed BYTE/S]\n"
    "                    [--connect-delay MS] [--seed N]\n"
    "       stavrix-sim --version | --help\n"
    "Stellt einen Datenlogger (mit --modem ein Modem davor) an einem neuen\n"
    "Pseudo-Terminal bereit, dessen Pfad in der ersten Zeile ausgegeben wird,\n"
    "oder an dem mit --device genannten Gerät, bis das Programm beendet wird.\n"
    "Im Parametermodus beantwortet er mit --param-fault die erste Anfrage, die mit\n"
    "ANFRAGE beginnt (z.B. QPar/E/2), mit NoParams, Unbk oder Not in Service, und\n"
    "schweigt mit --silent-after nach N Zeilen.\n"
    "Fehler der Leitung (Bytes gezählt ab dem Start, Modemtexte eingeschlossen):\n"
    "  --hangup-after BYTES        nach so vielen Bytes geht die Leitung\n"
    "                              (mit --modem: NO CARRIER),\n"
    "  --silent-after-bytes BYTES  nach so vielen Bytes sendet der Logger nichts mehr,\n"
    "  --drop RATE                 jedes Byte geht mit dieser Wahrscheinlichkeit\n"
    "                              (0 bis 1) verloren,\n"
    "  --corrupt RATE              jedes Byte kommt mit dieser Wahrscheinlichkeit\n"
    "                              verfälscht an,\n"
    "  --fault-seed N              Startwert des Zufalls für --drop und --corrupt\n"
    "                              (ein Lauf lässt sich so wiederholen),\n"
    "  --slow MS                   der Logger wartet vor jeder Zeile so viele\n"
    "                              Millisekunden.\n"
    "Telefonnetz (--exchange): N Modems (--modems, ohne Angabe 1), jedes an einem\n"
    "eigenen Pseudo-Terminal, deren Pfade zeilenweise ausgegeben werden; jede\n"
    "gewählte Nummer erreicht ihren eigenen Logger. DATEI nennt eine Station je Zeile:\n"
    "  NUMMER MODELL DATENHERR STATION [days=D] [busy=K] [noanswer] [wrongstation]\n"
    "  days=D        der Logger hat Daten der letzten D Tage (ohne Angabe 2),\n"
    "  busy=K        die ersten K Anrufe bekommen BUSY,\n"
    "  noanswer      jeder Anruf endet mit NO CARRIER,\n"
    "  wrongstation  der Logger meldet sich mit einer anderen Stationsnummer.\n"
    "Jeder Logger behält Daten und Abfragemarke, solange der Simulator läuft.\n"
    "--line-speed begrenzt die Bytes je Sekunde zum Programm (wie eine Modemleitung).\n";

bool rate(const std::string& text, double& out) {
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return !text.empty() && *end == '\0' && out >= 0.0 && out <= 1.0;
}

bool number(const std::string& text, unsigned long long& out) {
    char* end = nullptr;
    out = std::strtoull(text.c_str(), &end, 10);
    return !text.empty() && *end == '\0';
}

}  // namespace

int main(int argc, char** argv) {
    // A file-size limit (ulimit -f) makes a write past it fail with EFBIG, which
    // every writer reports in its own words, instead of ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
    sim::SimOptions options;
    std::string exchangeFile;
    unsigned modems = 0;
    unsigned lineSpeed = 0;
    bool connectDelayGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::cout << kUsage;
            return 0;
        }
        if (a == "--version") {
            std::cout << sys::versionLine("stavrix-sim") << "\n";
            return 0;
        }
        if (a == "--modem") {
            options.modem = true;
            continue;
        }
        if (i + 1 >= argc) {
            std::cerr << "Unbekannte Option oder fehlender Wert: " << a << "\n" << kUsage;
            return 2;
        }
        const std::string v = argv[++i];
        unsigned long long n = 0;
        auto bad = [&] {
            std::cerr << "Ungültiger Wert für " << a << ": " << v << "\n";
            return 2;
        };
        if (a == "--model") {
            auto m = params::modelByName(v);
            if (!m) return bad();
            options.logger.model = *m;
        } else if (a == "--owner") {
            options.logger.owner = sim::loggerText(sys::fromUtf8(v));
        } else if (a == "--number") {
            options.logger.number = sim::loggerText(sys::fromUtf8(v));
        } else if (a == "--name") {
            options.logger.stationName = sys::fromUtf8(v);
        } else if (a == "--user") {
            options.logger.user = sys::fromUtf8(v);
        } else if (a == "--password") {
            options.logger.password = sys::fromUtf8(v);
        } else if (a == "--seed") {
            if (!number(v, n)) return bad();
            options.logger.seed = n;
        } else if (a == "--days") {
            if (!number(v, n) || n > 3660) return bad();
            options.logger.days = static_cast<unsigned>(n);
        } else if (a == "--interval") {
            if (!number(v, n) || n == 0 || n > 1440) return bad();
            options.logger.intervalMinutes = static_cast<unsigned>(n);
        } else if (a == "--connect-delay") {
            if (!number(v, n) || n > 600000) return bad();
            options.connectDelay = std::chrono::milliseconds(n);
            connectDelayGiven = true;
        } else if (a == "--exchange") {
            exchangeFile = v;
        } else if (a == "--modems") {
            if (!number(v, n) || n < 1 || n > 64) return bad();
            modems = static_cast<unsigned>(n);
        } else if (a == "--line-speed") {
            if (!number(v, n) || n > 1000000) return bad();
            lineSpeed = static_cast<unsigned>(n);
        } else if (a == "--dial") {
            if (v == "connect") options.dialResult = sim::DialResult::Connect;
            else if (v == "busy") options.dialResult = sim::DialResult::Busy;
            else if (v == "nocarrier") options.dialResult = sim::DialResult::NoCarrier;
            else if (v == "nodialtone") options.dialResult = sim::DialResult::NoDialtone;
            else return bad();
        } else if (a == "--param-fault") {
            if (v == "noparams") options.logger.faultAnswer = "NoParams";
            else if (v == "unbk") options.logger.faultAnswer = "Unbk";
            else if (v == "notinservice") options.logger.faultAnswer = "Not in Service";
            else return bad();
        } else if (a == "--at") {
            options.logger.faultAt = v;
        } else if (a == "--silent-after") {
            if (!number(v, n) || n == 0 || n > 1000000) return bad();
            options.logger.silentAfter = static_cast<unsigned>(n);
        } else if (a == "--hangup-after") {
            if (!number(v, n)) return bad();
            options.faults.hangUpAfter = n;
        } else if (a == "--silent-after-bytes") {
            if (!number(v, n)) return bad();
            options.faults.silentAfter = n;
        } else if (a == "--drop") {
            if (!rate(v, options.faults.dropRate)) return bad();
        } else if (a == "--corrupt") {
            if (!rate(v, options.faults.corruptRate)) return bad();
        } else if (a == "--fault-seed") {
            if (!number(v, n)) return bad();
            options.faults.seed = n;
        } else if (a == "--slow") {
            if (!number(v, n) || n > 600000) return bad();
            options.faults.slow = std::chrono::milliseconds(n);
        } else if (a == "--device") {
            options.device = v;
        } else {
            std::cerr << "Unbekannte Option: " << a << "\n" << kUsage;
            return 2;
        }
    }

    if (options.logger.faultAnswer.empty() != options.logger.faultAt.empty()) {
        std::cerr << "--param-fault und --at gehören zusammen.\n" << kUsage;
        return 2;
    }

    // Ended by SIGINT or SIGTERM: wait for them here instead of dying on them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    if (exchangeFile.empty() && (modems != 0 || lineSpeed != 0)) {
        std::cerr << "--modems und --line-speed gelten nur mit --exchange.\n" << kUsage;
        return 2;
    }
    if (!exchangeFile.empty()) {
        std::ifstream in(exchangeFile, std::ios::binary);
        if (!in) {
            std::cerr << "stavrix-sim: Kann " << exchangeFile << " nicht lesen.\n";
            return 2;
        }
        std::ostringstream text;
        text << in.rdbuf();
        std::string error;
        auto stations = sim::parseExchange(text.str(), &error);
        if (!stations) {
            std::cerr << "stavrix-sim: " << exchangeFile << ": " << error << "\n";
            return 2;
        }
        sim::ExchangeOptions eo;
        eo.stations = std::move(*stations);
        eo.modems = modems == 0 ? 1 : modems;
        eo.bytesPerSecond = lineSpeed;
        eo.seed = options.logger.seed;
        if (connectDelayGiven) eo.connectDelay = options.connectDelay;
        sim::PhoneExchange exchange(std::move(eo));
        if (!exchange.start(&error)) {
            std::cerr << "stavrix-sim: " << error << "\n";
            return 1;
        }
        for (const std::string& path : exchange.paths()) std::cout << path << "\n";
        std::cout << std::flush;
        int sig = 0;
        sigwait(&stopSignals, &sig);
        exchange.stop();
        return 0;
    }

    sim::Simulator simulator(std::move(options));
    std::string error;
    if (!simulator.start(&error)) {
        std::cerr << "stavrix-sim: " << error << "\n";
        return 1;
    }
    std::cout << simulator.path() << std::endl;
    int sig = 0;
    sigwait(&stopSignals, &sig);
    simulator.stop();
    return 0;
}
