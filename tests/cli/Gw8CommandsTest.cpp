// stavrix-cli query --request (info, stat, periodic) against the simulator of
// this process on a pty, stavrix-cli stats on a statistics file, and
// stavrix-cli import of a station list, asked on the terminal or with --yes.

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

#include "core/AppPaths.h"
#include "datahandling/StationDirectory.h"
#include "sim/Simulator.h"
#include "support/RunProgram.h"
#include "support/TempRoot.h"

using testsupport::runCli;

namespace {

class Gw8Commands : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(core::createFolders(root.paths()));
        core::StationEntry s{};
        sys::writeField(s.owner, u"0815");
        sys::writeField(s.number, u"4711");
        sys::writeField(s.name, u"Musterbach");
        sys::writeField(s.loggerType, u"GW-8");
        ASSERT_TRUE(datahandling::writeStationDirectory(root.paths(), {s}));
        sim::SimOptions o;
        o.logger.model = params::Model::GW8;
        o.second = std::chrono::milliseconds(50);
        simulator = std::make_unique<sim::Simulator>(o);
        std::string error;
        ASSERT_TRUE(simulator->start(&error)) << error;
    }
    testsupport::ProgramResult query(std::vector<std::string> more) {
        std::vector<std::string> args{"query", "--station", "0815/4711", "--port", simulator->path()};
        args.insert(args.end(), more.begin(), more.end());
        return runCli(root.path().string(), args);
    }
    static std::size_t count(const std::string& s, const std::string& what) {
        std::size_t n = 0;
        for (auto i = s.find(what); i != std::string::npos; i = s.find(what, i + 1)) ++n;
        return n;
    }

    testsupport::TempRoot root;
    std::unique_ptr<sim::Simulator> simulator;
};

}  // namespace

TEST_F(Gw8Commands, InfoAndStatisticsAreStoredAndPrinted) {
    auto info = query({"--request", "info"});
    EXPECT_EQ(info.exitCode, 0) << info.out << info.err;
    EXPECT_NE(info.out.find("Info-abfrage\n"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("Typ: GW-8 VGW8 2.05\n"), std::string::npos);
    EXPECT_NE(root.read("SVData/InfoData/0815-4711.svi").find("Typ: GW-8 VGW8 2.05\r"), std::string::npos);
    EXPECT_FALSE(root.exists("SVData/0815-4711.rdt"));  // no download behind it

    auto stat = query({"--request", "stat"});
    EXPECT_EQ(stat.exitCode, 0) << stat.out << stat.err;
    EXPECT_EQ(count(stat.out, "TK"), 4u * 15u);
    const std::string svs = (root.path() / "SVData/StatData/0815-4711.svs").string();
    auto table = runCli(root.path().string(), {"stats", svs, "--channel", "4"});
    EXPECT_EQ(table.exitCode, 0) << table.err;
    EXPECT_EQ(table.out.rfind("Kanal 4\tpH-Wert [ pH ]\nDatum\tMax\tZeit\tMin\tZeit\tMittel\n", 0), 0u) << table.out;
    EXPECT_EQ(count(table.out, "\n"), 2u + 15u);
    auto all = runCli(root.path().string(), {"stats", svs});
    EXPECT_EQ(count(all.out, "Kanal "), 4u);
}

TEST_F(Gw8Commands, PeriodicStreamStopsAfterTheDurationWithALogoff) {
    auto r = query({"--request", "periodic", "--interval", "1", "--duration", "1"});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_TRUE(simulator->waitForRequest("Send/PM/1", std::chrono::seconds(1)));
    EXPECT_TRUE(simulator->waitForRequest("logoff", std::chrono::seconds(1)));
    EXPECT_NE(r.out.find("Periodische Abfrage\n"), std::string::npos) << r.out;
    const std::string svp = root.read("SVData/PeriData/0815-4711.svp");
    EXPECT_GE(count(svp, "\r"), 2u);
    EXPECT_EQ(count(r.out, "PM\t"), count(svp, "\r"));
}

TEST_F(Gw8Commands, WrongRequestOptionsAreRefused) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--request", "foo"}, {"--request", "info", "--interval", "5"},
          {"--request", "periodic", "--interval", "0"}, {"--request", "periodic", "--interval", "x"},
          {"--request", "stat", "--kind", "6"}, {"--interval", "5"}}) {
        EXPECT_EQ(query(args).exitCode, 2) << args[1];
    }
    EXPECT_EQ(runCli(root.path().string(), {"stats"}).exitCode, 2);
    EXPECT_EQ(runCli(root.path().string(), {"stats", "x.svs", "--channel", "17"}).exitCode, 2);
    EXPECT_EQ(runCli(root.path().string(), {"stats", (root.path() / "fehlt.svs").string()}).exitCode, 1);
}

TEST_F(Gw8Commands, ImportAsksOnTheTerminalOrTakesAllWithYes) {
    const auto list = root.write("liste.txt",
                                 "0815\t4711\tx\tMusterbach\tVarimet\r\n"
                                 "0815\t4712\tx\tObersee\tVarimet\r\n"
                                 "0815\t4713\tx\tUntersee\tDatalog\r\n");
    // 4711 is there already; 4712 No; 4713 Yes and its type Yes.
    auto asked = testsupport::runProgram(testsupport::programPath("stavrix-cli"),
                                         {"--root", root.path().string(), "import", list.string()}, {}, "n\nj\nj\n");
    EXPECT_EQ(asked.exitCode, 0) << asked.out << asked.err;
    EXPECT_NE(asked.err.find("Die Station 0815 4711 gibt es schon."), std::string::npos);
    EXPECT_NE(asked.err.find("Station 0815 4712 Obersee importieren? [j/n/a]"), std::string::npos) << asked.out;
    EXPECT_NE(asked.err.find("Soll Typ Datalog (0815 4713 Untersee)wirklich importiert werden?"), std::string::npos);
    EXPECT_NE(asked.out.find("Import beendet! 1 Station(en)"), std::string::npos);
    auto dir = datahandling::readStationDirectory(root.paths());
    ASSERT_TRUE(dir);
    ASSERT_EQ(dir->size(), 2u);
    EXPECT_EQ(sys::readField((*dir)[1].number), u"4713");

    auto yes = runCli(root.path().string(), {"import", list.string(), "--yes"});
    EXPECT_EQ(yes.exitCode, 0) << yes.err;
    EXPECT_EQ(datahandling::readStationDirectory(root.paths())->size(), 3u);
    // The end of the input cancels; what came before stays.
    auto cancelled = testsupport::runProgram(testsupport::programPath("stavrix-cli"),
                                             {"--root", root.path().string(), "import", list.string()}, {}, "");
    EXPECT_EQ(cancelled.exitCode, 0);  // everything is there already: nothing asked
    EXPECT_EQ(runCli(root.path().string(), {"import", (root.path() / "fehlt.txt").string()}).exitCode, 1);
}

namespace {

// stavrix-cli ARGS with files limited to `limit` bytes; its stderr and exit code.
std::pair<int, std::string> runCliLimited(const std::vector<std::string>& args, rlim_t limit) {
    int errPipe[2];
    if (::pipe(errPipe) != 0) return {-1, ""};
    const std::string program = testsupport::programPath("stavrix-cli");
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(errPipe[1], STDERR_FILENO);
        ::close(errPipe[0]);
        rlimit r{};
        ::getrlimit(RLIMIT_FSIZE, &r);
        r.rlim_cur = limit;
        ::setrlimit(RLIMIT_FSIZE, &r);
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(errPipe[1]);
    std::string err;
    char buf[4096];
    ssize_t n;
    while ((n = ::read(errPipe[0], buf, sizeof buf)) > 0) err.append(buf, static_cast<std::size_t>(n));
    ::close(errPipe[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, err};
}

}  // namespace

// A periodic stream whose file cannot be written ends at once, with the reason
// and a non-zero exit, instead of running on and keeping nothing.
TEST_F(Gw8Commands, PeriodicStreamThatCannotBeStoredEndsAtOnce) {
    const auto svp = root.path() / "SVData/PeriData/0815-4711.svp";
    // The file fills up after a few lines (a file-size limit, as a full disk).
    auto [code, err] = runCliLimited({"--root", root.path().string(), "query", "--station", "0815/4711", "--port",
                                      simulator->path(), "--request", "periodic", "--interval", "1", "--duration",
                                      "60"},
                                     300);
    EXPECT_EQ(code, 10) << err;
    EXPECT_NE(err.find("kann nicht geschrieben werden (Datei zu gro\u00df). Die periodische Abfrage ist beendet."),
              std::string::npos)
        << err;
    EXPECT_LE(std::filesystem::file_size(svp), 300u);
}
