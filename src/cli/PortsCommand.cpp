// stavrix-cli ports: the serial ports of this machine, one a line, with the
// device behind a stable name, the USB adapter's maker and model, and whether
// this user may open the port (and if not, why and what helps).

#include <iostream>

#include "cli/Command.h"
#include "platform/serial/PortInfo.h"

namespace {

const char* const kUsage = "  ports                         serielle Schnittstellen auflisten (mit Zugriffsrecht)";

const char* const kHelp =
    "Aufruf: stavrix-cli ports\n"
    "\n"
    "Listet die seriellen Schnittstellen dieses Rechners, eine je Zeile, durch\n"
    "Tabulatoren getrennt: der Name f\u00fcr --port (bei USB-Adaptern der feste Name unter\n"
    "/dev/serial/by-id, der nach dem Umstecken gleich bleibt), das Ger\u00e4t dahinter,\n"
    "Hersteller und Modell des Adapters mit seiner USB-Kennung, und ob dieser Benutzer\n"
    "die Schnittstelle \u00f6ffnen darf (\"ja\", sonst der Grund und was hilft). Keine\n"
    "Schnittstelle wird dabei ge\u00f6ffnet.\n"
    "\n"
    "Ende:\n"
    "  0  fertig (auch ohne Schnittstelle; dann steht es auf der Standardfehlerausgabe)\n"
    "  2  Aufruf falsch\n"
    "\n"
    "Beispiel:\n"
    "  stavrix-cli ports\n";

int run(cli::Context& ctx) {
    if (!ctx.args.empty()) {
        std::cerr << "Aufruf: stavrix-cli ports\n";
        return 2;
    }
    const auto ports = serial::describePorts();
    if (ports.empty()) std::cerr << "Keine serielle Schnittstelle gefunden (ist der USB-Adapter eingesteckt?).\n";
    for (const serial::PortInfo& p : ports) {
        std::string adapter = p.maker;
        if (!p.model.empty()) adapter += (adapter.empty() ? "" : " ") + p.model;
        if (!p.usbId.empty()) adapter += (adapter.empty() ? "(" : " (") + p.usbId + ")";
        std::cout << p.name << '\t' << p.device << '\t' << (adapter.empty() ? "-" : adapter) << '\t'
                  << (p.usable ? std::string("ja") : "nein: " + p.why) << '\n';
    }
    return 0;
}

cli::Registrar registrar({"ports", kUsage, run, kHelp});

}  // namespace
