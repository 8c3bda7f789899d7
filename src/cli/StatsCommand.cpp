// stavrix-cli stats FILE [--channel N]
//
// The daily statistics of a GW-8 statistics file (".svs") as the viewer shows
// them: per channel a heading "Kanal N<TAB>measurand [ unit ]", the column
// names, then one tab-separated row per day (day 0, the logger's today, first).
// Channels the file says nothing about are left out unless asked for by --channel.

#include <iostream>
#include <string>

#include "cli/Command.h"
#include "datahandling/Statistics.h"
#include "platform/sys/LocalText.h"

namespace {

using namespace datahandling;

const char* const kUsage =
    "  stats DATEI [--channel N]     GW-8-Tagesstatistik (.svs) ausgeben: je Kanal eine Tabelle\n"
    "                                (Datum, Max, Zeit, Min, Zeit, Mittel), mit --channel nur Kanal N (1-16)";

bool hasRows(const StatisticsChannel& ch) {
    for (const auto& d : ch.days)
        if (!d.day.empty()) return true;
    return false;
}

void printChannel(const StatisticsChannel& ch, int index) {
    std::cout << "Kanal " << index + 1 << '\t' << sys::toUtf8(statisticsMeasurand(ch)) << "\n"
              << "Datum\tMax\tZeit\tMin\tZeit\tMittel\n";
    for (int day = 0; day < kStatisticsDays; ++day) {
        const auto row = statisticsRow(ch, day);
        if (row[0].empty()) continue;
        for (std::size_t c = 0; c < row.size(); ++c) std::cout << (c ? "\t" : "") << sys::toUtf8(row[c]);
        std::cout << "\n";
    }
}

int run(cli::Context& ctx) {
    std::string file;
    int channel = 0;  // 0: all
    bool ok = true;
    for (std::size_t i = 0; i < ctx.args.size(); ++i) {
        const std::string& a = ctx.args[i];
        if (a == "--channel" && i + 1 < ctx.args.size()) {
            const std::string& n = ctx.args[++i];
            channel = n.size() <= 2 && n.find_first_not_of("0123456789") == std::string::npos && !n.empty()
                          ? std::stoi(n) : 0;
            ok = ok && channel >= 1 && channel <= kStatisticsChannels;
        } else if (file.empty() && !a.empty() && a[0] != '-') {
            file = a;
        } else {
            ok = false;
        }
    }
    if (!ok || file.empty()) {
        std::cerr << "Aufruf:\n" << kUsage << "\n";
        return 2;
    }
    const auto store = readStatisticsFile(file);
    if (!store) {
        std::cerr << "Die Statistikdatei " << file << " kann nicht gelesen werden.\n";
        return 1;
    }
    bool any = false;
    for (const StatisticsChannel& ch : store->channels) any = any || hasRows(ch);
    if (!any) {
        // A file without a single day of statistics is no statistics file.
        std::cerr << "Keine Statistik in " << file << ".\n";
        return 1;
    }
    if (channel) {
        printChannel(store->channels[static_cast<std::size_t>(channel - 1)], channel - 1);
        return 0;
    }
    bool first = true;
    for (int c = 0; c <= store->highestChannel; ++c) {
        const StatisticsChannel& ch = store->channels[static_cast<std::size_t>(c)];
        if (!hasRows(ch)) continue;
        if (!first) std::cout << "\n";
        first = false;
        printChannel(ch, c);
    }
    return 0;
}

const char* const kHelp =
    "Aufruf: stavrix-cli stats DATEI [--channel N]\n"
    "\n"
    "Gibt die GW-8-Tagesstatistik einer Statistikdatei (.svs, von \"query --request stat\")\n"
    "aus, wie die Statistikansicht sie zeigt: je Kanal eine \u00dcberschrift \"Kanal N\" mit\n"
    "Messgr\u00f6\u00dfe und Einheit, die Spaltennamen, dann eine Zeile je Tag (Datum, Max, Zeit,\n"
    "Min, Zeit, Mittel; durch Tabulatoren getrennt).\n"
    "\n"
    "Optionen:\n"
    "  --channel N   nur Kanal N (1-16)\n"
    "\n"
    "Ende:\n"
    "  0  fertig\n"
    "  1  Datei nicht zu lesen oder keine Statistikdatei\n"
    "  2  Aufruf falsch\n"
    "\n"
    "Beispiel:\n"
    "  stavrix-cli stats SVData/StatData/0815-4711.svs --channel 1\n";

cli::Registrar registrar({"stats", kUsage, run, kHelp});

}  // namespace
