#include <gtest/gtest.h>

#include <memory>

#include "RawFixtures.h"
#include "datahandling/GraphModel.h"
#include "datahandling/ViewerTexts.h"
#include "support/TempRoot.h"

using namespace datahandling;
using testsupport::TempRoot;

namespace {

// The record store is large; keep it off the stack.
struct Graph {
    TempRoot root;
    std::unique_ptr<GraphModel> model = std::make_unique<GraphModel>();
    GraphModel* operator->() { return model.get(); }

    GraphOpenStatus open(const std::string& raw, int current = 0) {
        auto path = root.write("g.rdt", raw);
        return model->open(path.string(), current);
    }
};

// A level channel (2 decimals, range 0..10) with one value a minute.
std::string levelFile(int records, std::vector<int> values = {}) {
    std::string raw = fixtures::header(2008, 0, records) + fixtures::channel(1, 1, 1, 2, "Pegel", "0.0", "10.0") +
                      "\x02";
    for (int i = 0; i < records; ++i)
        raw += fixtures::data(i, {{1, 0, values.empty() ? i % 1000 : values[std::size_t(i) % values.size()]}});
    return raw + "\x03\x04";
}

}  // namespace

TEST(Graph, SumChannelsAccumulateAndTheNextYearContinuesTheAxis) {
    Graph g;
    ASSERT_EQ(g.open(fixtures::twoYearsWithSum(), 1), GraphOpenStatus::Ok);
    ASSERT_EQ(g->recordCount(), 3);
    EXPECT_FLOAT_EQ(g->record(0).values[1], 0.5f);
    EXPECT_FLOAT_EQ(g->record(1).values[1], 1.0f);
    EXPECT_FLOAT_EQ(g->record(2).values[1], 1.5f);
    EXPECT_FLOAT_EQ(g->record(2).values[0], 12.5f);
    // 31.12.2007 23:58, 23:59, then 1.1.2008 00:00 right after on the time axis.
    EXPECT_EQ(g->record(0).time, 525598);
    EXPECT_EQ(g->record(2).time, 525600);
    EXPECT_EQ(g->reader().recordDate(g->record(2).time), (CivilTime{2008, 1, 1, 0, 0}));
    EXPECT_EQ(g->pointOf(0, 1).x, kGraphLeft);
    EXPECT_EQ(g->pointOf(2, 1).x, kGraphRight);
    EXPECT_EQ(g->topText(), u"1.5 [mm]  bis:01.01.2008 00:00 /3 MP");
    EXPECT_EQ(g->bottomText(), u"0.5 [mm]  ->31.12.07 23:58 0.5 [mm]");
    EXPECT_EQ(g->titleText(), u"Regen AB 1234");
    EXPECT_TRUE(g->messages().empty());
}

TEST(Graph, StoreHolds65535RecordsAndSaysWhenMoreWereDropped) {
    Graph g;
    ASSERT_EQ(g.open(levelFile(70000)), GraphOpenStatus::Ok);
    EXPECT_EQ(g->recordCount(), kGraphMaxRecords);
    EXPECT_TRUE(g->truncated());
    ASSERT_EQ(g->messages().size(), 1u);
    EXPECT_EQ(g->messages()[0], kNotAllShownText);
    EXPECT_NE(g->topText().find(u"/65535 MP"), std::u16string::npos);

    // Exactly 65535 records are all shown: no message.
    ASSERT_EQ(g.open(levelFile(kGraphMaxRecords)), GraphOpenStatus::Ok);
    EXPECT_EQ(g->recordCount(), kGraphMaxRecords);
    EXPECT_TRUE(g->messages().empty());
}

TEST(Graph, EqualValuesAndSingleRecordsDivideByNothing) {
    Graph g;
    // All values equal: the span is 1/100 of the range and the curve lies on the top line.
    ASSERT_EQ(g.open(levelFile(10, {500})), GraphOpenStatus::Ok);
    EXPECT_FLOAT_EQ(g->scale(0).span, 0.1f);
    for (GraphPoint p : g->channelPoints(0)) EXPECT_EQ(p.y, kGraphTop);
    EXPECT_EQ(g->bottomText().substr(0, 8), u"4.90 [m]");

    // No range either: one step of the last decimal place.
    std::string raw = fixtures::header(2008, 0, 1) + fixtures::channel(1, 3, 1, 1, "T") + "\x02" +
                      fixtures::data(0, {{1, 0, 42}}) + "\x03";
    ASSERT_EQ(g.open(raw), GraphOpenStatus::Ok);
    EXPECT_FLOAT_EQ(g->scale(0).span, 0.1f);
    // One record: no time span; the point is given twice at the left edge.
    auto points = g->channelPoints(0);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0], (GraphPoint{kGraphLeft, kGraphTop}));
    EXPECT_EQ(points[1], points[0]);
    EXPECT_EQ(g->cursorX(), kGraphLeft);
}

TEST(Graph, PointsScaleOntoTheDrawingArea) {
    Graph g;
    ASSERT_EQ(g.open(levelFile(229, {0, 1000})), GraphOpenStatus::Ok);
    // 228 minutes over 228 pixels; values 0.00 and 10.00 at the bottom and top.
    EXPECT_DOUBLE_EQ(g->horizontalScale(), 1.0);
    auto points = g->channelPoints(0);
    ASSERT_EQ(points.size(), 229u);
    EXPECT_EQ(points[0], (GraphPoint{kGraphLeft, kGraphBottom}));
    EXPECT_EQ(points[1], (GraphPoint{kGraphLeft + 1, kGraphTop}));
    EXPECT_EQ(points[228], (GraphPoint{kGraphRight, kGraphBottom}));
}

TEST(Graph, CursorStepsPagesAndTaps) {
    Graph g;
    ASSERT_EQ(g.open(levelFile(200)), GraphOpenStatus::Ok);
    EXPECT_EQ(g->scrollPage(), 20);
    EXPECT_EQ(g->scrollMax(), 199);
    g->moveCursor(CursorStep::StepBack);
    EXPECT_EQ(g->cursor(), 0);
    g->moveCursor(GraphModel::tapStep(116, 101));  // lower right: page forward
    EXPECT_EQ(g->cursor(), 22);
    g->moveCursor(GraphModel::tapStep(115, 100));  // upper left: step back
    EXPECT_EQ(g->cursor(), 21);
    g->moveCursor(GraphModel::tapStep(116, 50));
    EXPECT_EQ(g->cursor(), 22);
    g->moveCursor(GraphModel::tapStep(10, 150));
    EXPECT_EQ(g->cursor(), 2);
    g->moveCursor(CursorStep::PageBack);
    EXPECT_EQ(g->cursor(), 0);
    g->jumpCursor(500);
    EXPECT_EQ(g->cursor(), 199);
    g->moveCursor(CursorStep::PageForward);
    g->moveCursor(CursorStep::StepForward);
    EXPECT_EQ(g->cursor(), 199);
    EXPECT_EQ(g->cursorX(), kGraphRight);
}

TEST(Graph, CursorTextOfARecordWithoutTheChannelShowsTheDateOnly) {
    std::string raw = fixtures::header(2008, 93030, 2) + fixtures::channel(1, 1, 1, 2, "P") +
                      fixtures::channel(2, 3, 1, 1, "T") + "\x02" + fixtures::data(93030, {{2, 0, 12}}) +
                      fixtures::data(93031, {{1, 0, 250}, {2, 0, 13}}) + "\x03";
    Graph g;
    ASSERT_EQ(g.open(raw), GraphOpenStatus::Ok);
    EXPECT_EQ(g->cursorText(), u" ->05.03.08 14:30");
    g->moveCursor(CursorStep::StepForward);
    EXPECT_EQ(g->cursorText(), u" ->05.03.08 14:31 2.50 [m]");
    EXPECT_NE(g->topText().find(u"bis:05.03.2008 14:31"), std::u16string::npos);
}

TEST(Graph, ChannelPagingAndWhatIsDrawn) {
    std::string raw = fixtures::header(2008, 0, 1) + fixtures::channel(1, 1, 1, 2, "P") +
                      fixtures::channel(2, 30, 1, 0, "Q") + fixtures::channel(3, 3, 1, 1, "T") + "\x02" +
                      fixtures::data(0, {{1, 0, 1}, {3, 0, 2}}) + fixtures::data(1, {{1, 0, 2}, {3, 0, 3}}) + "\x03";
    Graph g;
    ASSERT_EQ(g.open(raw, 1), GraphOpenStatus::Ok);  // channel 2 holds no value
    EXPECT_EQ(g->messages(), (std::vector<sys::LocalText>{sys::LocalText(kNoChannelDataText)}));
    EXPECT_FALSE(g->currentHasData());
    EXPECT_TRUE(g->canGoBack());
    EXPECT_TRUE(g->canGoForward());
    EXPECT_TRUE(g->channelPoints(1).empty());

    EXPECT_EQ(g->nextChannel(), ChannelStep::Moved);
    EXPECT_FALSE(g->canGoForward());
    EXPECT_EQ(g->nextChannel(), ChannelStep::AtLast);
    g->setShown(true);
    EXPECT_EQ(g->previousChannel(), ChannelStep::Moved);
    EXPECT_EQ(g->previousChannel(), ChannelStep::Moved);
    EXPECT_EQ(g->previousChannel(), ChannelStep::AtFirst);
    EXPECT_EQ(g->channelsToDraw(), (std::vector<int>{0, 2}));
    ChannelSelection sel = g->selection();
    EXPECT_EQ(sel.currentChannel, 0);
    EXPECT_TRUE(sel.shown[2]);

    // Colours: the settings' entry by measurand; measurand 30 has none there.
    std::uint32_t colours[kLineColourCount] = {};
    colours[1] = 0xFF0000;
    EXPECT_EQ(g->colour(0, colours), 0xFF0000u);
    EXPECT_EQ(g->colour(1, colours), 0x800080u);

    // The station learns its channels from the file.
    core::ChannelInfo station[core::kChannelCount]{};
    g->copyDefinitionsTo(station);
    EXPECT_EQ(station[1].measurand, 30);
    EXPECT_EQ(station[3].measurand, 0);
}

TEST(Graph, OpeningFailures) {
    Graph g;
    EXPECT_EQ(g->open((g.root.path() / "none.rdt").string(), 0), GraphOpenStatus::CannotOpen);
    EXPECT_EQ(GraphModel::statusText(GraphOpenStatus::CannotOpen), kNoDataText);
    EXPECT_EQ(g.open("D123\r\x04"), GraphOpenStatus::NoSoh);
    EXPECT_EQ(GraphModel::statusText(GraphOpenStatus::NoSoh), u"Datenfile 1 defekt!");
    // A file with a header but no data opens with nothing to draw.
    ASSERT_EQ(g.open(fixtures::header(2008, 0, 0) + "\x02\x03"), GraphOpenStatus::Ok);
    EXPECT_EQ(g->recordCount(), 0);
    EXPECT_EQ(g->cursorText(), u"");
    EXPECT_EQ(g->topText(), u"0 []  /0 MP");
}
