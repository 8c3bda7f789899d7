// stavrix-cli plot RAW --channel N[,M...] [--from T] [--to T] --out X.png|svg|pdf
// [--size WxH]: the graph of a raw data file as a picture, without a display.

#include <iostream>
#include <memory>
#include <sstream>

#include "cli/Command.h"
#include "cli/TerminalText.h"
#include "datahandling/GraphModel.h"
#include "datahandling/GraphPicture.h"
#include "platform/sys/LocalText.h"
#include "platform/ui/PictureFile.h"

namespace {

using cli::terminalText;

constexpr const char* kUsage =
    "Aufruf: stavrix-cli plot ROHDATEN --channel N[,M...] [--from ZEIT] [--to ZEIT] --out BILD.png|svg|pdf "
    "[--size BxH]\n";

constexpr const char* kHelp =
    "Aufruf: stavrix-cli plot ROHDATEN --channel N[,M...] [--from ZEIT] [--to ZEIT] --out BILD.png|svg|pdf\n"
    "                         [--size BxH]\n"
    "\n"
    "Zeichnet die Graphik einer Rohdatendatei (.rdt) als Bild, ohne Bildschirm: die\n"
    "Kurven der genannten Messkanäle mit Zeitachse, Werteachse (mit Einheit) des\n"
    "ersten Kanals, Gitter, Titel und Legende. Jede Kurve wird je Bildspalte auf ihren\n"
    "kleinsten und größten Wert ausgedünnt, so geht auch ein einzelner Ausreißer\n"
    "nicht verloren.\n"
    "\n"
    "Optionen:\n"
    "  --channel N[,M...]  Messkanäle (1 bis 16), durch Kommas getrennt; die Achse\n"
    "                      zeigt die Werte des ersten\n"
    "  --from ZEIT         Beginn, TT.MM.JJJJ [hh:mm] (Voreinstellung: erster Wert)\n"
    "  --to ZEIT           Ende, TT.MM.JJJJ [hh:mm] (Voreinstellung: letzter Wert)\n"
    "  --out BILD          Bilddatei; die Endung wählt das Format: .png, .svg, .pdf\n"
    "  --size BxH          Größe in Pixeln (Voreinstellung 1200x800)\n"
    "\n"
    "Ende:\n"
    "  0  Bild geschrieben\n"
    "  1  Rohdatendatei nicht lesbar oder defekt, keine Werte im Zeitraum, Bild nicht\n"
    "     schreibbar\n"
    "  2  falscher Aufruf (auch: Messkanal im Datenfile nicht definiert)\n"
    "\n"
    "Beispiel:\n"
    "  stavrix-cli plot SVData/0815-4711.rdt --channel 1,2 --from 1.3.2011 --to 1.4.2011 \\\n"
    "      --out pegel-maerz.svg\n";

int usage() {
    std::cerr << kUsage;
    return 2;
}

bool parseChannels(const std::string& text, std::vector<int>& out) {
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ',')) {
        try {
            std::size_t used = 0;
            int n = std::stoi(item, &used);
            if (used != item.size() || n < 1 || n > core::kChannelCount) return false;
            out.push_back(n - 1);
        } catch (const std::exception&) {
            return false;
        }
    }
    return !out.empty();
}

bool parseSize(const std::string& text, int& w, int& h) {
    char x = 0, rest = 0;
    return std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &rest) == 3 && (x == 'x' || x == 'X') && w >= 16 &&
           h >= 16 && w <= 20000 && h <= 20000;
}

int run(cli::Context& ctx) {
    std::string raw, out, from, to;
    std::vector<int> channels;
    int width = 1200, height = 800;
    for (std::size_t i = 0; i < ctx.args.size(); ++i) {
        const std::string& a = ctx.args[i];
        const bool hasValue = i + 1 < ctx.args.size();
        if (a == "--channel" && hasValue) {
            if (!parseChannels(ctx.args[++i], channels)) {
                std::cerr << "Ungültige Messkanäle: " << ctx.args[i] << " (1 bis 16, durch Kommas getrennt)\n";
                return 2;
            }
        } else if (a == "--from" && hasValue) {
            from = ctx.args[++i];
        } else if (a == "--to" && hasValue) {
            to = ctx.args[++i];
        } else if (a == "--out" && hasValue) {
            out = ctx.args[++i];
        } else if (a == "--size" && hasValue) {
            if (!parseSize(ctx.args[++i], width, height)) {
                std::cerr << "Ungültige Größe: " << ctx.args[i] << " (z. B. 1200x800, 16 bis 20000 Pixel)\n";
                return 2;
            }
        } else if (raw.empty() && !a.empty() && a[0] != '-') {
            raw = a;
        } else {
            return usage();
        }
    }
    if (raw.empty() || out.empty() || channels.empty()) return usage();
    if (!ui::pictureFormatOf(out)) {
        std::cerr << "Unbekanntes Bildformat: " << out << " (.png, .svg oder .pdf)\n";
        return 2;
    }

    auto graph = std::make_unique<datahandling::GraphModel>();
    const auto status = graph->open(raw, channels[0]);
    if (status != datahandling::GraphOpenStatus::Ok) {
        std::cerr << terminalText(datahandling::GraphModel::statusText(status)) << " (" << raw << ")\n";
        return 1;
    }
    for (const auto& m : graph->messages())
        if (m.find(u"Head not complete") == 0) std::cerr << terminalText(m) << "\n";
    for (int c : channels) {
        if (!graph->reader().enabled(c)) {
            std::cerr << "Messkanal " << c + 1 << " ist im Datenfile nicht definiert (definiert:";
            bool any = false;
            for (int i = 0; i < core::kChannelCount; ++i)
                if (graph->reader().enabled(i)) std::cerr << (any ? ", " : " ") << i + 1, any = true;
            std::cerr << (any ? ").\n" : " keiner).\n");
            return 2;
        }
        graph->setShown(c, true);
    }

    double viewFrom = double(graph->firstTime()), viewTo = double(graph->lastTime());
    for (auto [text, at, name] : {std::tuple{&from, &viewFrom, "--from"}, std::tuple{&to, &viewTo, "--to"}}) {
        if (text->empty()) continue;
        auto t = graph->parseDate(sys::fromUtf8(*text));
        if (!t) {
            std::cerr << "Ungültige Zeit bei " << name << ": " << *text << " (TT.MM.JJJJ oder TT.MM.JJJJ hh:mm)\n";
            return 2;
        }
        *at = *t;
    }
    if (!to.empty() && !from.empty() && !(viewTo > viewFrom)) {
        std::cerr << "Das Ende (--to) muss nach dem Beginn (--from) liegen.\n";
        return 2;
    }
    if (viewFrom > double(graph->lastTime()) || viewTo < double(graph->firstTime())) {
        std::cerr << "Keine Werte der gewählten Messkanäle im Zeitraum.\n";
        return 1;
    }
    if (from.empty() && to.empty())
        graph->showAll();
    else
        graph->setRange(viewFrom, std::max(viewTo, viewFrom + datahandling::kMinViewMinutes));

    bool any = false;
    for (int c : channels) any = any || graph->viewScale(c).hasData;
    if (!any) {
        std::cerr << "Keine Werte der gewählten Messkanäle im Zeitraum.\n";
        return 1;
    }

    std::uint32_t colours[datahandling::kLineColourCount];
    datahandling::defaultLineColours(colours);
    const std::string error = ui::writePicture(out, width, height, [&](ui::Painter& p) {
        datahandling::drawGraphPicture(p, *graph, width, height, colours);
    });
    if (!error.empty()) {
        std::cerr << error << "\n";
        return 1;
    }
    return 0;
}

cli::Registrar registrar({"plot",
                          "  plot ROHDATEN --channel N[,M...] [--from ZEIT] [--to ZEIT] --out BILD.png|svg|pdf [--size BxH]\n"
                          "                            Graphik einer Rohdatendatei als Bild",
                          run, kHelp});

}  // namespace
