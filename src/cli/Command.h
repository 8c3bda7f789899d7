#pragma once
// stavrix-cli sub-commands. Each command file registers itself with a static
// Registrar; main() parses the global options and dispatches by name.
//
// A command brings its own help: `usage` is its part of the overview
// (`stavrix-cli help`), `help` the full German text of `stavrix-cli help NAME`
// and `stavrix-cli NAME --help`, in this form:
//
//     Aufruf: stavrix-cli NAME [SUB] ...      one line per form
//     <what it does>
//     Optionen:                               each --option with its meaning
//     Ende:                                   each exit code
//     Beispiel:
//       stavrix-cli NAME ...
//
// tests/cli/ManualTest.cpp holds the manual page against it: every form's SUB
// and every --option must stand in the page's ".SS NAME" subsection. So a new
// command or option needs nothing more than its text here and its paragraph
// there (and an example in the page runs as a test, DocExamplesTest.cpp).

#include <functional>
#include <ostream>
#include <string>
#include <utility>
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
    // Sub-commands explained more closely than the full text does
    // ("params show --help", "help params show"): name and text.
    std::vector<std::pair<std::string, std::string>> subHelp = {};
};

std::vector<Command>& registry();

// Where progress and status texts go: stderr, or nowhere with -q (errors are
// written to std::cerr directly and always shown).
std::ostream& progress();
void setQuiet(bool quiet);

// After a port that could not be opened: where to find the ones there are.
inline constexpr const char* kPortsHint = "Die vorhandenen seriellen Schnittstellen nennt: stavrix-cli ports\n";

struct Registrar {
    explicit Registrar(Command c) { registry().push_back(std::move(c)); }
};

}  // namespace cli
