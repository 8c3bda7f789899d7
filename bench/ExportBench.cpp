// Export of a 100 MB raw data file (many blocks, 8 channels) beside a plain cp of
// the same file. Prints both times and their ratio, as wall-clock time and as
// processor time (the fairer measure on a machine shared with other work).
// Usage: bench_ExportBench [MEGABYTES]

#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>

#include "RawDataBenchCommon.h"
#include "datahandling/RawDataExport.h"

int main(int argc, char** argv) {
    std::size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 100;
    auto dir = std::filesystem::temp_directory_path() / ("stavrix-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto raw = dir / "raw.rdt", copy = dir / "copy.rdt", out = dir / "raw.svt";

    std::string bytes = bench::rawDataFile(1L << 40, megabytes << 20);
    bench::writeFile(raw, bytes);
    bytes = {};

    constexpr int kRuns = 5;
    double cpWall = 1e9, cpCpu = 1e9, exportWall = 1e9, exportCpu = 1e9, writeCpu = 1e9;
    for (int run = 0; run < kRuns; ++run) {
        std::string cmd = "cp '" + raw.string() + "' '" + copy.string() + "'";
        double c0 = bench::cpuSeconds(RUSAGE_CHILDREN);
        auto t0 = std::chrono::steady_clock::now();
        if (std::system(cmd.c_str()) != 0) return 1;
        cpWall = std::min(cpWall, bench::secondsSince(t0));
        cpCpu = std::min(cpCpu, bench::cpuSeconds(RUSAGE_CHILDREN) - c0);
        std::filesystem::remove(copy);

        // Like the copy, the export writes a new file: freeing the last run's
        // output is not part of either.
        std::filesystem::remove(out);
        c0 = bench::cpuSeconds(RUSAGE_SELF);
        t0 = std::chrono::steady_clock::now();
        auto r = datahandling::exportRawData(raw.string(), out.string());
        exportWall = std::min(exportWall, bench::secondsSince(t0));
        exportCpu = std::min(exportCpu, bench::cpuSeconds(RUSAGE_SELF) - c0);
        if (r.status != datahandling::ExportStatus::Ok) {
            std::cerr << datahandling::exportFailureText(r, raw.string(), out.string()) << "\n";
            return 1;
        }

        // The floor of the export's own writing: as many bytes as it writes, unformatted.
        std::string block(1 << 17, 'x');
        c0 = bench::cpuSeconds(RUSAGE_SELF);
        std::FILE* f = std::fopen(copy.c_str(), "wb");
        for (auto left = std::filesystem::file_size(out); left > 0;) {
            std::size_t n = std::min<std::uintmax_t>(left, block.size());
            std::fwrite(block.data(), 1, n, f);
            left -= n;
        }
        std::fclose(f);
        writeCpu = std::min(writeCpu, bench::cpuSeconds(RUSAGE_SELF) - c0);
        std::filesystem::remove(copy);
    }
    std::cout << "raw file " << std::filesystem::file_size(raw) / 1e6 << " MB, export "
              << std::filesystem::file_size(out) / 1e6 << " MB; best of " << kRuns << "\n"
              << "wall:  cp " << cpWall * 1000 << " ms, export " << exportWall * 1000 << " ms, ratio "
              << exportWall / cpWall << "x\n"
              << "cpu:   cp " << cpCpu * 1000 << " ms, export " << exportCpu * 1000 << " ms, ratio "
              << exportCpu / cpCpu << "x\n"
              << "cpu:   writing the export's size unformatted " << writeCpu * 1000 << " ms\n";
    std::filesystem::remove_all(dir);
    return 0;
}
