#include <gtest/gtest.h>

#include <memory>

#include "RawFixtures.h"
#include "datahandling/GraphModel.h"
#include "datahandling/ViewerTexts.h"
#include "support/TempRoot.h"

using namespace datahandling;
using testsupport::TempRoot;

namespace {

struct Graph {
    TempRoot root;
    std::unique_ptr<GraphModel> model = std::make_unique<GraphModel>();
    GraphModel* operator->() { return model.get(); }

    GraphOpenStatus open(const std::string& raw, int current = 0) {
        auto path = root.write("g.rdt", raw);
        return model->open(path.string(), current);
    }
};

constexpr GraphArea kArea{0, 0, 100, 100};

// A level channel (2 decimals, range 0..10) with one value every `every` minutes.
std::string levelFile(int records, std::vector<int> values = {}, int every = 1) {
    std::string raw = fixtures::header(2008, 0, records * every) +
                      fixtures::channel(1, 1, 1, 2, "Pegel", "0.0", "10.0") + "\x02";
    for (int i = 0; i < records; ++i)
        raw += fixtures::data(i * every, {{1, 0, values.empty() ? i % 1000 : values[std::size_t(i) % values.size()]}});
    return raw + "\x03\x04";
}

}  // namespace

TEST(Graph, SumChannelsAccumulateAndTheNextYearContinuesTheAxis) {
    Graph g;
    ASSERT_EQ(g.open(fixtures::twoYearsWithSum(), 1), GraphOpenStatus::Ok);
    ASSERT_EQ(g->recordCount(), 3);
    EXPECT_FLOAT_EQ(g->value(0, 1), 0.5f);
    EXPECT_FLOAT_EQ(g->value(1, 1), 1.0f);
    EXPECT_FLOAT_EQ(g->value(2, 1), 1.5f);
    EXPECT_FLOAT_EQ(g->value(2, 0), 12.5f);
    // 31.12.2007 23:58, 23:59, then 1.1.2008 00:00 right after on the time axis.
    EXPECT_EQ(g->time(0), 525598);
    EXPECT_EQ(g->time(2), 525600);
    EXPECT_EQ(g->reader().recordDate(g->time(2)), (CivilTime{2008, 1, 1, 0, 0}));
    EXPECT_LT(g->xOf(double(g->time(0)), kArea), g->xOf(double(g->time(2)), kArea));
    // It opens on the newest record.
    EXPECT_EQ(g->cursor(), 2);
    EXPECT_EQ(g->topText(), u"1.5 [mm]  bis:01.01.2008 00:00 /3 MP");
    EXPECT_EQ(g->bottomText(), u"0.5 [mm]  ->01.01.08 00:00 1.5 [mm]");
    EXPECT_EQ(g->titleText(), u"Regen AB 1234");
    EXPECT_TRUE(g->messages().empty());
}

// Every block and every download of the file, however many records; a download
// that repeats an earlier stretch sorts in by time.
TEST(Graph, ReadsEveryRecordOfEveryDownload) {
    Graph g;
    ASSERT_EQ(g.open(levelFile(70000)), GraphOpenStatus::Ok);
    EXPECT_EQ(g->recordCount(), 70000);
    EXPECT_TRUE(g->messages().empty());
    EXPECT_NE(g->topText().find(u"/70000 MP"), std::u16string::npos);

    const std::string repeated = fixtures::header(2008, 10, 2) + fixtures::channel(1, 1, 1, 2, "Pegel") + "\x02" +
                                 fixtures::data(10, {{1, 0, 7}}) + fixtures::data(11, {{1, 0, 8}}) + "\x03\x04";
    ASSERT_EQ(g.open(levelFile(20) + repeated), GraphOpenStatus::Ok);
    EXPECT_EQ(g->recordCount(), 22);
    for (int i = 1; i < g->recordCount(); ++i) EXPECT_LE(g->time(i - 1), g->time(i));
    EXPECT_EQ(g->time(11), 10);
    EXPECT_FLOAT_EQ(g->value(11, 0), 0.07f);  // the later download's record beside the first one's
}

TEST(Graph, OpensOnTheNewestWeekAndZooms) {
    Graph g;
    // 20 days of hourly values.
    ASSERT_EQ(g.open(levelFile(480, {}, 60)), GraphOpenStatus::Ok);
    EXPECT_DOUBLE_EQ(g->viewTo(), 479 * 60);
    EXPECT_DOUBLE_EQ(g->viewTo() - g->viewFrom(), kNewestViewMinutes);
    EXPECT_EQ(g->viewLast(), 480);

    g->showAll();
    EXPECT_DOUBLE_EQ(g->viewFrom(), 0);
    EXPECT_DOUBLE_EQ(g->viewTo(), 479 * 60);
    EXPECT_EQ(g->viewFirst(), 0);

    struct Step {
        const char* what;
        std::function<void()> act;
        double from, to;
    };
    const double all = 479 * 60;
    const Step steps[] = {
        {"zoom in around the middle", [&] { g->zoomAt(0.5, 0.5); }, all / 4, all * 3 / 4},
        {"zoom in at the left edge", [&] { g->zoomAt(0.5, 0.0); }, all / 4, all / 2},
        {"pan a width later", [&] { g->panBy(1.0); }, all / 2, all * 3 / 4},
        {"pan far later stops at the end", [&] { g->panBy(10.0); }, all * 3 / 4, all},
        {"pan far earlier stops at the start", [&] { g->panBy(-10.0); }, 0, all / 4},
        {"a typed range", [&] { EXPECT_TRUE(g->setRange(600, 1200)); }, 600, 1200},
        {"a range the wrong way round changes nothing", [&] { EXPECT_FALSE(g->setRange(1200, 600)); }, 600, 1200},
        {"a dragged range", [&] { g->zoomTo(kArea, 25, 75); }, 750, 1050},
        {"a drag of a pixel is no range", [&] { g->zoomTo(kArea, 50, 51); }, 750, 1050},
        {"zoom in stops at ten minutes", [&] { g->zoomAt(1e-6, 0.5); }, 895, 905},
        {"zoom out stops at everything", [&] { g->zoomAt(1e6, 0.5); }, 0, all},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        EXPECT_NEAR(g->viewFrom(), s.from, 1e-6);
        EXPECT_NEAR(g->viewTo(), s.to, 1e-6);
    }

    // The scale is that of the records in view: values are i % 1000 hundredths.
    ASSERT_TRUE(g->setRange(60 * 100, 60 * 110));
    EXPECT_FLOAT_EQ(g->viewScale(0).minimum, 1.00f);
    EXPECT_FLOAT_EQ(g->viewScale(0).maximum, 1.10f);
    EXPECT_FLOAT_EQ(g->scale(0).maximum, 4.79f);
}

TEST(Graph, ThinningKeepsASpikeOfOneSample) {
    // 20000 records into 100 pixel columns; one value up and one down.
    std::vector<int> values(20000, 500);
    values[12345] = 900;
    values[777] = 100;
    Graph g;
    ASSERT_EQ(g.open(levelFile(20000, values)), GraphOpenStatus::Ok);
    g->showAll();
    auto curve = g->curve(0, kArea);
    EXPECT_LE(curve.size(), 4u * 101u);
    auto at = [&](int record) { return g->xOf(double(g->time(record)), kArea); };
    bool high = false, low = false;
    for (GraphPoint p : curve) {
        high = high || (p.y == kArea.top && p.x == at(12345));
        low = low || (p.y == kArea.bottom && p.x == at(777));
    }
    EXPECT_TRUE(high);
    EXPECT_TRUE(low);
    // Zoomed in, every record is a point of its own.
    ASSERT_TRUE(g->setRange(12340, 12350));
    EXPECT_EQ(g->curve(0, kArea).size(), 11u);
}

TEST(Graph, EqualValuesAndSingleRecordsDivideByNothing) {
    Graph g;
    // All values equal: the span is 1/100 of the range and the curve lies on the top line.
    ASSERT_EQ(g.open(levelFile(10, {500})), GraphOpenStatus::Ok);
    EXPECT_FLOAT_EQ(g->viewScale(0).span, 0.1f);
    for (GraphPoint p : g->curve(0, kArea)) EXPECT_EQ(p.y, kArea.top);
    EXPECT_EQ(g->bottomText().substr(0, 8), u"4.90 [m]");

    // No range either: one step of the last decimal place; one record in the
    // middle of the narrowest view, its point given twice.
    std::string raw = fixtures::header(2008, 0, 1) + fixtures::channel(1, 3, 1, 1, "T") + "\x02" +
                      fixtures::data(100, {{1, 0, 42}}) + "\x03";
    ASSERT_EQ(g.open(raw), GraphOpenStatus::Ok);
    EXPECT_FLOAT_EQ(g->viewScale(0).span, 0.1f);
    auto points = g->curve(0, kArea);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0], (GraphPoint{50, kArea.top}));
    EXPECT_EQ(points[1], points[0]);
    EXPECT_EQ(g->cursorX(kArea), 50);
}

TEST(Graph, CursorStepsPagesAndTapsAndTakesTheViewAlong) {
    Graph g;
    ASSERT_EQ(g.open(levelFile(200)), GraphOpenStatus::Ok);
    EXPECT_EQ(g->scrollPage(), 20);
    EXPECT_EQ(g->scrollMax(), 199);
    EXPECT_EQ(g->cursor(), 199);
    g->jumpCursor(0);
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

    // Zoomed in at the start, a jump to the end brings the view along.
    ASSERT_TRUE(g->setRange(0, 20));
    EXPECT_FALSE(g->cursorInView());
    g->jumpCursor(150);
    EXPECT_TRUE(g->cursorInView());
    EXPECT_DOUBLE_EQ(g->viewTo() - g->viewFrom(), 20);
    EXPECT_EQ(g->cursorX(kArea), 50);
}

TEST(Graph, CursorTextOfARecordWithoutTheChannelShowsTheDateOnly) {
    std::string raw = fixtures::header(2008, 93030, 2) + fixtures::channel(1, 1, 1, 2, "P") +
                      fixtures::channel(2, 3, 1, 1, "T") + "\x02" + fixtures::data(93030, {{2, 0, 12}}) +
                      fixtures::data(93031, {{1, 0, 250}, {2, 0, 13}}) + "\x03";
    Graph g;
    ASSERT_EQ(g.open(raw), GraphOpenStatus::Ok);
    EXPECT_EQ(g->cursorText(), u" ->05.03.08 14:31 2.50 [m]");
    g->moveCursor(CursorStep::StepBack);
    EXPECT_EQ(g->cursorText(), u" ->05.03.08 14:30");
    EXPECT_NE(g->topText().find(u"bis:05.03.2008 14:31"), std::u16string::npos);
}

TEST(Graph, AxisTicksAndDates) {
    Graph g;
    ASSERT_EQ(g.open(levelFile(400, {}, 60)), GraphOpenStatus::Ok);  // 1.1.2008 on, hourly
    struct Case {
        const char* what;
        double from, to;
        std::vector<std::u16string> texts, texts2;
    };
    const Case cases[] = {
        {"two hours: hours", 60, 180, {u"01:00", u"02:00", u"03:00"}, {u"01.01.", u"", u""}},
        {"over midnight: the date where the day turns", 22 * 60, 26 * 60, {u"22:00", u"00:00", u"02:00"},
         {u"01.01.", u"02.01.", u""}},
        {"days", 0, 5 * 1440, {u"01.01.", u"03.01.", u"05.01."}, {u"2008", u"", u""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(g->setRange(c.from, c.to));
        auto ticks = g->timeTicks(kArea, 30);
        std::vector<std::u16string> texts, texts2;
        for (const auto& t : ticks) texts.push_back(t.text), texts2.push_back(t.text2);
        EXPECT_EQ(texts, c.texts);
        EXPECT_EQ(texts2, c.texts2);
    }
    // Values: steps of 1, 2, 2.5 or 5 times a power of ten.
    ASSERT_TRUE(g->setRange(60 * 100, 60 * 110));  // 1.00 .. 1.10
    std::vector<std::u16string> values;
    for (const auto& t : g->valueTicks(kArea, 30)) values.push_back(t.text);
    EXPECT_EQ(values, (std::vector<std::u16string>{u"1.00", u"1.05", u"1.10"}));

    // Dates typed into the range fields.
    EXPECT_EQ(g->dateText(61), u"01.01.2008 01:01");
    EXPECT_EQ(g->parseDate(u"1.1.2008 01:01"), 61.0);
    EXPECT_EQ(g->parseDate(u"02.01.2008"), 1440.0);
    EXPECT_EQ(g->parseDate(u"1.3.2009 00:00"), double(527040 + 84960));
    for (const char16_t* bad : {u"", u"heute", u"30.02.2008", u"1.13.2008", u"1.1.2008 24:00", u"1.1.2008 1"})
        EXPECT_EQ(g->parseDate(bad), std::nullopt) << sys::toUtf8(bad);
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
    EXPECT_TRUE(g->curve(1, kArea).empty());
    EXPECT_TRUE(g->valueTicks(kArea, 10).empty());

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
    EXPECT_TRUE(g->curve(0, kArea).empty());
}
