#pragma once
// stavrix-cli sub-commands. Each command file registers itself with a static
// Registrar; main() parses the global options and dispatches by name.

#include <functional>
#include <string>
#include <vector>

namespace cli {

struct Context {
    std::string root;               // --root DIR (empty: STAVRIX_ROOT, then the XDG default)
    std::string trace;              // --trace FILE (empty: no trace)
    std::vector<std::string> args;  // arguments after the command name
};

struct Command {
    std::string name;   // first word, e.g. "settings"
    std::string usage;  // one or more help lines
    std::function<int(Context&)> run;  // returns the exit code
};

std::vector<Command>& registry();

struct Registrar {
    explicit Registrar(Command c) { registry().push_back(std::move(c)); }
};

}  // namespace cli
