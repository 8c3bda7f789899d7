// Opening the graph on 65535 records (decode, minima/maxima, scales) and one
// repaint's point computation with all eight channels drawn.

#include <unistd.h>

#include <iostream>
#include <memory>

#include "RawDataBenchCommon.h"
#include "datahandling/GraphModel.h"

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
    std::filesystem::remove_all(dir);
    return 0;
}
