// The user table dialog (134) driven headless on a settings record.

#include <gtest/gtest.h>

#include "app/PasswordDialog.h"
#include "app/UserDialog.h"
#include "platform/headless/Loop.h"
#include "platform/sys/LocalText.h"

using app::UserDialog;
using sys::readField;

namespace {

struct UserDialogTest : ::testing::Test {
    headless::Loop loop;
    core::SettingsRecord settings{};
    UserDialog dlg{settings};

    void SetUp() override {
        auto& u = settings.users[0];
        sys::writeField(u.name, u"M\u00fcller");
        sys::writeField(u.firstName, u"Hans");
        sys::writeField(u.visum, u"HM");
        sys::writeField(u.loggerUser, u"hans");
        sys::writeField(u.loggerPassword, u"pw0");
        sys::writeField(settings.users[1].name, u"Abt");
    }
    void fillPage(std::u16string_view name, std::u16string_view first, std::u16string_view visum,
                  std::u16string_view user, std::u16string_view password) {
        dlg.user().type(1017, name);
        dlg.user().type(1020, first);
        dlg.user().type(1021, visum);
        dlg.user().type(1023, user);
        dlg.user().type(1024, password);
    }
};

}  // namespace

TEST_F(UserDialogTest, OpensOnTheFirstEntryWithTheNameFocused) {
    loop.open(dlg);
    EXPECT_EQ(dlg.caption(), u"Benutzer");
    EXPECT_EQ(dlg.text(1022), u"Benutzer 1 von 10");
    EXPECT_EQ(dlg.text(1017), u"M\u00fcller");
    EXPECT_EQ(dlg.text(1020), u"Hans");
    EXPECT_EQ(dlg.text(1021), u"HM");
    EXPECT_EQ(dlg.text(1023), u"hans");
    EXPECT_EQ(dlg.text(1024), u"pw0");
    EXPECT_TRUE(dlg.control(1024).def.has(ui::Password));
    EXPECT_EQ(dlg.focus(), 1017);
    EXPECT_TRUE(loop.inputPanel());
}

TEST_F(UserDialogTest, PagesStopAtTheFirstAndTheTenthEntry) {
    loop.open(dlg);
    dlg.user().click(1078);
    EXPECT_EQ(dlg.index(), 0);
    dlg.user().click(1019);
    EXPECT_EQ(dlg.text(1022), u"Benutzer 2 von 10");
    EXPECT_EQ(dlg.text(1017), u"Abt");
    EXPECT_EQ(dlg.text(1020), u"");
    for (int i = 0; i < 12; ++i) dlg.user().click(1019);
    EXPECT_EQ(dlg.index(), 9);
    EXPECT_EQ(dlg.text(1022), u"Benutzer 10 von 10");
    dlg.user().click(1078);
    EXPECT_EQ(dlg.text(1022), u"Benutzer 9 von 10");
}

TEST_F(UserDialogTest, SavingStoresTheEntryWithinItsLimitsAndTurnsThePage) {
    loop.open(dlg);
    dlg.user().click(1019);
    dlg.user().click(1019);  // entry 3, empty
    fillPage(u"Zw\u00f6lfzeichenname-und-mehr-als-24", u"Eva", u"EVAXY", u"eva-logger-user-with-a-long-name",
             u"0123456789012345678901234");
    dlg.user().click(1);
    const auto& u = settings.users[2];
    EXPECT_EQ(readField(u.name), u"Zw\u00f6lfzeichenname-und-meh");
    EXPECT_EQ(readField(u.firstName), u"Eva");
    EXPECT_EQ(readField(u.visum), u"EVAX");
    EXPECT_EQ(readField(u.loggerUser).size(), 21u);
    EXPECT_EQ(readField(u.loggerPassword), u"012345678901234567890");
    EXPECT_EQ(dlg.text(1022), u"Benutzer 4 von 10");
    EXPECT_EQ(dlg.text(1017), u"");
    EXPECT_TRUE(loop.messages().empty());

    // Saving on the tenth entry stays there.
    for (int i = 0; i < 6; ++i) dlg.user().click(1019);
    fillPage(u"Letzter", u"", u"", u"", u"");
    dlg.user().click(1);
    EXPECT_EQ(readField(settings.users[9].name), u"Letzter");
    EXPECT_EQ(dlg.text(1022), u"Benutzer 10 von 10");
    EXPECT_EQ(dlg.text(1017), u"Letzter");
}

TEST_F(UserDialogTest, ANameShorterThanTwoCharactersIsRefusedButStored) {
    struct Case {
        std::u16string name;
    };
    for (const Case& c : {Case{u"X"}, Case{u""}}) {
        SCOPED_TRACE(sys::toUtf8(c.name));
        headless::Loop l;
        core::SettingsRecord s = settings;
        UserDialog d(s);
        l.open(d);
        d.user().type(1017, c.name);
        d.user().type(1020, u"Neu");
        d.user().type(1024, u"neu");
        d.user().click(1);
        ASSERT_EQ(l.messages().size(), 1u);
        EXPECT_EQ(l.messages()[0].box.text, u"Der Name muss mindestens zwei Zeichen lang sein!");
        EXPECT_EQ(l.messages()[0].box.caption, u"Benutzer");
        EXPECT_EQ(readField(s.users[0].name), c.name);  // the name is taken over ...
        EXPECT_EQ(readField(s.users[0].firstName), u"Hans");  // ... nothing else
        EXPECT_EQ(readField(s.users[0].loggerPassword), u"pw0");
        EXPECT_EQ(d.index(), 0);
        EXPECT_EQ(d.text(1020), u"Neu");  // the page stays as typed
    }
}

TEST_F(UserDialogTest, AClearedEntryDropsOutOfThePasswordList) {
    loop.open(dlg);
    dlg.user().type(1017, u"");
    dlg.user().click(1);
    dlg.user().click(2);
    EXPECT_TRUE(dlg.ended());
    EXPECT_FALSE(loop.inputPanel());

    app::PasswordDialog password(settings);
    loop.open(password);
    ASSERT_EQ(password.itemCount(1037), 1);
    EXPECT_EQ(password.itemText(1037, 0), u"Abt : ");
}

TEST_F(UserDialogTest, TheInputPanelFollowsTheFocusOfTheEditFields) {
    loop.open(dlg);
    dlg.user().click(1019);  // a button takes the focus
    EXPECT_FALSE(loop.inputPanel());
    dlg.user().focus(1021);
    EXPECT_TRUE(loop.inputPanel());
}
