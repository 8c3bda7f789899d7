#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "datahandling/DataTable.h"
#include "datahandling/GraphModel.h"
#include "datahandling/RawDataExport.h"
#include "support/TempRoot.h"

using namespace datahandling;

// Damaged files (a broken transfer, a wrong file chosen) must never make the
// readers read outside a line or crash: random bytes rich in the format's own
// characters go through the export, the table and the graph.
TEST(RandomInput, ReadersSurviveDamagedFiles) {
    const std::string alphabet = std::string("\x01\x02\x03\x04\r\t QDdo0123456789.-") + "\x8f\x90\x9f\xa0\xff\x20";
    std::mt19937 rng(11);
    testsupport::TempRoot root;
    auto graph = std::make_unique<GraphModel>();
    for (int file = 0; file < 20; ++file) {
        std::string raw;
        std::size_t size = 1000 + rng() % 20000;
        while (raw.size() < size) {
            if (rng() % 3 == 0)
                raw += static_cast<char>(rng() % 256);
            else
                raw += alphabet[rng() % alphabet.size()];
        }
        raw.insert(0, "\x01");
        auto in = root.write("r.rdt", raw);
        EXPECT_EQ(exportRawData(in.string(), (root.path() / "r.svt").string()).status, ExportStatus::Ok);
        ChannelSelection all;
        all.shown.fill(true);
        EXPECT_EQ(readTable(in.string(), all).status, TableStatus::Ok);
        ASSERT_EQ(graph->open(in.string(), static_cast<int>(rng() % 16)), GraphOpenStatus::Ok);
        for (int c : graph->channelsToDraw()) graph->curve(c, {36, 34, 234, 200});
        graph->bottomText();
        graph->topText();
        graph->titleText();
    }
}
