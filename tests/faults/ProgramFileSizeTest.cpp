// The three programs under a file-size limit (ulimit -f), as child processes
// with the signal at its default: a write past the limit fails with the
// program's German message instead of killing it, and leaves no temporary file.

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/RunProgram.h"
#include "support/TempRoot.h"

namespace {

const std::filesystem::path kData = std::filesystem::path(STAVRIX_SOURCE_DIR) / "tests/datahandling/data";

struct Ended {
    int signal = 0;    // the signal that ended it, 0 if it exited
    int code = -1;     // its exit code
    std::string err;   // what it said on stderr
};

// Runs `program ARGS` with files limited to `limit` bytes and SIGXFSZ at its
// default, so only the program itself can keep the signal from killing it.
// Standard output goes to `out` (for the simulator's help text).
Ended runLimited(const std::string& program, const std::vector<std::string>& args, rlim_t limit,
                 const std::filesystem::path& out) {
    int errPipe[2];
    if (::pipe(errPipe) != 0) return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(errPipe[1], STDERR_FILENO);
        ::close(errPipe[0]);
        const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (o >= 0) ::dup2(o, STDOUT_FILENO);
        std::signal(SIGXFSZ, SIG_DFL);
        rlimit r{};
        ::getrlimit(RLIMIT_FSIZE, &r);
        r.rlim_cur = limit;
        ::setrlimit(RLIMIT_FSIZE, &r);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(errPipe[1]);
    Ended e;
    char buf[4096];
    ssize_t n;
    while ((n = ::read(errPipe[0], buf, sizeof buf)) > 0) e.err.append(buf, static_cast<std::size_t>(n));
    ::close(errPipe[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFSIGNALED(status)) e.signal = WTERMSIG(status);
    else e.code = WEXITSTATUS(status);
    return e;
}

class ProgramFileSize : public ::testing::Test {
protected:
    std::string cli() const { return testsupport::programPath("stavrix-cli"); }
    std::vector<std::string> withRoot(std::vector<std::string> args) const {
        args.insert(args.begin(), {"--root", root.path().string()});
        return args;
    }
    // No ".NAME.tmp-…" or "NAME.~…" left in the folder.
    static void expectNoTemporaryFile(const std::filesystem::path& folder) {
        for (const auto& name : testsupport::folderEntries(folder))
            EXPECT_TRUE(name.find(".tmp-") == std::string::npos && name.find(".~") == std::string::npos) << name;
    }
    testsupport::TempRoot root;
    std::filesystem::path out = root.path() / "stdout.txt";
};

TEST_F(ProgramFileSize, CliReportsTheSettingsItCannotSave) {
    ASSERT_EQ(testsupport::runCli(root.path().string(), {"settings", "set", "dataOwnerCode", "BY001"}).exitCode, 0);
    const std::string before = root.read("SVData/Settings/Solvadin.SET");
    const Ended e = runLimited(cli(), withRoot({"settings", "set", "dataOwnerCode", "BY002"}), 1000, out);
    EXPECT_EQ(e.signal, 0);
    EXPECT_NE(e.code, 0);
    EXPECT_NE(e.err.find("Datei zu gro\xC3\x9F"), std::string::npos) << e.err;
    EXPECT_EQ(root.read("SVData/Settings/Solvadin.SET"), before);
    expectNoTemporaryFile(root.path() / "SVData/Settings");
}

TEST_F(ProgramFileSize, CliReportsTheExportItCannotWrite) {
    const auto raw = root.write("golden.rdt", testsupport::readFile(kData / "golden.rdt"));
    const auto table = root.write("golden.svt", "the last export\r\n");
    const Ended e = runLimited(cli(), {"export", raw.string(), table.string()}, 200, out);
    EXPECT_EQ(e.signal, 0);
    EXPECT_NE(e.code, 0);
    EXPECT_NE(e.err.find("Datei zu gro\xC3\x9F"), std::string::npos) << e.err;
    EXPECT_EQ(testsupport::readFile(table), "the last export\r\n");
    expectNoTemporaryFile(root.path());
}

TEST_F(ProgramFileSize, SimulatorOutlivesAFullOutputFile) {
    const Ended e = runLimited(testsupport::programPath("stavrix-sim"), {"--help"}, 10, out);
    EXPECT_EQ(e.signal, 0);
    EXPECT_EQ(e.code, 0);
    EXPECT_EQ(testsupport::readFile(out).size(), 10u);
}

TEST_F(ProgramFileSize, WindowedProgramReportsThePictureItCannotWrite) {
    const std::string program = testsupport::programPath("stavrix");
    if (!std::filesystem::exists(program)) GTEST_SKIP() << "built without windows";
    const auto picture = root.write("pictures/153.png", "the last picture");
    const Ended e = runLimited(program, withRoot({"--render", "153", picture.string()}), 100, out);
    EXPECT_EQ(e.signal, 0);
    EXPECT_EQ(e.code, 1);
    EXPECT_NE(e.err.find("Kann " + picture.string() + " nicht schreiben."), std::string::npos) << e.err;
    EXPECT_NE(e.err.find("Datei zu gro\xC3\x9F"), std::string::npos) << e.err;
    EXPECT_EQ(testsupport::readFile(picture), "the last picture");
    EXPECT_EQ(testsupport::folderEntries(picture.parent_path()), std::vector<std::string>{"153.png"});
}

}  // namespace
