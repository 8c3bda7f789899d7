// The export and the table of the two shapes raw data files have, each beside a
// plain cp of the same file measured in the same run:
//   one download: a long download (blocks of one day, 8 channels), 100 MB;
//   collective:   a collective data file of thousands of downloads of one to
//                 three days from stations with 1 to 16 channels and events
//                 between the data lines, each download with its header, channel
//                 lines and EOT (the simulator's collectiveData), 40 MB.
// Every measurement is taken a few times; the medians count (the machine may be
// busy with other work), the best is printed beside them. Wall-clock time and
// processor time (the fairer measure on a shared machine) are both given; the
// ratio is that of the medians.
//
// The table (readTable) stops at the first EOT, which in a collective file ends
// the first download. To see its cost on the collective shape, the table lines are
// made here with the table's formatter from every line of the file, as readTable
// does up to its EOT.
//
// Usage: bench_ExportBench [DOWNLOAD_MB [COLLECTIVE_MB]]   (0 leaves a shape out)

#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <iostream>

#include "RawDataBenchCommon.h"
#include "datahandling/DataTable.h"
#include "datahandling/RawDataExport.h"
#include "datahandling/RawLineReader.h"
#include "sim/SimData.h"

namespace {

constexpr int kRuns = 5;

struct Times {
    std::vector<double> wall, cpu;
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}
double best(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

// Every step starts with the disk written out, so that no step pays for the
// writing-back of an earlier one's output.
void measure(Times& t, int who, const std::function<void()>& f) {
    ::sync();
    double c0 = bench::cpuSeconds(who);
    auto t0 = std::chrono::steady_clock::now();
    f();
    t.wall.push_back(bench::secondsSince(t0));
    t.cpu.push_back(bench::cpuSeconds(who) - c0);
}

// The table's lines of every line of the file, EOT lines included.
std::size_t tableOfWholeFile(const std::string& path) {
    datahandling::ChannelSelection all;
    all.shown.fill(true);
    datahandling::RawLineReader file;
    if (!file.open(path) || !file.skipToFirstSoh()) std::exit(1);
    datahandling::TableFormatter formatter(all);
    std::vector<sys::LocalText> lines;
    std::string_view line;
    while (file.next(line)) {
        datahandling::TableLine t = formatter.formatTableLine(line);
        if (t.listed) lines.push_back(std::move(t.text));
    }
    return lines.size();
}

void report(const char* what, const Times& cp, const Times& t) {
    std::printf("  %-8s wall: cp %7.1f ms, %7.1f ms (best %7.1f), ratio %5.2fx   cpu: cp %7.1f ms, %7.1f ms, ratio %5.2fx\n",
                what, median(cp.wall) * 1000, median(t.wall) * 1000, best(t.wall) * 1000,
                median(t.wall) / median(cp.wall), median(cp.cpu) * 1000, median(t.cpu) * 1000,
                median(t.cpu) / median(cp.cpu));
}

int runShape(const char* name, const std::filesystem::path& dir, const std::string& bytes, bool tableStopsAtEot) {
    auto raw = dir / "raw.rdt", copy = dir / "copy.rdt", out = dir / "raw.svt";
    bench::writeFile(raw, bytes);
    Times cp, exportTimes, table;
    std::size_t tableLines = 0;
    for (int run = 0; run < kRuns; ++run) {
        std::string cmd = "cp '" + raw.string() + "' '" + copy.string() + "'";
        measure(cp, RUSAGE_CHILDREN, [&] {
            if (std::system(cmd.c_str()) != 0) std::exit(1);
        });
        std::filesystem::remove(copy);

        // Like the copy, the export writes a new file: freeing the last run's
        // output is not part of either.
        std::filesystem::remove(out);
        measure(exportTimes, RUSAGE_SELF, [&] {
            auto r = datahandling::exportRawData(raw.string(), out.string());
            if (r.status != datahandling::ExportStatus::Ok) {
                std::cerr << datahandling::exportFailureText(r, raw.string(), out.string()) << "\n";
                std::exit(1);
            }
        });

        measure(table, RUSAGE_SELF, [&] {
            if (tableStopsAtEot) {
                datahandling::ChannelSelection all;
                all.shown.fill(true);
                tableLines = datahandling::readTable(raw.string(), all).lines.size();
            } else {
                tableLines = tableOfWholeFile(raw.string());
            }
        });
    }
    std::printf("%s: raw file %.1f MB, export %.1f MB, %zu table lines; median of %d runs\n", name,
                double(std::filesystem::file_size(raw)) / 1e6, double(std::filesystem::file_size(out)) / 1e6,
                tableLines, kRuns);
    report("export", cp, exportTimes);
    report("table", cp, table);
    std::filesystem::remove(raw);
    std::filesystem::remove(out);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::size_t downloadMb = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 100;
    std::size_t collectiveMb = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 40;
    auto dir = std::filesystem::temp_directory_path() / ("stavrix-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    if (downloadMb > 0) runShape("one download", dir, bench::rawDataFile(1L << 40, downloadMb << 20), true);
    if (collectiveMb > 0) runShape("collective", dir, sim::collectiveData(1, collectiveMb << 20), false);
    std::filesystem::remove_all(dir);
    return 0;
}
