// Opening the graph on 65535 records (decode, minima/maxima, scales) and one
// repaint's point computation with all eight channels drawn; then opening the
// graph on a 40 MB collective data file (the simulator's collectiveData), which
// reads up to the EOT of its first download, beside a cp of the same file.

#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <memory>

#include "RawDataBenchCommon.h"
#include "datahandling/GraphModel.h"
#include "sim/SimData.h"

int main() {
    auto dir = std::filesystem::temp_directory_path() / ("stavrix-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto raw = dir / "graph.rdt";
    bench::writeFile(raw, bench::rawDataFile(datahandling::kGraphMaxRecords, std::size_t(1) << 40));

    auto graph = std::make_unique<datahandling::GraphModel>();
    double openBest = 1e9, paintBest = 1e9;
    std::size_t points = 0;
    for (int run = 0; run < 10; ++run) {
        auto t0 = std::chrono::steady_clock::now();
        if (graph->open(raw.string(), 0) != datahandling::GraphOpenStatus::Ok) return 1;
        openBest = std::min(openBest, bench::secondsSince(t0));
        for (int c = 1; c < graph->channelCount(); ++c) {
            while (graph->currentChannel() != c) graph->nextChannel();
            graph->setShown(true);
        }
        t0 = std::chrono::steady_clock::now();
        points = 0;
        for (int c : graph->channelsToDraw()) points += graph->channelPoints(c).size();
        paintBest = std::min(paintBest, bench::secondsSince(t0));
    }
    std::cout << "records:        " << graph->recordCount() << "\n"
              << "open graph:     " << openBest * 1000 << " ms (best of 10)\n"
              << "repaint points: " << paintBest * 1000 << " ms for " << points << " points (best of 10)\n";

    auto collective = dir / "collective.rdt", copy = dir / "copy.rdt";
    bench::writeFile(collective, sim::collectiveData(1, std::size_t(40) << 20));
    std::vector<double> cp, open;
    for (int run = 0; run < 5; ++run) {
        std::string cmd = "cp '" + collective.string() + "' '" + copy.string() + "'";
        auto t0 = std::chrono::steady_clock::now();
        if (std::system(cmd.c_str()) != 0) return 1;
        cp.push_back(bench::secondsSince(t0));
        std::filesystem::remove(copy);
        t0 = std::chrono::steady_clock::now();
        if (graph->open(collective.string(), 0) != datahandling::GraphOpenStatus::Ok) return 1;
        open.push_back(bench::secondsSince(t0));
    }
    std::sort(cp.begin(), cp.end());
    std::sort(open.begin(), open.end());
    std::cout << "collective file " << std::filesystem::file_size(collective) / 1e6 << " MB, "
              << graph->recordCount() << " records shown (its first download)\n"
              << "open graph:     " << open[2] * 1000 << " ms, cp " << cp[2] * 1000 << " ms, ratio "
              << open[2] / cp[2] << "x (medians of 5)\n";
    std::filesystem::remove_all(dir);
    return 0;
}
