// stavrix-cli query against stavrix-sim (by cable and through its modem) and
// against a pty where nobody answers.

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include "datahandling/StationDirectory.h"
#include "support/PtyPeer.h"
#include "support/RunProgram.h"
#include "support/TempRoot.h"

using testsupport::runCli;

namespace {

// stavrix-sim running beside the test; its pty path is the first line it prints.
class SimProcess {
public:
    explicit SimProcess(std::vector<std::string> args) {
        int out[2];
        if (::pipe(out) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(out[1], 1);
            ::close(out[0]);
            ::close(out[1]);
            std::vector<char*> argv;
            std::string program = testsupport::programPath("stavrix-sim");
            argv.push_back(program.data());
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(program.c_str(), argv.data());
            ::_exit(127);
        }
        ::close(out[1]);
        fd_ = out[0];
        // The path, waiting at most 5 s for it.
        for (char c = 0; path_.empty() || path_.back() != '\n';) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 5000) <= 0 || ::read(fd_, &c, 1) != 1) break;
            path_ += c;
        }
        if (!path_.empty() && path_.back() == '\n') path_.pop_back();
    }
    ~SimProcess() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
        if (fd_ >= 0) ::close(fd_);
    }
    const std::string& path() const { return path_; }

private:
    pid_t pid_ = -1;
    int fd_ = -1;
    std::string path_;
};

class QueryCommand : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(core::createFolders(root.paths()));
        core::StationEntry s{};
        sys::writeField(s.owner, u"0815");
        sys::writeField(s.number, u"4711");
        sys::writeField(s.name, u"Musterbach");
        sys::writeField(s.loggerType, u"RM-7");
        station = s;
    }
    void store() { ASSERT_TRUE(datahandling::writeStationDirectory(root.paths(), {station})); }

    testsupport::TempRoot root;
    core::StationEntry station{};
};

}  // namespace

TEST_F(QueryCommand, DirectQueryWritesTheMomentaryValues) {
    store();
    SimProcess sim({});
    ASSERT_FALSE(sim.path().empty());
    auto r = runCli(root.path().string(), {"query", "--station", "0815/4711", "--port", sim.path()});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("Direkte Verbindung: RM-7\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Momentanwert-abfrage\n"), std::string::npos);
    EXPECT_EQ(r.out.substr(r.out.size() - 9), "Fertig!!\n");
    const std::string svm = root.read("SVData/MomData/0815-4711.svm");
    EXPECT_EQ(svm.rfind("Station 0815/4711 Musterbach\r", 0), 0u) << svm;
    EXPECT_EQ(svm.back(), '\r');
}

TEST_F(QueryCommand, ModemQueryDialsTheStation) {
    sys::writeField(station.phone, u"0891234");
    store();
    SimProcess sim({"--modem", "--connect-delay", "10"});
    ASSERT_FALSE(sim.path().empty());
    auto r = runCli(root.path().string(), {"query", "--station", "0815/4711", "--port", sim.path()});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("Initialisiere Modem auf " + sim.path() + "\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Wähle Stations-Nr:0891234 Warte:60\n"), std::string::npos);
    EXPECT_FALSE(root.read("SVData/MomData/0815-4711.svm").empty());
}

TEST_F(QueryCommand, SilentLineEndsWithoutConnection) {
    store();
    testsupport::PtyPeer silent;
    auto r = runCli(root.path().string(), {"query", "--station", "0815/4711", "--port", silent.path()});
    EXPECT_EQ(r.exitCode, 6) << r.out << r.err;
    EXPECT_EQ(r.out.substr(r.out.size() - 29), "Keine Verbindung zum Logger!\n");
    EXPECT_NE(r.err.find("0815 4711 kann nicht abgefragt werden!"), std::string::npos);
    EXPECT_FALSE(root.exists("SVData/MomData/0815-4711.svm"));
}

TEST_F(QueryCommand, UsageAndUnknownStation) {
    store();
    auto usage = runCli(root.path().string(), {"query", "--station", "0815"});
    EXPECT_EQ(usage.exitCode, 2);
    auto unknown = runCli(root.path().string(), {"query", "--station", "0815/9999", "--port", "/dev/null"});
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_NE(unknown.err.find("0815/9999"), std::string::npos);
    auto help = testsupport::runProgram(testsupport::programPath("stavrix-cli"), {"--help"});
    EXPECT_NE(help.out.find("7 falsche Station"), std::string::npos);
}

// The download after the momentary values: kind 6 of the settings, then kind 4
// for one run; the byte count is printed as it grows.
TEST_F(QueryCommand, DownloadsByTheQueryKind) {
    station.flags = core::kStationCollect | core::kStationExport;
    datahandling::defaultStationPaths(station);
    station.lastDownloadMark = 7;
    store();
    SimProcess sim({});
    ASSERT_FALSE(sim.path().empty());
    auto r = runCli(root.path().string(), {"query", "--station", "0815/4711", "--port", sim.path()});
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("Datenabfrage 6\n"), std::string::npos) << r.out;
    const std::string raw = root.read("SVData/0815-4711.rdt");
    ASSERT_GT(raw.size(), 1000u);
    EXPECT_EQ(raw.front(), '\x01');
    EXPECT_EQ(raw.back(), '\x04');
    const std::size_t shown = r.out.find("Daten übertragen: ");
    ASSERT_NE(shown, std::string::npos) << r.out;
    EXPECT_LE(std::stoul(r.out.substr(shown + 19)), raw.size());
    EXPECT_EQ(r.out.substr(r.out.size() - 9), "Fertig!!\n");

    // The new mark in the directory names the dated copy and the export.
    auto dir = datahandling::readStationDirectory(root.paths());
    ASSERT_TRUE(dir && dir->size() == 1);
    const std::uint32_t mark = (*dir)[0].lastDownloadMark;
    EXPECT_NE(mark, 7u);
    const auto previous = testsupport::folderEntries(root.paths().previousFolder);
    ASSERT_EQ(previous.size(), 1u);
    EXPECT_EQ(previous[0].substr(previous[0].size() - std::to_string(mark).size() - 5), "-" + std::to_string(mark) + ".rdt");
    EXPECT_EQ(root.read("SVData/Previous/" + previous[0]), raw);
    EXPECT_EQ(root.read("My Documents/Solvadin/Solvadin.rdt"), raw);
    const auto exported = testsupport::folderEntries(root.paths().exportFolder);
    ASSERT_EQ(exported.size(), 1u);
    EXPECT_EQ(root.read("SVData/Export/" + exported[0]).rfind("SOH\r\n", 0), 0u);

    // Kind 4 for this run: the last 24 h, neither collected nor copied.
    auto r4 = runCli(root.path().string(), {"query", "--station", "0815/4711", "--port", sim.path(), "--kind", "4"});
    ASSERT_EQ(r4.exitCode, 0) << r4.out << r4.err;
    EXPECT_NE(r4.out.find("Datenabfrage 4\n"), std::string::npos) << r4.out;
    const std::string raw4 = root.read("SVData/0815-4711.rdt");
    EXPECT_EQ(raw4.front(), '\x01');
    EXPECT_EQ(raw4.back(), '\x04');
    EXPECT_EQ(testsupport::folderEntries(root.paths().previousFolder).size(), 1u);
    EXPECT_EQ(root.read("My Documents/Solvadin/Solvadin.rdt"), raw);

    EXPECT_EQ(runCli(root.path().string(), {"query", "--station", "0815/4711", "--kind", "9"}).exitCode, 2);

    // Kind 8 from the time --from gives, as the start-time dialog takes it; a
    // missing or impossible time is refused before anything is dialled.
    const std::string trace = (root.path() / "trace.txt").string();
    auto r8 = runCli(root.path().string(), {"--trace", trace, "query", "--station", "0815/4711", "--port", sim.path(),
                                            "--kind", "8", "--from", "5.3.2008 14:30"});
    ASSERT_EQ(r8.exitCode, 0) << r8.out << r8.err;
    EXPECT_NE(r8.out.find("Datenabfrage 8\n"), std::string::npos) << r8.out;
    EXPECT_NE(root.read("trace.txt").find("Send/TK/93030"), std::string::npos);
    EXPECT_EQ(sys::readField((*datahandling::readStationDirectory(root.paths()))[0].lastDownloadText),
              u"5.3.2008 14:30");
    auto fromWithoutKind8 = runCli(root.path().string(), {"query", "--station", "0815/4711", "--port", sim.path(),
                                                          "--kind", "6", "--from", "5.3.2008 14:30"});
    EXPECT_EQ(fromWithoutKind8.exitCode, 2);
    EXPECT_NE(fromWithoutKind8.err.find("--kind 8"), std::string::npos) << fromWithoutKind8.err;
    for (const char* from : {"", "31.2.2008 14:30"}) {
        std::vector<std::string> args{"query", "--station", "0815/4711", "--port", sim.path(), "--kind", "8"};
        if (*from) args.insert(args.end(), {"--from", from});
        auto bad = runCli(root.path().string(), args);
        EXPECT_EQ(bad.exitCode, 2) << from;
        EXPECT_NE(bad.err.find(*from ? "Bitte ein gültiges Datum" : "--from"), std::string::npos) << bad.err;
    }
}

TEST_F(QueryCommand, DownloadWithoutNewDataKeepsTheLastOne) {
    station.flags = core::kStationCollect | core::kStationExport;
    datahandling::defaultStationPaths(station);
    store();
    // One value a day: the second query a moment later finds nothing new.
    SimProcess sim({"--interval", "1440"});
    ASSERT_FALSE(sim.path().empty());
    const std::vector<std::string> args{"query", "--station", "0815/4711", "--port", sim.path()};
    auto first = runCli(root.path().string(), args);
    ASSERT_EQ(first.exitCode, 0) << first.out << first.err;
    const std::string raw = root.read("SVData/0815-4711.rdt");
    ASSERT_EQ(raw.front(), '\x01');
    const std::uint32_t mark = (*datahandling::readStationDirectory(root.paths()))[0].lastDownloadMark;

    auto second = runCli(root.path().string(), args);
    EXPECT_EQ(second.exitCode, 0) << second.out << second.err;
    EXPECT_TRUE(second.out.ends_with("\nKeine neuen Daten\n")) << second.out;
    EXPECT_EQ(root.read("SVData/0815-4711.rdt"), raw);
    EXPECT_EQ(root.read("My Documents/Solvadin/Solvadin.rdt"), raw);
    EXPECT_EQ(testsupport::folderEntries(root.paths().previousFolder).size(), 1u);
    EXPECT_EQ(testsupport::folderEntries(root.paths().exportFolder).size(), 1u);
    EXPECT_FALSE(root.exists("SVData/0815-4711-teil.rdt"));
    EXPECT_EQ((*datahandling::readStationDirectory(root.paths()))[0].lastDownloadMark, mark);
}

// A station directory from elsewhere whose paths lead out of the root: the
// query names the station and writes nothing there.
TEST_F(QueryCommand, StoredPathsOutsideTheRootAreNotWritten) {
    const std::string tag = root.path().filename().string();
    const std::filesystem::path outside = root.path().parent_path();
    sys::writeField(station.rawDataPath, sys::fromUtf8("SVData\\..\\..\\" + tag + "-draussen.rdt"));
    sys::writeField(station.momentaryPath, sys::fromUtf8((outside / (tag + "-draussen.svm")).string()));
    store();
    SimProcess sim({});
    ASSERT_FALSE(sim.path().empty());
    auto r = runCli(root.path().string(), {"query", "--station", "0815/4711", "--port", sim.path(), "--kind", "6"});
    EXPECT_EQ(r.exitCode, 10) << r.out << r.err;
    EXPECT_NE(r.err.find("Station 0815 4711 (Musterbach): der Pfad"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("aus dem Datenordner hinaus"), std::string::npos) << r.err;
    for (const char* name : {"-draussen.rdt", "-draussen-teil.rdt", "-draussen.svm"})
        EXPECT_FALSE(std::filesystem::exists(outside / (tag + name))) << name;
}
