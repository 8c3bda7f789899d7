// stavrix-cli collect against stavrix-sim --exchange: the run, its summary,
// JSON and log, its exit codes, and a run killed in the middle.

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/Settings.h"
#include "datahandling/RawDataFormat.h"
#include "datahandling/RawLineReader.h"
#include "datahandling/StationDirectory.h"
#include "support/RunProgram.h"
#include "support/TempRoot.h"

using testsupport::programPath;
using testsupport::runProgram;

namespace {

// A child program whose standard output is read line by line.
class Child {
public:
    explicit Child(const std::string& program, std::vector<std::string> args, std::vector<std::string> env = {}) {
        int out[2];
        if (::pipe(out) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(out[1], 1);
            ::close(out[0]);
            ::close(out[1]);
            for (auto& e : env) ::putenv(e.data());
            std::vector<char*> argv{const_cast<char*>(program.c_str())};
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(program.c_str(), argv.data());
            ::_exit(127);
        }
        ::close(out[1]);
        fd_ = out[0];
    }
    ~Child() {
        stop(SIGTERM);
        if (fd_ >= 0) ::close(fd_);
    }
    // The next line, waiting at most `ms`; nothing at the end or on time-out.
    std::optional<std::string> line(int ms = 5000) {
        std::string s;
        for (char c = 0;;) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, ms) <= 0 || ::read(fd_, &c, 1) != 1) return std::nullopt;
            if (c == '\n') return s;
            s += c;
        }
    }
    void stop(int sig) {
        if (pid_ <= 0) return;
        ::kill(pid_, sig);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    int fd_ = -1;
};

class CollectCommand : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(core::createFolders(root.paths())); }

    // The directory (every station "sammeln") and the exchange with its modems.
    void network(const std::vector<std::string>& lines, unsigned modems, const std::string& simExtra = {}) {
        std::vector<core::StationEntry> entries;
        std::string text;
        for (const std::string& l : lines) {
            std::istringstream w(l);
            std::string phone, model, owner, number;
            w >> phone >> model >> owner >> number;
            core::StationEntry e{};
            sys::writeField(e.owner, sys::fromUtf8(owner));
            sys::writeField(e.number, sys::fromUtf8(number));
            sys::writeField(e.name, u"Pegel");
            sys::writeField(e.loggerType, sys::fromUtf8(model));
            sys::writeField(e.phone, sys::fromUtf8(phone));
            e.flags = core::kStationCollect;
            entries.push_back(e);
            text += l + "\n";
        }
        ASSERT_TRUE(datahandling::writeStationDirectory(root.paths(), entries));
        const auto file = root.write("exchange.txt", text);
        std::vector<std::string> args{"--exchange", file.string(), "--modems", std::to_string(modems),
                                      "--connect-delay", "10"};
        if (!simExtra.empty()) args.insert(args.end(), {"--line-speed", simExtra});
        sim = std::make_unique<Child>(programPath("stavrix-sim"), args);
        ports.clear();
        for (unsigned i = 0; i < modems; ++i) {
            auto p = sim->line();
            ASSERT_TRUE(p);
            ports += (ports.empty() ? "" : ",") + *p;
        }
    }

    std::vector<std::string> collectArgs(std::vector<std::string> extra) {
        std::vector<std::string> a{"--root", root.path().string(), "collect", "--ports", ports, "--retry-wait", "0",
                                   "--login-wait", "20", "--hangup-pause", "50"};
        a.insert(a.end(), extra.begin(), extra.end());
        return a;
    }
    testsupport::ProgramResult collect(std::vector<std::string> extra) {
        return runProgram(programPath("stavrix-cli"), collectArgs(std::move(extra)), {"XDG_STATE_HOME=" + state()});
    }
    std::string state() const { return (root.path() / "state").string(); }

    testsupport::TempRoot root;
    std::unique_ptr<Child> sim;
    std::string ports;
};

TEST_F(CollectCommand, HelpAndWrongCalls) {
    auto help = testsupport::runCli(root.path().string(), {"collect", "--help"});
    EXPECT_EQ(help.exitCode, 0);
    for (const char* part : {"Aufruf: stavrix-cli collect", "--retry-wait S", "Ende:", "Beispiel:"})
        EXPECT_NE(help.out.find(part), std::string::npos) << part;
    network({"0301 RM-7 0815 4711"}, 1);
    struct Case {
        std::vector<std::string> args;
        int code;
    } cases[] = {
        {{}, 2},                                           // neither --all nor --stations
        {{"--all", "--stations", "0815/4711"}, 2},         // both
        {{"--stations", "4711"}, 2},                       // no owner
        {{"--all", "--retries", "x"}, 2},
        {{"--all", "--time-limit", "0"}, 2},
        {{"--all", "--bogus"}, 2},
        {{"--stations", "0815/9999"}, 1},                  // not in the directory
    };
    for (const Case& c : cases) {
        auto r = collect(c.args);
        EXPECT_EQ(r.exitCode, c.code) << testing::PrintToString(c.args) << r.err;
    }
}

TEST_F(CollectCommand, SummaryJsonLogAndExitCode) {
    network({"0301 RM-7 0815 4711", "0302 GW-5x 0815 4712 busy=1", "0303 RM-7 0815 4713 noanswer"}, 2);
    const std::string json = (root.path() / "out.json").string();
    auto r = collect({"--all", "--retries", "1", "--json", json});
    EXPECT_EQ(r.exitCode, 3) << r.err;  // one station failed
    EXPECT_NE(r.out.find("0815/4713  kein Empfang (2 Versuche)"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("2 von 3 Stationen erfolgreich abgefragt."), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Warte:"), std::string::npos);  // no dialling countdown in a cron mail

    const std::string j = testsupport::readFile(json);
    // One object per station with exactly the keys of the report, in this order.
    std::size_t objects = 0;
    for (std::size_t at = j.find('{'); at != std::string::npos; at = j.find('{', at + 1)) {
        ++objects;
        const std::string obj = j.substr(at, j.find('}', at) - at);
        std::vector<std::string> keys;
        for (std::size_t k = obj.find("\": "); k != std::string::npos; k = obj.find("\": ", k + 1))
            keys.push_back(obj.substr(obj.rfind('"', k - 1) + 1, k - obj.rfind('"', k - 1) - 1));
        EXPECT_EQ(keys, (std::vector<std::string>{"station", "result", "reason", "tries", "bytes", "records", "first",
                                                  "last", "clock_offset_s", "seconds"}))
            << obj;
    }
    EXPECT_EQ(objects, 3u);
    EXPECT_NE(j.find("\"station\": \"0815/4712\", \"result\": \"new-data\", \"reason\": \"neue Daten\", \"tries\": 2"),
              std::string::npos)
        << j;
    EXPECT_NE(j.find("\"result\": \"failed\", \"reason\": \"kein Empfang (2 Versuche)\", \"tries\": 2, \"bytes\": 0, "
                     "\"records\": 0, \"first\": null, \"last\": null, \"clock_offset_s\": null"),
              std::string::npos)
        << j;

    const std::string log = testsupport::readFile(root.path() / "state" / "stavrix" / "collect.log");
    EXPECT_NE(log.find("Sammelabfrage: 3 Modemstationen"), std::string::npos) << log;
    EXPECT_NE(log.find("2 von 3 Stationen erfolgreich abgefragt."), std::string::npos) << log;

    // Again: nothing new anywhere, and all done.
    auto again = collect({"--stations", "0815/4711,0815/4712"});
    EXPECT_EQ(again.exitCode, 0) << again.out << again.err;
    EXPECT_NE(again.out.find("0815/4711  keine neuen Daten"), std::string::npos) << again.out;
    EXPECT_NE(again.out.find("0815/4712  keine neuen Daten"), std::string::npos) << again.out;
}

TEST_F(CollectCommand, LogStaysBounded) {
    network({"0301 RM-7 0815 4711"}, 1);
    const auto log = root.write("state/stavrix/collect.log", std::string(1024 * 1024 + 1, 'x'));
    EXPECT_EQ(collect({"--all"}).exitCode, 0);
    EXPECT_LT(std::filesystem::file_size(log), 64u * 1024);  // begun anew
    EXPECT_EQ(std::filesystem::file_size(log.string() + ".1"), 1024u * 1024 + 1);
}

// Data lines of a collective file as (station, year, minute).
std::multiset<std::tuple<std::string, int, std::int64_t>> dataLines(const std::string& bytes) {
    std::multiset<std::tuple<std::string, int, std::int64_t>> out;
    datahandling::RawLineReader reader;
    reader.openBytes(bytes);
    if (!reader.skipToFirstSoh()) return out;
    datahandling::RawHeader h;
    std::string_view line;
    while (reader.next(line)) {
        if (datahandling::classifyLine(line) == datahandling::LineKind::Header) datahandling::parseHeader(line, h);
        else if (datahandling::classifyLine(line) == datahandling::LineKind::Data)
            out.insert({sys::toUtf8(h.owner) + "/" + sys::toUtf8(h.number), h.year, datahandling::dataLineTime(line)});
    }
    return out;
}

TEST_F(CollectCommand, KilledInTheMiddleAndRunAgainLosesAndDoublesNothing) {
    // A line of 40 kB/s: each download takes about a tenth of a second.
    network({"0301 RM-7 0815 4711", "0302 RM-7 0815 4712", "0303 GW-5x 0815 4713", "0304 RM-7 0815 4714",
             "0305 HV-5x 0815 4715", "0306 RM-7 0815 4716"},
            2, "40000");
    {
        Child run(programPath("stavrix-cli"), collectArgs({"--all"}), {"XDG_STATE_HOME=" + state()});
        bool oneDone = false;
        while (auto l = run.line())
            if (l->find("neue Daten") != std::string::npos) {
                oneDone = true;
                break;
            }
        ASSERT_TRUE(oneDone);
        run.stop(SIGKILL);  // mid-way: another download is under way on the other modem
    }
    auto again = collect({"--all"});
    EXPECT_EQ(again.exitCode, 0) << again.out << again.err;
    const auto lines = dataLines(testsupport::readFile(root.path() / "My Documents" / "Solvadin" / "Solvadin.rdt"));
    std::map<std::string, std::size_t> perStation;
    for (const auto& l : lines) {
        EXPECT_EQ(lines.count(l), 1u) << std::get<0>(l) << " minute " << std::get<2>(l);
        ++perStation[std::get<0>(l)];
    }
    ASSERT_EQ(perStation.size(), 6u);
    for (const auto& [station, n] : perStation) EXPECT_GE(n, 190u) << station;  // two days at 15 minutes
}

}  // namespace
