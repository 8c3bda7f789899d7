#include <gtest/gtest.h>

#include "RawFixtures.h"
#include "ViewerFixture.h"
#include "datahandling/TableDialog.h"
#include "datahandling/ViewerTexts.h"

using namespace datahandling;

namespace {

class TableDialogs : public viewertest::Viewers {};

}  // namespace

TEST_F(TableDialogs, ListsTheLinesAndShowsATappedOrEnteredOne) {
    rawFile(fixtures::twoYearsWithSum());
    ChannelSelection sel;
    sel.shown[1] = true;
    TableDialog t(rawPath(), sel);
    loop.open(t);
    ASSERT_TRUE(t.isOpen());
    EXPECT_EQ(t.text(TableDialog::kTitle), u"AB 1234 Bach");
    const auto lines = viewertest::lines(t, TableDialog::kLines);
    EXPECT_EQ(lines, readTable(rawPath(), sel).lines);
    ASSERT_EQ(lines.size(), 8u);
    // "Summe" channels show their increments here.
    EXPECT_EQ(lines[1], u"31.12.2007 23:58 | 12.34  0.5 ");
    EXPECT_EQ(lines[5], u"01.01.2008 00:00 | 12.50  0.5 ");
    EXPECT_EQ(lines[7], u"EOT");

    // Arrow keys and Page Down move through the lines without a box.
    for (int line : {1, 2, 7}) t.user().moveTo(TableDialog::kLines, line);
    EXPECT_TRUE(loop.messages().empty());
    t.user().activate(TableDialog::kLines);  // Enter
    ASSERT_EQ(loop.messages().size(), 1u);
    EXPECT_EQ(loop.messages()[0].box.text, lines[7]);

    t.user().choose(TableDialog::kLines, 5);  // a tap
    ASSERT_EQ(loop.messages().size(), 2u);
    EXPECT_EQ(loop.messages()[1].box.text, lines[5]);
    EXPECT_EQ(loop.messages()[1].box.caption, kValueLineCaption);
    t.user().click(TableDialog::kClose);
    EXPECT_TRUE(t.ended());
}

TEST_F(TableDialogs, FilesThatCannotBeListedCloseTheDialog) {
    struct Case {
        const char* what;
        std::optional<std::string> bytes;
        std::u16string message;
    };
    const Case cases[] = {
        {"missing file", std::nullopt, std::u16string(kNoDataText)},
        {"no SOH", std::string("D\x90\x90\x90\r"), std::u16string(kFileDefectText)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(rawPath());
        if (c.bytes) rawFile(*c.bytes);
        const std::size_t before = loop.messages().size();
        TableDialog t(rawPath(), ChannelSelection{});
        loop.open(t);
        EXPECT_FALSE(t.isOpen());
        ASSERT_EQ(loop.messages().size(), before + 1);
        EXPECT_EQ(loop.messages().back().box.text, c.message);
        EXPECT_EQ(t.itemCount(TableDialog::kLines), 0);
    }
}
