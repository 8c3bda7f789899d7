// The login (152) and remark (165) dialogs, headless.

#include <gtest/gtest.h>

#include "platform/headless/Loop.h"
#include "query/LoginDialog.h"
#include "query/RemarkDialog.h"

using namespace query;

TEST(LoginDialog, PrefilledTakesTwentyCharactersBackOnOkAndNothingOnCancel) {
    headless::Loop loop;
    datahandling::StationEntry s{};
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
