// stavrix-cli export RAW OUT [--format svt|csv|zrxp] [--wide] [--utc] [--excel]:
// the export table of a raw data file, byte for byte what the program's export
// writes, or its values as CSV or ZRXP. A failed export leaves OUT as it was; a
// raw file cut off inside a block is exported as far as it goes, with a warning.

#include <iostream>

#include "cli/Command.h"
#include "cli/TerminalText.h"
#include "datahandling/RawFileEnd.h"
#include "datahandling/ValueExport.h"
#include "platform/sys/LocalText.h"

namespace {

using cli::terminalText;

constexpr const char* kUsage =
    "Aufruf: stavrix-cli export ROHDATEN AUSGABE [--format svt|csv|zrxp] [--wide] [--utc] [--excel]\n";

constexpr const char* kHelp =
    "Aufruf: stavrix-cli export ROHDATEN AUSGABE [--format svt|csv|zrxp] [--wide] [--utc] [--excel]\n"
    "\n"
    "Schreibt die Daten einer Rohdatendatei (.rdt, auch der Sammeldatei) in eine Datei\n"
    "für andere Programme.\n"
    "\n"
    "Formate:\n"
    "  svt    die Exporttabelle für das Auswerteprogramm, Byte für Byte wie im Programm\n"
    "         (Voreinstellung)\n"
    "  csv    eine Zeile je Messwert (UTF-8, Kopfzeile, RFC 4180):\n"
    "         station,station_name,channel,channel_name,measurand,unit,time,value\n"
    "         Zeiten nach ISO 8601 mit dem UTC-Versatz der Loggeruhr (Normalzeit\n"
    "         des Rechners, ohne Sommerzeit), z. B. 2011-02-01T14:05:00+01:00\n"
    "  zrxp   eine Zeitreihe je Messkanal einer Station, Zeilen \"JJJJMMTThhmmss Wert\"\n"
    "\n"
    "Werte stehen genau so da wie in der Exporttabelle (Nachkommastellen,\n"
    "Pegelbezug). Ereignis- und Textzeilen sind keine Messwerte. Kommt ein Wert für\n"
    "dieselbe Station, denselben Kanal und dieselbe Zeit mehrfach vor (wiederholter\n"
    "Download in der Sammeldatei), wird er einmal geschrieben: der spätere gilt, und\n"
    "die Zahl der zusammengefassten Werte wird gemeldet.\n"
    "\n"
    "Optionen:\n"
    "  --format F   svt, csv oder zrxp\n"
    "  --wide       csv: eine Zeile je Zeitpunkt, eine Spalte je Kanal (nur eine Station)\n"
    "  --utc        csv, zrxp: Zeiten in UTC statt in der Normalzeit des Loggers\n"
    "  --excel      csv: \";\" als Trenner, Dezimalkomma und Byte-Order-Mark für eine\n"
    "               deutsche Tabellenkalkulation\n"
    "\n"
    "Ende:\n"
    "  0  geschrieben\n"
    "  1  Rohdatendatei nicht lesbar oder defekt, Ausgabe nicht schreibbar; eine\n"
    "     vorhandene Ausgabedatei bleibt dann unverändert\n"
    "  2  falscher Aufruf\n"
    "\n"
    "Beispiel:\n"
    "  stavrix-cli export \"My Documents/Solvadin/Solvadin.rdt\" pegel.csv --format csv --excel\n";

int usage() {
    std::cerr << kUsage;
    return 2;
}

int run(cli::Context& ctx) {
    std::vector<std::string> files;
    datahandling::ValueExportOptions o;
    o.format = datahandling::ExportFormat::Table;
    bool csvOnly = false, valuesOnly = false;
    for (std::size_t i = 0; i < ctx.args.size(); ++i) {
        const std::string& a = ctx.args[i];
        if (a == "--format" && i + 1 < ctx.args.size()) {
            const std::string& f = ctx.args[++i];
            if (f == "svt") {
                o.format = datahandling::ExportFormat::Table;
            } else if (f == "csv") {
                o.format = datahandling::ExportFormat::Csv;
            } else if (f == "zrxp") {
                o.format = datahandling::ExportFormat::Zrxp;
            } else {
                std::cerr << "Unbekanntes Format: " << f << " (svt, csv oder zrxp)\n";
                return 2;
            }
        } else if (a == "--wide") {
            o.wide = csvOnly = true;
        } else if (a == "--excel") {
            o.excel = csvOnly = true;
        } else if (a == "--utc") {
            o.utc = valuesOnly = true;
        } else if (!a.empty() && a[0] == '-') {
            std::cerr << "Unbekannte Option: " << a << "\n";
            return usage();
        } else {
            files.push_back(a);
        }
    }
    if (files.size() != 2) return usage();
    if (csvOnly && o.format != datahandling::ExportFormat::Csv) {
        std::cerr << "--wide und --excel gelten nur für --format csv.\n";
        return 2;
    }
    if (valuesOnly && o.format == datahandling::ExportFormat::Table) {
        std::cerr << "--utc gilt nur für --format csv und zrxp.\n";
        return 2;
    }
    o.utcOffsetMinutes = datahandling::standardUtcOffsetMinutes();

    const std::string& raw = files[0];
    const std::string& out = files[1];
    datahandling::ExportResult r = datahandling::exportValues(raw, out, o);
    for (const auto& w : r.warnings) std::cerr << terminalText(w) << "\n";
    if (r.status != datahandling::ExportStatus::Ok) {
        std::cerr << datahandling::exportFailureText(r, raw, out) << "\n";
        return 1;
    }
    if (r.merged > 0)
        std::cerr << r.merged << " mehrfach vorhandene Werte zusammengefasst (der spätere Download gilt).\n";
    // What could be read is exported; the user learns that the rest is missing.
    if (datahandling::endsInsideBlock(raw)) std::cerr << terminalText(datahandling::kEndsInsideBlockText) << "\n";
    return 0;
}

cli::Registrar registrar({"export",
                          "  export ROHDATEN AUSGABE [--format svt|csv|zrxp] [--wide] [--utc] [--excel]\n"
                          "                            Exporttabelle (.svt), CSV oder ZRXP einer Rohdatendatei",
                          run, kHelp});

}  // namespace
