#pragma once
// stavrix-cli sub-commands. Each command file registers itself with a static
// Registrar; main() parses the global options and dispatches by name.
//
// A command brings its own help: `usage` is its part of the overview
// (`stavrix-cli help`), `help` the full German text of `stavrix-cli help NAME`
// and `stavrix-cli NAME --help` (Aufruf, Optionen, Ende, Beispiel). The manual
// page is checked against both, so a new command or option needs nothing more
// than its text here and its paragraph there.

#include <functional>
#include <string>
#include <vector>

namespace cli {

struct Context {
    std::string root;               // --root DIR (empty: STAVRIX_ROOT, then the XDG default)
    std::string trace;              // --trace FILE (empty: no trace)
    bool quiet = false;             // -q: nothing but errors on stderr
    std::vector<std::string> args;  // arguments after the command name
};

struct Command {
    std::string name;   // first word, e.g. "settings"
    std::string usage;  // one or more lines of the overview
    std::function<int(Context&)> run;  // returns the exit code
    std::string help = {};  // the full help text; see the top of this file
    // What a call with these arguments changes below the root, for the refusal
    // ("das Stationsverzeichnis"), or empty. Such a call runs only under the
    // root's lock, never while the program with windows runs on the root: it
    // keeps the settings and the station directory in memory and writes them
    // back over whatever was changed meanwhile.
    std::function<std::string(const std::vector<std::string>& args)> changes = {};
};

std::vector<Command>& registry();

struct Registrar {
    explicit Registrar(Command c) { registry().push_back(std::move(c)); }
};

}  // namespace cli
