// The password dialog (109) and the password change dialog (110), headless.

#include <gtest/gtest.h>

#include "app/PasswordDialog.h"
#include "platform/headless/Loop.h"
#include "platform/sys/LocalText.h"

using app::PasswordChangeDialog;
using app::PasswordDialog;
using sys::readField;

namespace {

void addUser(core::SettingsRecord& s, int index, std::u16string_view name, std::u16string_view first,
             std::u16string_view visum) {
    sys::writeField(s.users[index].name, name);
    sys::writeField(s.users[index].firstName, first);
    sys::writeField(s.users[index].visum, visum);
}

struct PasswordTest : ::testing::Test {
    headless::Loop loop;
    core::SettingsRecord settings{};

    void SetUp() override {
        addUser(settings, 0, u"Zeller", u"Anna", u"AZ");
        addUser(settings, 3, u"M\u00fcller", u"Hans", u"HM");
        addUser(settings, 5, u"abt", u"Eva", u"EA");
        settings.currentUser = 7;
    }

    // Logs in as the user of `line` with `typed`; returns currentUser.
    std::uint32_t login(std::u16string_view line, std::u16string_view typed) {
        PasswordDialog dlg(settings);
        loop.open(dlg);
        dlg.user().choose(1037, line);
        dlg.user().type(1017, typed);
        dlg.user().click(1);
        EXPECT_TRUE(dlg.ended());
        return settings.currentUser;
    }

    // Runs the change dialog with the three fields and OK.
    void change(std::u16string_view old, std::u16string_view fresh, std::u16string_view confirmation) {
        PasswordChangeDialog dlg(settings);
        loop.open(dlg);
        dlg.user().type(1017, old);
        dlg.user().type(1018, fresh);
        dlg.user().type(1079, confirmation);
        dlg.user().click(1);
        EXPECT_TRUE(dlg.ended());
    }
};

}  // namespace

TEST_F(PasswordTest, ListsNamedEntriesAlphabeticallyAndSelectsTheFirst) {
    PasswordDialog dlg(settings);
    loop.open(dlg);
    EXPECT_EQ(dlg.caption(), u"Passwort");
    ASSERT_EQ(dlg.itemCount(1037), 3);
    EXPECT_EQ(dlg.itemText(1037, 0), u"abt Eva: EA");
    EXPECT_EQ(dlg.itemText(1037, 1), u"M\u00fcller Hans: HM");
    EXPECT_EQ(dlg.itemText(1037, 2), u"Zeller Anna: AZ");
    EXPECT_EQ(dlg.selection(1037), 0);
    EXPECT_EQ(dlg.text(1017), u"");
    EXPECT_EQ(dlg.focus(), 1017);
    EXPECT_TRUE(loop.inputPanel());
    dlg.user().click(1);
    EXPECT_EQ(settings.currentUser, 5u);  // the first line is user 5
    EXPECT_FALSE(loop.inputPanel());
}

TEST_F(PasswordTest, WithoutAPasswordAnyInputMakesTheChosenUserCurrent) {
    for (std::u16string_view typed : {u"", u"irgendwas"}) {
        settings.currentUser = 7;
        EXPECT_EQ(login(u"M\u00fcller Hans: HM", typed), 3u);
    }
}

TEST_F(PasswordTest, ThePasswordDecidesBetweenTheChosenUserAndUserZero) {
    sys::writeField(settings.appPassword, u"Geheim");
    struct Case {
        std::u16string typed;
        std::uint32_t user;
    } cases[] = {
        {u"Geheim", 3},
        {u"geheim", 0},  // case matters
        {u"", 0},
        {u"Geheim ", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(sys::toUtf8(c.typed));
        settings.currentUser = 7;
        EXPECT_EQ(login(u"M\u00fcller Hans: HM", c.typed), c.user);
    }
    EXPECT_TRUE(loop.messages().empty());  // a wrong password is not reported
}

TEST_F(PasswordTest, CancelMakesUserZeroCurrent) {
    PasswordDialog dlg(settings);
    loop.open(dlg);
    dlg.user().choose(1037, 2);
    dlg.user().click(2);
    EXPECT_TRUE(dlg.ended());
    EXPECT_EQ(settings.currentUser, 0u);
}

TEST_F(PasswordTest, ATableWithOneUserListsOneLineAndAnEmptyTableNone) {
    core::SettingsRecord one{};
    addUser(one, 0, u"Solo", u"Sam", u"SS");
    PasswordDialog dlg(one);
    loop.open(dlg);
    EXPECT_EQ(dlg.itemCount(1037), 1);
    dlg.user().click(1);

    core::SettingsRecord empty{};
    empty.currentUser = 4;
    PasswordDialog none(empty);
    loop.open(none);
    EXPECT_EQ(none.itemCount(1037), 0);
    none.user().click(1);
    EXPECT_EQ(empty.currentUser, 0u);
}

TEST_F(PasswordTest, ChangeOpensOverThePasswordDialogWhichStaysOpen) {
    PasswordDialog dlg(settings);
    loop.open(dlg);
    loop.onModal(110, [](ui::Dialog& d) {
        EXPECT_EQ(d.caption(), u"Passwort \u00e4ndern");
        d.user().type(1018, u"neu");
        d.user().type(1079, u"neu");
        d.user().click(1);
    });
    dlg.user().click(3);
    EXPECT_FALSE(dlg.ended());
    EXPECT_EQ(readField(settings.appPassword), u"neu");
    dlg.user().type(1017, u"neu");
    dlg.user().click(1);
    EXPECT_EQ(settings.currentUser, 5u);
}

TEST_F(PasswordTest, ChangeStoresAConfirmedPassword) {
    change(u"", u"Sommer2024", u"Sommer2024");
    EXPECT_EQ(readField(settings.appPassword), u"Sommer2024");
    ASSERT_EQ(loop.messages().size(), 1u);
    EXPECT_EQ(loop.messages()[0].box.text, u"Ihr Passwort wurde ge\u00e4ndert!");
    EXPECT_EQ(loop.messages()[0].box.caption, u"Stavrix");

    // From now on the old password must be given.
    change(u"Sommer2024", u"Winter", u"Winter");
    EXPECT_EQ(readField(settings.appPassword), u"Winter");
    // An empty new password removes the protection.
    change(u"Winter", u"", u"");
    EXPECT_EQ(readField(settings.appPassword), u"");
}

TEST_F(PasswordTest, AMismatchedConfirmationChangesNothing) {
    sys::writeField(settings.appPassword, u"alt");
    change(u"alt", u"neu1", u"neu2");
    EXPECT_EQ(readField(settings.appPassword), u"alt");
    ASSERT_EQ(loop.messages().size(), 1u);
    EXPECT_EQ(loop.messages()[0].box.text, u"Ihr Passwort wurde NICHT ge\u00e4ndert!");
}

TEST_F(PasswordTest, AWrongOldPasswordClosesSilently) {
    sys::writeField(settings.appPassword, u"alt");
    change(u"falsch", u"neu", u"neu");
    EXPECT_EQ(readField(settings.appPassword), u"alt");
    EXPECT_TRUE(loop.messages().empty());
}

TEST_F(PasswordTest, ChangeCancelLeavesThePassword) {
    sys::writeField(settings.appPassword, u"alt");
    PasswordChangeDialog dlg(settings);
    loop.open(dlg);
    dlg.user().type(1017, u"alt");
    dlg.user().type(1018, u"neu");
    dlg.user().type(1079, u"neu");
    dlg.user().click(2);
    EXPECT_TRUE(dlg.ended());
    EXPECT_EQ(readField(settings.appPassword), u"alt");
    EXPECT_FALSE(loop.inputPanel());
}

// The record holds 21 characters. A longer new password is refused rather
// than cut, so the user never types a password at start-up that can no
// longer match.
TEST_F(PasswordTest, ANewPasswordLongerThan21CharactersIsRefused) {
    const std::u16string longest = u"abcdefghijklmnopqrstu";  // 21
    const std::u16string tooLong = longest + u"v";
    PasswordChangeDialog dlg(settings);
    loop.open(dlg);
    dlg.user().type(1018, tooLong);
    dlg.user().type(1079, tooLong);
    dlg.user().click(1);
    EXPECT_FALSE(dlg.ended());
    ASSERT_EQ(loop.messages().size(), 1u);
    EXPECT_EQ(loop.messages()[0].box.text, u"Das neue Passwort darf h\u00f6chstens 21 Zeichen lang sein!");
    EXPECT_EQ(readField(settings.appPassword), u"");
    EXPECT_EQ(dlg.text(1018), u"");
    EXPECT_EQ(dlg.text(1079), u"");
    EXPECT_EQ(dlg.focus(), 1018);

    dlg.user().type(1018, longest);
    dlg.user().type(1079, longest);
    dlg.user().click(1);
    EXPECT_TRUE(dlg.ended());
    EXPECT_EQ(readField(settings.appPassword), longest);
    // It opens the door at the next start; a longer input does not.
    EXPECT_EQ(login(u"M\u00fcller Hans: HM", longest), 3u);
    EXPECT_EQ(login(u"M\u00fcller Hans: HM", tooLong), 0u);
}
