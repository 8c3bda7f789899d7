// A raw data file of any bytes through the line assembly, the table view with
// every channel shown, the graph's opening and points, the export table and
// the check of a cut-off last block: nothing may read or write outside its
// buffers, and nothing may divide by zero.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "datahandling/GraphPicture.h"
#include "datahandling/ValueExport.h"
#include "platform/headless/Picture.h"
#include "datahandling/DataTable.h"
#include "datahandling/GraphModel.h"
#include "datahandling/RawDataExport.h"
#include "datahandling/RawFileEnd.h"
#include "datahandling/RawLineReader.h"
#include "support/FuzzSupport.h"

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

    const auto& root = fuzzsupport::ScratchRoot::instance();
    static const std::string path = (root.paths().baseFolder / "fuzz.rdt").string();
    static const std::string exportPath = (root.paths().exportFolder / "fuzz.txt").string();
    fuzzsupport::writeFile(path, bytes);
    (void)datahandling::endsInsideBlock(path);
    const datahandling::ExportResult exported = datahandling::exportRawData(path, exportPath);
    (void)datahandling::exportFailureText(exported, path, exportPath);
    for (auto format : {datahandling::ExportFormat::Csv, datahandling::ExportFormat::Zrxp}) {
        datahandling::ValueExportOptions o;
        o.format = format;
        o.runValues = 64;  // through the temporary file too
        (void)datahandling::exportValues(path, exportPath, o);
    }
    {
        static datahandling::GraphModel graph;  // opening starts it afresh; its store is large
        if (graph.open(path, 0) == datahandling::GraphOpenStatus::Ok) {
            const std::uint32_t colours[datahandling::kLineColourCount] = {};
            for (int channel = 0; channel < graph.channelCount(); ++channel) {
                graph.setShown(channel, true);
                (void)graph.colour(channel, colours);
            }
            headless::Picture picture;
            datahandling::drawGraph(picture, graph, {36, 34, 234, 200}, colours, {});
            graph.showAll();
            graph.zoomAt(0.01, 0.3);
            datahandling::drawGraphPicture(picture, graph, 300, 200, colours);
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
