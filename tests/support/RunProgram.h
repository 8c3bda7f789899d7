#pragma once
// Runs one of the built programs (stavrix-cli, stavrix-sim) as a child process
// and collects its exit code and output.

#include <string>
#include <vector>

namespace testsupport {

struct ProgramResult {
    int exitCode = -1;  // -1 if it did not start or ended by a signal
    std::string out;
    std::string err;
};

// Path of a program in the build tree, e.g. programPath("stavrix-cli"). Inline:
// the build folder is known to the test programs, not to this library.
inline std::string programPath(const std::string& name) {
#ifdef STAVRIX_BINARY_DIR
    return std::string(STAVRIX_BINARY_DIR) + "/" + name;
#else
    return name;
#endif
}

// Runs the program with the arguments; `input` is fed to its standard input.
// The child's environment is this process's, with `env` ("NAME=value") added
// or put in place of a variable of that name; it runs in `cwd` if given.
ProgramResult runProgram(const std::string& path, const std::vector<std::string>& args,
                         const std::vector<std::string>& env = {}, const std::string& input = {},
                         const std::string& cwd = {});

// Shorthand: stavrix-cli --root ROOT ARGS...
inline ProgramResult runCli(const std::string& root, const std::vector<std::string>& args) {
    std::vector<std::string> all{"--root", root};
    all.insert(all.end(), args.begin(), args.end());
    return runProgram(programPath("stavrix-cli"), all);
}

}  // namespace testsupport
