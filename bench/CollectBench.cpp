// The collection at scale: 30 modem stations over 3 simulated modems whose
// lines are paced like a modem's (a few kB/s), against the same 30 sessions one
// after another over one modem. The three modems should finish within 1.2 times
// the sum of the single sessions divided by 3; the processor should idle while
// the lines are slow (the process's CPU time a small part of the wall time); and
// the memory should not grow with the number of stations (a second run with
// three times as many stations). The exchange runs as stavrix-sim beside the
// benchmark, so that the figures are the collection's alone.
//
//     build/bench/bench_CollectBench [STATIONS]      (default 30)

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <csignal>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/Settings.h"
#include "datahandling/StationDirectory.h"
#include "query/Collection.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr unsigned kLineBytesPerSecond = 4800;  // a 48 kbit/s modem line, roughly

double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

long residentKb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// stavrix-sim --exchange with its modems' paths; ended with the object.
struct Exchange {
    pid_t pid = -1;
    std::vector<std::string> paths;
    Exchange(const std::filesystem::path& file, unsigned modems) {
        int out[2];
        if (::pipe(out) != 0) std::exit(1);
        pid = ::fork();
        if (pid == 0) {
            ::dup2(out[1], 1);
            ::close(out[0]);
            ::close(out[1]);
            const std::string sim = std::string(STAVRIX_BINARY_DIR) + "/stavrix-sim";
            const std::string m = std::to_string(modems), speed = std::to_string(kLineBytesPerSecond);
            ::execl(sim.c_str(), sim.c_str(), "--exchange", file.c_str(), "--modems", m.c_str(), "--line-speed",
                    speed.c_str(), "--connect-delay", "300", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(out[1]);
        std::string line;
        for (char c = 0; paths.size() < modems;) {
            pollfd p{out[0], POLLIN, 0};
            if (::poll(&p, 1, 5000) <= 0 || ::read(out[0], &c, 1) != 1) {
                std::fprintf(stderr, "stavrix-sim --exchange did not start\n");
                std::exit(1);
            }
            if (c == '\n') paths.push_back(std::exchange(line, {}));
            else line += c;
        }
        ::close(out[0]);
    }
    ~Exchange() {
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
    }
};

struct Result {
    double wall = 0;
    double cpu = 0;
    double sessions = 0;  // sum of the stations' call times
    std::size_t ok = 0;
    std::size_t stations = 0;
};

// A fresh root with `n` modem stations, an exchange with their loggers behind
// `modems` paced modems, and one collection over all of them.
Result collect(unsigned n, unsigned modems) {
    char tmpl[] = "/tmp/stavrix-collect-bench.XXXXXX";
    const std::filesystem::path root = ::mkdtemp(tmpl);
    core::AppContext ctx;
    ctx.paths = core::buildPaths(root);
    core::createFolders(ctx.paths);
    core::defaultSettings(ctx.settings);

    std::string network;
    std::vector<core::StationEntry> entries;
    for (unsigned i = 0; i < n; ++i) {
        const std::string number = std::to_string(1000 + i);
        const std::string phone = "07" + number;
        network += phone + " RM-7 0815 " + number + " days=1\n";
        core::StationEntry e{};
        sys::writeField(e.owner, u"0815");
        sys::writeField(e.number, sys::fromUtf8(number));
        sys::writeField(e.name, u"Pegel");
        sys::writeField(e.loggerType, u"RM-7");
        sys::writeField(e.phone, sys::fromUtf8(phone));
        e.flags = core::kStationCollect;
        datahandling::defaultStationPaths(e);
        entries.push_back(e);
    }
    datahandling::writeStationDirectory(ctx.paths, entries);
    entries.clear();
    entries.shrink_to_fit();
    const std::filesystem::path file = root / "netz.txt";
    std::ofstream(file) << network;
    Exchange exchange(file, modems);
    std::string error;

    query::CollectOptions options;
    for (const auto& p : exchange.paths) options.ports.push_back(sys::fromUtf8(p));
    options.connectWaitMs = 300;
    options.hangUpPause = 100ms;
    auto plan = query::planCollection(ctx.paths, options, &error);
    query::Collection collection(ctx, options, *plan);

    Result r;
    const double cpu0 = cpuSeconds();
    const auto t0 = Clock::now();
    const auto reports = collection.run();
    r.wall = std::chrono::duration<double>(Clock::now() - t0).count();
    r.cpu = cpuSeconds() - cpu0;
    r.stations = reports.size();
    for (const auto& rep : reports) {
        r.sessions += rep.seconds;
        r.ok += rep.result == query::CollectResult::NewData;
    }
    std::filesystem::remove_all(root);
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    const unsigned n = argc > 1 ? static_cast<unsigned>(std::atoi(argv[1])) : 30;
    std::printf("%u stations, lines paced at %u bytes/s\n", n, kLineBytesPerSecond);

    const Result single = collect(n, 1);
    std::printf("one modem:     %6.1f s wall, sessions %6.1f s, CPU %5.2f s (%4.1f %%), %zu of %zu with data\n",
                single.wall, single.sessions, single.cpu, 100 * single.cpu / single.wall, single.ok, single.stations);

    const long rss0 = residentKb();
    const Result three = collect(n, 3);
    const long rss1 = residentKb();
    const double target = 1.2 * single.sessions / 3;
    std::printf("three modems:  %6.1f s wall, sessions %6.1f s, CPU %5.2f s (%4.1f %%), %zu of %zu with data\n",
                three.wall, three.sessions, three.cpu, 100 * three.cpu / three.wall, three.ok, three.stations);
    std::printf("wall / (single sessions / 3): %.2f (target at most 1.2: %.1f s) %s\n",
                three.wall / (single.sessions / 3), target, three.wall <= target ? "ok" : "MISSED");

    const Result more = collect(3 * n, 3);
    const long rss2 = residentKb();
    std::printf("three modems, %u stations: %6.1f s wall, CPU %5.2f s (%4.1f %%)\n", 3 * n, more.wall, more.cpu,
                100 * more.cpu / more.wall);
    std::printf("resident memory: %ld kB before, %ld kB after %u stations, %ld kB after %u stations\n", rss0, rss1,
                n, rss2, 3 * n);
    return three.wall <= target && three.ok == three.stations ? 0 : 1;
}
