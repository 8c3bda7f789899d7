// A raw data file of any bytes through the line assembly, the table view with
// every channel shown, and the graph's opening and points: nothing may read or
// write outside its buffers, and nothing may divide by zero.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "datahandling/DataTable.h"
#include "datahandling/GraphModel.h"
#include "datahandling/RawLineReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    datahandling::ChannelSelection all;
    all.shown.fill(true);
    datahandling::TableFormatter table(all);
    datahandling::RawLineReader lines;
    lines.openBytes(bytes);
    if (lines.skipToFirstSoh()) {
        std::string_view line;
        while (lines.next(line)) (void)table.formatTableLine(line);
    }

    static const std::string path = "/tmp/stavrix-fuzz-" + std::to_string(::getpid()) + ".rdt";
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
        static datahandling::GraphModel graph;  // opening starts it afresh; its store is large
        if (graph.open(path, 0) == datahandling::GraphOpenStatus::Ok) {
            const std::uint32_t colours[datahandling::kLineColourCount] = {};
            for (int channel = 0; channel < graph.channelCount(); ++channel) {
                (void)graph.channelPoints(channel);
                (void)graph.colour(channel, colours);
            }
            do {
                (void)graph.cursorText();
                (void)graph.topText();
                graph.moveCursor(datahandling::CursorStep::PageForward);
            } while (graph.nextChannel() == datahandling::ChannelStep::Moved);
            (void)graph.titleText();
            (void)graph.bottomText();
        }
    }
    return 0;
}
