#include <gtest/gtest.h>

#include <memory>

#include "RawFixtures.h"
#include "ViewerFixture.h"
#include "datahandling/GraphDialog.h"
#include "datahandling/TableDialog.h"
#include "datahandling/ViewerTexts.h"
#include "link/CommLink.h"
#include "platform/sys/Paths.h"
#include "platform/ui/PictureFile.h"

using namespace datahandling;
using headless::Stroke;

namespace {

constexpr ui::Colour kBlue = 0xFF0000;  // default colour of measurand 1
constexpr ui::Colour kRed = 0x0000FF;   // default colour of measurand 3
constexpr ui::Colour kBlack = 0;

// Level (measurand 1, 2 decimals, range 0..10) 1.00, 2.00, 3.00 at minutes 0..2;
// temperature (measurand 3, 1 decimal) 5.0 and 7.0 in the first and last record
// only; channel 3 defined without any value.
std::string threeRecords() {
    return fixtures::header(2008, 0, 3) + fixtures::channel(1, 1, 1, 2, "Pegel", "0.0", "10.0") +
           fixtures::channel(2, 3, 1, 1, "Temp") + fixtures::channel(3, 23, 1, 2, "Batt") + "\x02" +
           fixtures::data(0, {{1, 0, 100}, {2, 0, 50}}) + fixtures::data(1, {{1, 0, 200}}) +
           fixtures::data(2, {{1, 0, 300}, {2, 0, 70}}) + "\x03\x04";
}

std::string levelRecords(int n) {
    std::string raw = fixtures::header(2008, 0, n) + fixtures::channel(1, 1, 1, 2, "Pegel", "0.0", "10.0") + "\x02";
    for (int i = 0; i < n; ++i) raw += fixtures::data(i, {{1, 0, i}});
    return raw + "\x03";
}

std::vector<ui::Point> pts(std::initializer_list<ui::Point> p) { return p; }

class GraphDialogs : public viewertest::Viewers {
protected:
    // The dialog holds the record store only while open; keep it off the stack anyway.
    GraphDialog& open(int channel = 0) {
        dlg = std::make_unique<GraphDialog>(ctx, channel);
        loop.open(*dlg);
        return *dlg;
    }
    // The black cursor line as painted.
    std::vector<ui::Point> cursorLine() {
        for (const Stroke& s : headless::paint(*dlg).lines())
            if (s.colour == kBlack) return s.points;
        return {};
    }
    // The strokes of one colour (curves; the cursor is black).
    static std::vector<Stroke> linesOf(const headless::Picture& pic, ui::Colour colour) {
        std::vector<Stroke> out;
        for (const Stroke& s : pic.lines())
            if (s.colour == colour) out.push_back(s);
        return out;
    }
    // The text drawn at a point.
    static const Stroke* textAt(const headless::Picture& pic, ui::Point at) {
        for (const Stroke& s : pic.strokes)
            if (s.kind == Stroke::Text && s.points[0] == at) return &s;
        return nullptr;
    }
    std::unique_ptr<GraphDialog> dlg;
};

}  // namespace

TEST_F(GraphDialogs, PaintsTheChannelInFocusWithCursorAndTexts) {
    rawFile(threeRecords());
    GraphDialog& g = open();
    ASSERT_TRUE(g.isOpen());
    EXPECT_TRUE(loop.messages().empty());
    EXPECT_EQ(g.text(GraphDialog::kTitle), u"Pegel AB 1234");
    EXPECT_FALSE(g.visible(GraphDialog::kPrevious));
    EXPECT_TRUE(g.visible(GraphDialog::kNext));
    EXPECT_FALSE(g.checked(GraphDialog::kShown));
    // It opens on the newest record.
    EXPECT_EQ(g.scroll(GraphDialog::kScroll), (ui::ScrollInfo{0, 2, 0, 2}));

    headless::Picture pic = headless::paint(g);
    // Two minutes of records in the middle of the narrowest view (ten minutes
    // over the 198 pixels from x 36); 1.00..3.00 over the 166 from y 34.
    auto curve = linesOf(pic, kBlue);
    ASSERT_EQ(curve.size(), 1u);
    EXPECT_EQ(curve[0].width, 1);
    EXPECT_EQ(curve[0].points, pts({{115, 200}, {135, 117}, {154, 34}}));
    auto cursor = linesOf(pic, kBlack);
    ASSERT_EQ(cursor.size(), 1u);
    EXPECT_EQ(cursor[0].points, pts({{154, 34}, {154, 200}}));

    const Stroke* top = textAt(pic, {5, 18});
    const Stroke* bottom = textAt(pic, {2, 223});
    ASSERT_TRUE(top && bottom);
    EXPECT_EQ(top->text, u"3.00 [m]  bis:01.01.2008 00:02 /3 MP");
    EXPECT_EQ(bottom->text, u"1.00 [m]  ->01.01.08 00:02 3.00 [m]");
    for (const Stroke* t : {top, bottom}) {
        EXPECT_EQ(t->colour, kBlue);
        EXPECT_EQ(t->font, GraphDialog::textFont());
    }
    // The axis: the unit, values left of the drawing, times below it.
    EXPECT_NE(textAt(pic, {39, 35}), nullptr);
    EXPECT_EQ(textAt(pic, {39, 35})->text, u"[m]");
    std::vector<std::u16string> labels;
    for (const Stroke& t : pic.texts())
        if (t.points[0].y > 200 && t.points[0].y < 223) labels.push_back(t.text);
    EXPECT_FALSE(labels.empty());

    // The range fields show the view.
    EXPECT_EQ(g.text(GraphDialog::kFrom), u"31.12.2007 23:56");
    EXPECT_EQ(g.text(GraphDialog::kTo), u"01.01.2008 00:06");

    // The station learned the channels of the file.
    EXPECT_EQ(ctx.currentStation.channels[1].measurand, 3);
    EXPECT_FLOAT_EQ(ctx.currentStation.channels[0].rangeHigh, 10.0f);
}

TEST_F(GraphDialogs, ShownChannelsAreDrawnWithTheOneInFocus) {
    rawFile(threeRecords());
    ctx.settings.lineColours[3] = ui::rgb(0, 128, 0);
    GraphDialog& g = open(1);
    EXPECT_EQ(g.text(GraphDialog::kTitle), u"Temp AB 1234");
    g.user().click(GraphDialog::kShown);  // keep the temperature drawn
    g.user().click(GraphDialog::kPrevious);
    EXPECT_FALSE(g.checked(GraphDialog::kShown));
    headless::Picture pic = headless::paint(g);
    ASSERT_EQ(linesOf(pic, kBlue).size(), 1u);
    auto temp = linesOf(pic, ui::rgb(0, 128, 0));
    ASSERT_EQ(temp.size(), 1u);
    // Present in records 0 and 2 only: the curve skips record 1.
    EXPECT_EQ(temp[0].points, pts({{115, 200}, {154, 34}}));

    // Unticked again: only the channel in focus.
    g.user().click(GraphDialog::kNext);
    EXPECT_TRUE(g.checked(GraphDialog::kShown));
    g.user().click(GraphDialog::kShown);
    g.user().click(GraphDialog::kPrevious);
    EXPECT_TRUE(linesOf(headless::paint(g), ui::rgb(0, 128, 0)).empty());
}

TEST_F(GraphDialogs, ChannelPagingAndChannelsWithoutData) {
    rawFile(threeRecords());
    GraphDialog& g = open(2);  // "Batt" holds no value
    ASSERT_TRUE(g.isOpen());
    EXPECT_EQ(messageTexts(), (std::vector<std::u16string>{std::u16string(kNoChannelDataText)}));
    EXPECT_FALSE(g.visible(GraphDialog::kNext));
    // Nothing of it to draw ("Batt" is black too): only the cursor line.
    EXPECT_EQ(linesOf(headless::paint(g), kBlack).size(), 1u);

    // "Liste" refuses a channel without data.
    g.user().click(GraphDialog::kList);
    EXPECT_EQ(loop.messages().back().box.text, kNoChannelDataText);
    EXPECT_EQ(loop.opened(), (std::vector<int>{107}));

    // Past the ends (the buttons are hidden there, the commands still answer).
    g.onCommand(GraphDialog::kNext, ui::Notify::Clicked);
    EXPECT_EQ(loop.messages().back().box.text, kLastChannelText);
    EXPECT_EQ(loop.messages().back().box.caption, kInfoCaption);
    EXPECT_EQ(loop.messages().back().box.icon, ui::Icon::None);
    g.user().click(GraphDialog::kPrevious);
    g.user().click(GraphDialog::kPrevious);
    EXPECT_EQ(g.currentChannel(), 0);
    EXPECT_FALSE(g.visible(GraphDialog::kPrevious));
    EXPECT_TRUE(g.visible(GraphDialog::kNext));
    g.onCommand(GraphDialog::kPrevious, ui::Notify::Clicked);
    EXPECT_EQ(loop.messages().back().box.text, kFirstChannelText);
    EXPECT_EQ(loop.messages().back().box.caption, kInfoCaption);
    g.user().click(GraphDialog::kNext);
    g.user().click(GraphDialog::kNext);
    EXPECT_EQ(loop.messages().back().box.text, kNoChannelDataText);
    EXPECT_EQ(loop.messages().size(), 5u);
    for (const auto& m : loop.messages())
        if (m.box.caption.empty()) {
            EXPECT_EQ(m.box.icon, ui::Icon::Stop);
        }

    g.user().click(GraphDialog::kClose);
    EXPECT_TRUE(g.ended());
    EXPECT_EQ(g.model(), nullptr);  // the record store is released
    EXPECT_EQ(g.currentChannel(), 2);
}

TEST_F(GraphDialogs, CursorFollowsScrollBarAndTaps) {
    rawFile(levelRecords(200));
    GraphDialog& g = open();
    const GraphModel& m = *g.model();
    EXPECT_EQ(g.scroll(GraphDialog::kScroll), (ui::ScrollInfo{0, 199, 20, 180}));
    auto cursorAt = [&](int record) {
        EXPECT_EQ(m.cursor(), record);
        EXPECT_EQ(g.scroll(GraphDialog::kScroll).pos, std::min(record, 180));  // the thumb stops a page early
        // All 199 minutes over the 198 pixels from x 36.
        const int x = 36 + record * 198 / 199;
        EXPECT_EQ(cursorLine(), pts({{x, 34}, {x, 200}}));
    };
    struct Step {
        const char* what;
        std::function<void()> act;
        int expected;
    };
    const Step steps[] = {
        {"thumb to the start", [&] { g.user().scroll(GraphDialog::kScroll, ui::ScrollCode::Thumb, 0); }, 0},
        {"line left at 0", [&] { g.user().scroll(GraphDialog::kScroll, ui::ScrollCode::LineUp); }, 0},
        {"tap lower right", [&] { g.user().tap(116, 101); }, 22},
        {"tap upper left", [&] { g.user().tap(115, 100); }, 21},
        {"tap upper right", [&] { g.user().tap(200, 40); }, 22},
        {"line right", [&] { g.user().scroll(GraphDialog::kScroll, ui::ScrollCode::LineDown); }, 23},
        {"right end", [&] { g.user().scroll(GraphDialog::kScroll, ui::ScrollCode::Bottom); }, 24},
        {"page left", [&] { g.user().scroll(GraphDialog::kScroll, ui::ScrollCode::PageUp); }, 4},
        {"tap lower left", [&] { g.user().tap(10, 200); }, 0},
        {"left end", [&] { g.user().scroll(GraphDialog::kScroll, ui::ScrollCode::Top); }, 0},
        {"page right", [&] { g.user().scroll(GraphDialog::kScroll, ui::ScrollCode::PageDown); }, 22},
        {"thumb", [&] { g.user().scroll(GraphDialog::kScroll, ui::ScrollCode::Thumb, 150); }, 150},
        {"thumb past the end", [&] { g.user().scroll(GraphDialog::kScroll, ui::ScrollCode::Thumb, 500); }, 199},
        {"page right at the end", [&] { g.user().scroll(GraphDialog::kScroll, ui::ScrollCode::PageDown); }, 199},
        {"tap below the drawing", [&] { g.user().tap(10, 250); }, 199},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        cursorAt(s.expected);
    }
    const headless::Picture pic = headless::paint(g);
    const Stroke* bottom = textAt(pic, {2, 223});
    ASSERT_NE(bottom, nullptr);
    EXPECT_EQ(bottom->text, u"0.00 [m]  ->01.01.08 03:19 1.99 [m]");
}

// The wheel zooms around the pointer, a drag moves the view, a range dragged
// with the right button is zoomed to, "Alles" shows everything, the fields a
// typed range; the fields follow the view.
TEST_F(GraphDialogs, WheelDragRangeAndAll) {
    rawFile(levelRecords(1000));  // minutes 0..999
    GraphDialog& g = open();
    const GraphModel& m = *g.model();
    const GraphArea a = GraphDialog::kArea;
    EXPECT_DOUBLE_EQ(m.viewFrom(), 0);
    EXPECT_DOUBLE_EQ(m.viewTo(), 999);

    g.user().wheel(a.left + a.width() / 2, 100, 1);  // one notch away: in, around the middle
    EXPECT_NEAR(m.viewTo() - m.viewFrom(), 999 * 0.8, 1e-6);
    EXPECT_NEAR((m.viewFrom() + m.viewTo()) / 2, 499.5, 1e-6);
    EXPECT_EQ(g.text(GraphDialog::kFrom), m.dateText(m.viewFrom()));
    g.user().wheel(a.left + a.width() / 2, 100, -1);
    EXPECT_NEAR(m.viewTo() - m.viewFrom(), 999, 1e-6);
    g.user().wheel(10, 250, 3);  // outside the drawing: nothing
    EXPECT_NEAR(m.viewTo() - m.viewFrom(), 999, 1e-6);

    g.user().drag(a.left + 50, 100, a.left + 149, 100, true);  // a range of 99 pixels
    EXPECT_NEAR(m.viewFrom(), 50 * 999.0 / 198, 1e-6);
    EXPECT_NEAR(m.viewTo(), 149 * 999.0 / 198, 1e-6);
    const double width = m.viewTo() - m.viewFrom();
    g.user().drag(a.left + 100, 100, a.left + 60, 100);  // drag left by 40 pixels: later times come in
    EXPECT_NEAR(m.viewFrom(), 50 * 999.0 / 198 + width * 40 / 198, 1e-6);
    EXPECT_NEAR(m.viewTo() - m.viewFrom(), width, 1e-6);
    EXPECT_EQ(g.text(GraphDialog::kTo), m.dateText(m.viewTo()));

    g.user().click(GraphDialog::kAll);
    EXPECT_DOUBLE_EQ(m.viewFrom(), 0);
    EXPECT_DOUBLE_EQ(m.viewTo(), 999);

    g.user().type(GraphDialog::kFrom, u"01.01.2008 01:00");
    g.user().type(GraphDialog::kTo, u"1.1.2008 2:00");
    g.user().click(GraphDialog::kApply);
    EXPECT_DOUBLE_EQ(m.viewFrom(), 60);
    EXPECT_DOUBLE_EQ(m.viewTo(), 120);
    EXPECT_EQ(g.text(GraphDialog::kTo), u"01.01.2008 02:00");
    EXPECT_TRUE(loop.messages().empty());
    g.user().type(GraphDialog::kTo, u"gestern");
    g.user().click(GraphDialog::kApply);
    ASSERT_EQ(loop.messages().size(), 1u);
    EXPECT_NE(loop.messages()[0].box.text.find(u"TT.MM.JJJJ hh:mm"), std::u16string::npos);
    EXPECT_DOUBLE_EQ(m.viewFrom(), 60);
}

// "Bild speichern..." writes the view through the installed picture writer, in
// the format of the chosen name.
TEST_F(GraphDialogs, SavePicture) {
    rawFile(levelRecords(100));
    GraphDialog& g = open();
    struct Written {
        std::string path;
        ui::PictureFormat format;
        int width, height;
        std::size_t strokes;
    };
    std::vector<Written> written;
    ui::setPictureWriter([&](const std::string& path, ui::PictureFormat f, int w, int h, const ui::PictureDraw& draw) {
        headless::Picture pic;
        draw(pic);
        written.push_back({path, f, w, h, pic.strokes.size()});
        return std::string();
    });
    const auto out = root.path() / "bild.svg";
    loop.answerFile(sys::fromFsPath(out));
    g.user().click(GraphDialog::kSave);
    ui::setPictureWriter({});
    ASSERT_EQ(loop.files().size(), 1u);
    EXPECT_EQ(loop.files()[0].request.title, u"Bild speichern");
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].path, out.string());
    EXPECT_EQ(written[0].format, ui::PictureFormat::Svg);
    EXPECT_EQ(written[0].width, GraphDialog::kPictureWidth);
    EXPECT_GT(written[0].strokes, 10u);
    EXPECT_EQ(loop.messages().back().box.text, u"Das Bild wurde geschrieben:\r" + sys::fromFsPath(out));

    // Without a writer (a build without Qt) the person is told so.
    loop.answerFile(sys::fromFsPath(out));
    g.user().click(GraphDialog::kSave);
    EXPECT_NE(loop.messages().back().box.text.find(u"ohne Qt"), std::u16string::npos);
}

TEST_F(GraphDialogs, CursorStaysWhileAQueryRuns) {
    rawFile(levelRecords(50));
    comm::CommLink link(loop);
    ctx.link = &link;
    GraphDialog& g = open();
    link.linkState = comm::Answer;
    g.user().tap(10, 40);
    g.user().scroll(GraphDialog::kScroll, ui::ScrollCode::LineUp);
    EXPECT_EQ(g.model()->cursor(), 49);
    link.linkState = comm::Idle;
    g.user().tap(10, 40);
    EXPECT_EQ(g.model()->cursor(), 48);
}

TEST_F(GraphDialogs, FilesThatCannotBeShownCloseTheDialog) {
    struct Case {
        const char* what;
        std::optional<std::string> bytes;  // nullopt: no file
        std::u16string message;
    };
    const Case cases[] = {
        {"missing file", std::nullopt, std::u16string(kNoDataText)},
        {"no SOH", std::string("D\x90\x90\x90\r\x04"), std::u16string(kGraphFileDefectText)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(rawPath());
        if (c.bytes) rawFile(*c.bytes);
        else sys::writeField(ctx.currentStation.rawDataPath, u"SVData\\AB-1234.rdt");
        const std::size_t before = loop.messages().size();
        GraphDialog& g = open();
        EXPECT_FALSE(g.isOpen());
        EXPECT_TRUE(g.ended());
        ASSERT_EQ(loop.messages().size(), before + 1);
        EXPECT_EQ(loop.messages().back().box.text, c.message);
        EXPECT_EQ(loop.messages().back().box.icon, ui::Icon::Stop);
        EXPECT_TRUE(loop.messages().back().box.caption.empty());
        EXPECT_TRUE(headless::paint(g).strokes.empty());
    }
}

TEST_F(GraphDialogs, IncompleteHeaderIsReportedAndTheRestShown) {
    rawFile("\x01G8 short\r" + levelRecords(3));
    GraphDialog& g = open();
    ASSERT_TRUE(g.isOpen());
    ASSERT_EQ(loop.messages().size(), 1u);
    EXPECT_EQ(loop.messages()[0].box.text, u"Head not complete: \rG8 short");
    EXPECT_EQ(g.model()->recordCount(), 3);
}

TEST_F(GraphDialogs, ListOpensTheTableOfTheShownChannels) {
    rawFile(threeRecords());
    GraphDialog& g = open(1);
    g.user().click(GraphDialog::kShown);
    g.user().click(GraphDialog::kPrevious);

    std::vector<std::u16string> lines;
    std::u16string title;
    loop.onModal(113, [&](ui::Dialog& t) {
        lines = viewertest::lines(t, TableDialog::kLines);
        title = t.text(TableDialog::kTitle);
        t.user().click(TableDialog::kClose);
    });
    g.user().click(GraphDialog::kList);
    EXPECT_EQ(loop.opened(), (std::vector<int>{107, 113}));
    EXPECT_EQ(title, u"AB 1234 Bach");
    ChannelSelection sel;
    sel.currentChannel = 0;
    sel.shown[1] = true;
    EXPECT_EQ(lines, readTable(rawPath(), sel).lines);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[1], u"01.01.2008 00:00 | 1.00  5.0 ");
    EXPECT_TRUE(g.isOpen());
}
