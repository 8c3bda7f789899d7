// The graph on a year of 5-minute values of 16 channels (105,120 records): the
// opening (decode, time order, scales, the newest week in view), and a repaint
// of everything in view with all 16 channels drawn (thinned curves, ticks), for
// the newest week, a whole year ("Alles") and a day; then opening the graph on a
// 40 MB collective data file (the simulator's collectiveData), which now reads
// every download in it, beside a cp of the same file.

#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <memory>

#include "RawDataBenchCommon.h"
#include "datahandling/GraphModel.h"
#include "datahandling/GraphPicture.h"
#include "datahandling/RawDataWriter.h"
#include "platform/headless/Picture.h"
#include "sim/SimData.h"

namespace {

// A year of 5-minute values of 16 channels, in blocks of one day.
std::string yearOf16Channels() {
    using namespace datahandling;
    std::string raw;
    for (int day = 0; day < 365; ++day) {
        RawBlockHeader h;
        h.year = 2011;
        h.startMinute = day * 1440;
        h.lengthMinutes = 1440;
        h.owner = "AB";
        h.number = "1234";
        h.levelOffset = "412.35";
        h.stationName = "Bench";
        raw += headerLine(h);
        for (int c = 1; c <= 16; ++c) {
            RawChannelDefinition d;
            d.number = c;
            d.measurand = c == 1 ? 2 : c;
            d.decimals = c % 3;
            d.rangeLow = "0.0";
            d.rangeHigh = "100.0";
            d.name = "Kanal " + std::to_string(c);
            raw += channelLine(d);
        }
        raw += '\x02';
        for (int m = 0; m < 1440; m += 5) {
            RawValue v[16];
            const int t = day * 1440 + m;
            for (int c = 0; c < 16; ++c) v[c] = {c + 1, 0, (t / 5 * (c + 3) + c * 977) % 4000 - 2000};
            raw += dataLine('D', t, v);
        }
        raw += '\x03';
    }
    return raw + '\x04';
}

double best(std::vector<double> v) { return *std::min_element(v.begin(), v.end()); }

}  // namespace

int main() {
    auto dir = std::filesystem::temp_directory_path() / ("stavrix-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto raw = dir / "graph.rdt";
    bench::writeFile(raw, yearOf16Channels());
    std::uint32_t colours[datahandling::kLineColourCount];
    datahandling::defaultLineColours(colours);
    const datahandling::GraphArea area{36, 34, 234, 200};
    const datahandling::GraphArea wide{60, 40, 1180, 760};  // a maximised window

    auto graph = std::make_unique<datahandling::GraphModel>();
    std::vector<double> open, week, year, day, yearWide;
    std::size_t strokes = 0;
    auto paint = [&](const datahandling::GraphArea& a) {
        headless::Picture picture;
        auto t0 = std::chrono::steady_clock::now();
        datahandling::drawGraph(picture, *graph, a, colours, {});
        double s = bench::secondsSince(t0);
        strokes = picture.strokes.size();
        return s;
    };
    for (int run = 0; run < 10; ++run) {
        auto t0 = std::chrono::steady_clock::now();
        if (graph->open(raw.string(), 0) != datahandling::GraphOpenStatus::Ok) return 1;
        open.push_back(bench::secondsSince(t0));
        for (int c = 0; c < graph->channelCount(); ++c) graph->setShown(c, true);
        week.push_back(paint(area));
        graph->showAll();
        year.push_back(paint(area));
        yearWide.push_back(paint(wide));
        graph->zoomAt(1.0 / 365, 0.5);
        day.push_back(paint(area));
    }
    std::cout << "a year of 5-minute values, 16 channels: " << graph->recordCount() << " records, "
              << std::filesystem::file_size(raw) / 1e6 << " MB\n"
              << "open graph:           " << best(open) * 1000 << " ms (best of 10)\n"
              << "repaint, newest week: " << best(week) * 1000 << " ms\n"
              << "repaint, whole year:  " << best(year) * 1000 << " ms (" << strokes << " strokes)\n"
              << "repaint, whole year, 1120 px wide: " << best(yearWide) * 1000 << " ms\n"
              << "repaint, one day:     " << best(day) * 1000 << " ms\n";

    auto collective = dir / "collective.rdt", copy = dir / "copy.rdt";
    bench::writeFile(collective, sim::collectiveData(1, std::size_t(40) << 20));
    std::vector<double> cp, openCollective;
    for (int run = 0; run < 5; ++run) {
        std::string cmd = "cp '" + collective.string() + "' '" + copy.string() + "'";
        auto t0 = std::chrono::steady_clock::now();
        if (std::system(cmd.c_str()) != 0) return 1;
        cp.push_back(bench::secondsSince(t0));
        std::filesystem::remove(copy);
        t0 = std::chrono::steady_clock::now();
        if (graph->open(collective.string(), 0) != datahandling::GraphOpenStatus::Ok) return 1;
        openCollective.push_back(bench::secondsSince(t0));
    }
    std::sort(cp.begin(), cp.end());
    std::sort(openCollective.begin(), openCollective.end());
    std::cout << "collective file " << std::filesystem::file_size(collective) / 1e6 << " MB, "
              << graph->recordCount() << " records (every download)\n"
              << "open graph:     " << openCollective[2] * 1000 << " ms, cp " << cp[2] * 1000 << " ms, ratio "
              << openCollective[2] / cp[2] << "x (medians of 5)\n";
    std::filesystem::remove_all(dir);
    return 0;
}
