// The login (152) and remark (165) dialogs, headless.

#include <gtest/gtest.h>

#include "platform/headless/Loop.h"
#include "core/LoginDialog.h"
#include "query/RemarkDialog.h"
#include "query/StartTimeDialog.h"

using namespace query;
using core::LoginDialog;

TEST(LoginDialog, PrefilledTakesTwentyCharactersBackOnOkAndNothingOnCancel) {
    headless::Loop loop;
    core::StationEntry s{};
    sys::writeField(s.loggerUser, u"pegel");
    sys::writeField(s.loggerPassword, u"alt");
    {
        LoginDialog dlg(s);
        loop.open(dlg);
        EXPECT_EQ(dlg.text(LoginDialog::kUser), u"pegel");
        EXPECT_EQ(dlg.text(LoginDialog::kPassword), u"alt");
        EXPECT_TRUE(loop.inputPanel());
        dlg.user().type(LoginDialog::kUser, u"neu");
        dlg.user().click(2);
        EXPECT_EQ(dlg.result(), 2);
        EXPECT_FALSE(loop.inputPanel());
    }
    EXPECT_EQ(sys::readField(s.loggerUser), u"pegel");
    LoginDialog dlg(s);
    loop.open(dlg);
    dlg.user().type(LoginDialog::kUser, u"hydrologe");
    dlg.setText(LoginDialog::kPassword, std::u16string(30, u'p'));  // longer than the field takes
    dlg.user().click(1);
    EXPECT_EQ(dlg.result(), 1);
    EXPECT_EQ(sys::readField(s.loggerUser), u"hydrologe");
    EXPECT_EQ(sys::readField(s.loggerPassword), std::u16string(20, u'p'));
}

TEST(RemarkDialog, OpensEmptyAndKeepsTheTextOnOkOnly) {
    headless::Loop loop;
    RemarkDialog dlg;
    loop.open(dlg);
    EXPECT_EQ(dlg.text(RemarkDialog::kRemark), u"");
    EXPECT_TRUE(loop.inputPanel());
    dlg.user().type(RemarkDialog::kRemark, u"Pegel\r\nverschlammt");
    dlg.user().click(1);
    EXPECT_EQ(dlg.result(), 1);
    EXPECT_EQ(dlg.remark(), u"Pegel\r\nverschlammt");

    RemarkDialog cancelled;
    loop.open(cancelled);
    cancelled.user().type(RemarkDialog::kRemark, u"weg");
    cancelled.user().click(2);
    EXPECT_EQ(cancelled.result(), 2);
    EXPECT_EQ(cancelled.remark(), u"");
}

TEST(StartTimeDialog, DateModeIntervalModeAndCancel) {
    headless::Loop loop;
    sys::FixedClock clock{sys::SystemTime{2024, 1, 0, 15, 9, 30, 0, 0}, sys::TimeZone{}};
    core::StationEntry s{};
    sys::writeField(s.lastDownloadText, u"1.2.2024 08:00");
    std::uint32_t mark = 0, year = 0;
    {
        // Mark 0: one month before today (January gives December of the year before).
        StartTimeDialog dlg(mark, year, s, clock);
        loop.open(dlg);
        EXPECT_EQ(dlg.text(StartTimeDialog::kLabel), u"Daten abfragen seit:");
        EXPECT_EQ(dlg.text(StartTimeDialog::kText), u"15.12.2023 00:00");
        dlg.user().type(StartTimeDialog::kText, u"5.3.2008 14:30");
        dlg.user().click(1);
        EXPECT_EQ(dlg.result(), 1);
        EXPECT_EQ(mark, 93030u);
        EXPECT_EQ(year, 2008u);
        EXPECT_EQ(sys::readField(s.lastDownloadText), u"5.3.2008 14:30");
    }
    {
        // Another mark: the station's last download text; a date that does not exist is refused.
        StartTimeDialog dlg(mark, year, s, clock);
        loop.open(dlg);
        EXPECT_EQ(dlg.text(StartTimeDialog::kText), u"5.3.2008 14:30");
        dlg.user().type(StartTimeDialog::kText, u"31.2.2008 10:00");
        dlg.user().click(1);
        EXPECT_FALSE(dlg.ended());
        EXPECT_EQ(loop.messages().size(), 1u);
        dlg.user().click(2);
        EXPECT_EQ(dlg.result(), 2);
        EXPECT_EQ(mark, 93030u);
        EXPECT_EQ(sys::readField(s.lastDownloadText), u"5.3.2008 14:30");
    }
    {
        mark = 1;
        StartTimeDialog dlg(mark, year, s, clock);
        loop.open(dlg);
        EXPECT_EQ(dlg.text(StartTimeDialog::kLabel), u"Datenintervall in Sek.:");
        EXPECT_EQ(dlg.text(StartTimeDialog::kText), u"5");
        // An interval that is no number of 1 to 86400 seconds is refused, not sent as 0.
        for (const char16_t* typed : {u"", u"0", u"abc", u"5s", u"86401"}) {
            dlg.user().type(StartTimeDialog::kText, typed);
            dlg.user().click(1);
            EXPECT_FALSE(dlg.ended()) << sys::toUtf8(typed);
            EXPECT_EQ(loop.messages().back().box.text, kIntervalRefused);
        }
        EXPECT_EQ(mark, 1u);
        dlg.user().type(StartTimeDialog::kText, u" 30 ");
        dlg.user().click(1);
        EXPECT_EQ(mark, 30u);
    }
}
