// The export (table, CSV, ZRXP) and the table view of the two shapes raw data
// files have, each beside a baseline measured in the same run:
//   one download: a long download (blocks of one day, 8 channels), 40 MB;
//   collective:   a collective data file of thousands of downloads of one to
//                 three days from stations with 1 to 16 channels and events
//                 between the data lines, each download with its header, channel
//                 lines and EOT (the simulator's collectiveData), 42 MB. Downloads
//                 of a station overlap, so the CSV and ZRXP merge many values.
// The baseline of an export is `cat` of the raw file plus `cp` of a file as
// large as that export's output (reading the input and writing the output is
// the least any export must do); the baseline of the table is `cp` of the raw
// file. Every measurement is taken a few times; the medians count (the machine
// may be busy with other work), the best is printed beside them. Wall-clock time
// and processor time (the fairer measure on a shared machine) are both given;
// the ratio is that of the medians.
//
// Memory: each export runs once more in a child process on the whole file and
// on a quarter of it; the peak resident sizes of the two show whether the
// export's memory grows with the file.
//
// The table (readTable) stops at the first EOT, which in a collective file ends
// the first download. To see its cost on the collective shape, the table lines are
// made here with the table's formatter from every line of the file, as readTable
// does up to its EOT.
//
// Usage: bench_ExportBench [DOWNLOAD_MB [COLLECTIVE_MB]]   (0 leaves a shape out)

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <iostream>

#include "RawDataBenchCommon.h"
#include "datahandling/DataTable.h"
#include "datahandling/RawDataExport.h"
#include "datahandling/RawLineReader.h"
#include "datahandling/ValueExport.h"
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

void shell(const std::string& cmd) {
    if (std::system(cmd.c_str()) != 0) std::exit(1);
}

// The table's lines of every line of the file, EOT lines included.
std::size_t tableOfWholeFile(const std::string& path) {
    datahandling::ChannelSelection all;
    all.shown.fill(true);
    datahandling::RawLineReader file;
    if (!file.open(path) || !file.skipToFirstSoh()) std::exit(1);
    datahandling::TableFormatter formatter(all);
    datahandling::TableLines lines;
    const auto size = static_cast<std::size_t>(std::filesystem::file_size(path));
    lines.reserve(size / 16, size * 5 / 2);  // as readTable does
    std::string_view line;
    while (file.next(line)) formatter.appendTableLine(line, lines);
    return lines.size();
}

void report(const char* what, const char* base, const Times& b, const Times& t) {
    std::printf("  %-6s wall: %-6s %7.1f ms, %7.1f ms (best %7.1f), ratio %5.2fx   cpu: %-6s %7.1f ms, %7.1f ms, ratio %5.2fx\n",
                what, base, median(b.wall) * 1000, median(t.wall) * 1000, best(t.wall) * 1000,
                median(t.wall) / median(b.wall), base, median(b.cpu) * 1000, median(t.cpu) * 1000,
                median(t.cpu) / median(b.cpu));
}

struct Format {
    const char* name;
    datahandling::ExportFormat format;
    const char* ext;
};
constexpr Format kFormats[] = {{"svt", datahandling::ExportFormat::Table, "svt"},
                               {"csv", datahandling::ExportFormat::Csv, "csv"},
                               {"zrxp", datahandling::ExportFormat::Zrxp, "zrx"}};

datahandling::ExportResult exportAs(const Format& f, const std::filesystem::path& raw, const std::filesystem::path& out) {
    datahandling::ValueExportOptions o;
    o.format = f.format;
    o.utcOffsetMinutes = 60;
    auto r = datahandling::exportValues(raw.string(), out.string(), o);
    if (r.status != datahandling::ExportStatus::Ok) {
        std::cerr << datahandling::exportFailureText(r, raw.string(), out.string()) << "\n";
        std::exit(1);
    }
    return r;
}

// Resident size now (kB).
long residentKb() {
    long pages = 0, resident = 0;
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (f == nullptr || std::fscanf(f, "%ld %ld", &pages, &resident) != 2) std::exit(1);
    std::fclose(f);
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

// Peak resident size since the last reset (kB).
long peakKb() {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (f == nullptr) std::exit(1);
    char line[256];
    long kb = -1;
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "VmHWM: %ld", &kb) == 1) break;
    std::fclose(f);
    return kb;
}

// How far the resident size of a child process that runs f rises above what it
// inherited (MB).
double peakMb(const std::function<void()>& f) {
    int fds[2];
    if (::pipe(fds) != 0) std::exit(1);
    pid_t pid = ::fork();
    if (pid == 0) {
        // The peak starts again from what the child holds now.
        if (std::FILE* c = std::fopen("/proc/self/clear_refs", "w")) {
            std::fputs("5", c);
            std::fclose(c);
        }
        const long before = residentKb();
        f();
        const double mb = double(peakKb() - before) / 1024;
        if (::write(fds[1], &mb, sizeof mb) != sizeof mb) std::_Exit(1);
        std::_Exit(0);
    }
    int status = 0;
    double mb = 0;
    if (pid < 0 || ::read(fds[0], &mb, sizeof mb) != sizeof mb || ::waitpid(pid, &status, 0) != pid || status != 0)
        std::exit(1);
    ::close(fds[0]);
    ::close(fds[1]);
    return mb;
}

void runShape(const char* name, const std::filesystem::path& dir, const std::string& bytes, bool tableStopsAtEot) {
    auto raw = dir / "raw.rdt", copy = dir / "copy", quarter = dir / "quarter.rdt";
    bench::writeFile(raw, bytes);
    // A quarter of the file, cut after an EOT or ETX, for the memory comparison.
    std::size_t cut = bytes.find_first_of(std::string("\x03\x04", 2), bytes.size() / 4);
    bench::writeFile(quarter, bytes.substr(0, cut == std::string::npos ? bytes.size() : cut + 1));

    // Memory first, while this process holds little that a child could reuse.
    double whole[3], part[3];
    for (int k = 0; k < 3; ++k) {
        auto out = dir / (std::string("mem.") + kFormats[k].ext);
        whole[k] = peakMb([&] { exportAs(kFormats[k], raw, out); });
        part[k] = peakMb([&] { exportAs(kFormats[k], quarter, out); });
        std::filesystem::remove(out);
    }

    Times base[3], exports[3], cp, table;
    std::uintmax_t outSize[3] = {};
    std::uint64_t merged[3] = {};
    std::size_t tableLines = 0;
    for (int run = 0; run < kRuns; ++run) {
        for (int k = 0; k < 3; ++k) {
            auto out = dir / (std::string("out.") + kFormats[k].ext);
            // Like the copy, the export writes a new file: freeing the last run's
            // output is not part of either.
            std::filesystem::remove(out);
            measure(exports[k], RUSAGE_SELF, [&] { merged[k] = exportAs(kFormats[k], raw, out).merged; });
            outSize[k] = std::filesystem::file_size(out);
            measure(base[k], RUSAGE_CHILDREN,
                    [&] { shell("cat '" + raw.string() + "' >/dev/null && cp '" + out.string() + "' '" + copy.string() + "'"); });
            std::filesystem::remove(copy);
        }
        measure(cp, RUSAGE_CHILDREN, [&] { shell("cp '" + raw.string() + "' '" + copy.string() + "'"); });
        std::filesystem::remove(copy);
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
    std::printf("%s: raw file %.1f MB, %zu table lines; median of %d runs\n", name,
                double(std::filesystem::file_size(raw)) / 1e6, tableLines, kRuns);
    for (int k = 0; k < 3; ++k) {
        std::printf("  %s: output %.1f MB, %llu values merged\n", kFormats[k].name, double(outSize[k]) / 1e6,
                    static_cast<unsigned long long>(merged[k]));
        report(kFormats[k].name, "cat+cp", base[k], exports[k]);
    }
    report("table", "cp", cp, table);
    for (int k = 0; k < 3; ++k)
        std::printf("  %-6s memory: +%.1f MB for the whole file, +%.1f MB for a quarter of it\n", kFormats[k].name,
                    whole[k], part[k]);
    for (const Format& f : kFormats) std::filesystem::remove(dir / (std::string("out.") + f.ext));
    std::filesystem::remove(raw);
    std::filesystem::remove(quarter);
}

}  // namespace

int main(int argc, char** argv) {
    std::size_t downloadMb = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 40;
    std::size_t collectiveMb = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 42;
    auto dir = std::filesystem::temp_directory_path() / ("stavrix-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    if (downloadMb > 0) runShape("one download", dir, bench::rawDataFile(1L << 40, downloadMb << 20), true);
    if (collectiveMb > 0) runShape("collective", dir, sim::collectiveData(1, collectiveMb << 20), false);
    std::filesystem::remove_all(dir);
    return 0;
}
