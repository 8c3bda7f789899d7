// The control model and a person's actions on it.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/headless/Loop.h"
#include "resources/Resources.h"

using namespace ui;
using namespace ui::tpl;

namespace {

// Dialog 900 holds one control of each kind the tests drive. Radios 30 and 31 share a group while
// 32 opens its own through GroupStart, button 60 starts hidden, 61 disabled, and button 2 closes
// the dialog.
DialogTemplate probeTemplate() {
    return {900, u"Probe", {0, 0, 240, 200}, {
        edit(10, {0, 0, 100, 20}, Plain, 4),
        edit(11, {0, 20, 100, 20}, ReadOnly),
        edit(12, {0, 40, 100, 20}, Number),
        check(20, u"Sommerzeit", {0, 60, 100, 20}),
        threeState(21, u"Aktuell", {0, 80, 100, 20}),
        radio(30, u"A", {0, 100, 50, 20}),
        radio(31, u"B", {50, 100, 50, 20}),
        radio(32, u"C", {100, 100, 50, 20}, GroupStart),
        list(40, {120, 0, 120, 80}, Sorted),
        combo(41, {120, 80, 120, 22}),
        scrollBar(50, {230, 0, 10, 80}),
        button(60, u"Los", {0, 120, 60, 24}, Hidden),
        button(61, u"Aus", {60, 120, 60, 24}, Disabled),
        button(2, u"Abbrechen", {120, 120, 60, 24}),
    }};
}

struct Probe : Dialog {
    Probe() : Dialog(probeTemplate()) {}
    std::vector<std::string> log;
    // The names array is indexed by the Notify value, so its order must match the enum and every
    // value delivered must be below seven.
    void onCommand(int id, Notify n) override {
        static const char* const names[] = {"click", "sel", "dbl", "setfocus", "killfocus", "change", "act"};
        log.push_back(std::to_string(id) + " " + names[static_cast<int>(n)]);
        // Ending with 2 closes the dialog after the click has already been logged.
        if (id == 2) end(2);
    }
    // The scroll code is logged as its number; a thumb drag shows up as "scroll 6".
    void onScroll(int id, ScrollCode code, int pos) override {
        log.push_back(std::to_string(id) + " scroll " + std::to_string(static_cast<int>(code)) + " " +
                      std::to_string(pos));
    }
    // Taps reach the dialog with their coordinates unchanged and are logged as they come.
    void onTap(int x, int y) override { log.push_back("tap " + std::to_string(x) + "," + std::to_string(y)); }
};

}  // namespace

// Registered resources are found by id, and unknown ids give null or throw. Menu 451 lacks command
// 40032 that menu 450 has.
TEST(Resources, StartPanelMenusAndStringsAreRegistered) {
    const DialogTemplate* panel = res::dialog(112);
    ASSERT_NE(panel, nullptr);
    for (int id : {40023, 40024, 40025, 2, 1037}) EXPECT_NE(panel->control(id), nullptr) << id;
    EXPECT_EQ(panel->control(40024)->text, u"Parametrieren...");

    ASSERT_NE(res::menu(450), nullptr);
    ASSERT_NE(res::menu(451), nullptr);
    EXPECT_NE(res::menu(450)->find(40032), nullptr);
    EXPECT_EQ(res::menu(451)->find(40032), nullptr);
    EXPECT_EQ(res::menu(450)->find(40029)->text, u"Daten l\u00f6schen...");

    EXPECT_EQ(res::string(40033), u"rdt");
    // The doubled backslash in the literal leaves a single backslash in the expected string.
    EXPECT_EQ(res::string(40025), u"%s\\MomData");
    EXPECT_EQ(res::string(1), u"");
    EXPECT_EQ(res::dialog(1), nullptr);
    // Building a dialog from an unregistered template id is refused with logic_error rather than
    // giving an empty dialog.
    EXPECT_THROW(Dialog(1), std::logic_error);
}

TEST(DialogModel, ChecksCycleAndRadiosExcludeEachOtherWithinTheirGroup) {
    headless::Loop loop;
    Probe d;
    loop.open(d);
    d.user().click(20);
    EXPECT_TRUE(d.checked(20));
    d.user().click(20);
    EXPECT_EQ(d.check(20), Check::Unchecked);

    // Each click on the three-state box steps one state further: from indeterminate, three clicks
    // return it to indeterminate.
    d.setCheck(21, Check::Indeterminate);
    d.user().click(21);  // indeterminate -> unchecked -> checked -> indeterminate
    EXPECT_EQ(d.check(21), Check::Unchecked);
    d.user().click(21);
    d.user().click(21);
    EXPECT_EQ(d.check(21), Check::Indeterminate);
    d.setCheck(20, Check::Indeterminate);  // a plain check box has no third state
    EXPECT_EQ(d.check(20), Check::Checked);

    // Clicking 31 clears 30, which shares its group, but leaves 32 checked, because GroupStart put
    // 32 in a group of its own.
    d.user().click(30);
    d.user().click(32);  // its own group
    d.user().click(31);
    EXPECT_EQ(d.check(30), Check::Unchecked);
    EXPECT_EQ(d.check(31), Check::Checked);
    EXPECT_EQ(d.check(32), Check::Checked);
    EXPECT_EQ(d.log.back(), "31 click");
}

// Each type call replaces the edit's whole text and yields one change notification. Moving to
// another edit first reports killfocus on the old one, then setfocus on the new one.
TEST(DialogModel, TypingFollowsTheEditsRulesAndReportsFocus) {
    headless::Loop loop;
    Probe d;
    loop.open(d);
    EXPECT_EQ(d.focus(), 10);  // the first control that takes input
    d.user().type(10, u"ABCDEFG");  // limited to 4
    EXPECT_EQ(d.text(10), u"ABCD");
    d.user().type(10, u"A\u2265\u00e4");  // the local text has no code for the sign: refused
    EXPECT_EQ(d.text(10), u"A\u00e4");
    d.user().type(12, u"1a2.3");  // digits only
    EXPECT_EQ(d.text(12), u"123");
    EXPECT_EQ(d.log, (std::vector<std::string>{"10 setfocus", "10 change", "10 change", "10 killfocus",
                                               "12 setfocus", "12 change"}));
    d.user().click(20);  // a click takes the focus from the edit
    EXPECT_EQ(d.log[6], "12 killfocus");
    EXPECT_EQ(d.focus(), 20);

    // Misuse of the model is reported as logic_error, so a test that reaches a hidden, disabled or
    // missing control fails loudly.
    EXPECT_THROW(d.user().type(11, u"x"), std::logic_error);  // read-only
    EXPECT_THROW(d.user().click(60), std::logic_error);       // hidden
    EXPECT_THROW(d.user().click(61), std::logic_error);       // disabled
    EXPECT_THROW(d.setText(999, u"x"), std::logic_error);     // no such control
    EXPECT_THROW(d.addItem(10, u"x"), std::logic_error);      // an edit has no lines
    // Once shown, the button takes clicks and reports them like any other.
    d.show(60);
    d.user().click(60);
    EXPECT_EQ(d.log.back(), "60 click");
}

TEST(DialogModel, SortedListsKeepItemDataWithTheirLines) {
    headless::Loop loop;
    Probe d;
    loop.open(d);
    // Opening the dialog already logged focus on edit 10; clearing the log keeps only what
    // follows.
    d.log.clear();
    d.addItem(40, u"\u00d6sterreich", 3);
    d.addItem(40, u"berlin", 2);
    d.addItem(40, u"Aachen", 1);
    d.select(40, 1);  // "berlin"
    d.addItem(40, u"Bad Ems", 4);  // goes before it; the selection stays on "berlin"
    EXPECT_EQ(d.itemText(40, 0), u"Aachen");
    EXPECT_EQ(d.itemText(40, 3), u"\u00d6sterreich");
    EXPECT_EQ(d.selection(40), 2);
    EXPECT_EQ(d.text(40), u"berlin");
    EXPECT_EQ(*d.itemAs<int>(40, 2), 2);
    // Asking for the item data as the wrong type gives null rather than a converted value.
    EXPECT_EQ(d.itemAs<double>(40, 2), nullptr);

    // Edit 10 still held the focus, so the tap first takes it away before selection, activation
    // and the double-tap are reported.
    d.user().doubleTap(40, 0);
    EXPECT_EQ(d.selection(40), 0);
    // A tap takes the focus and activates the line.
    EXPECT_EQ(d.log, (std::vector<std::string>{"10 killfocus", "40 sel", "40 act", "40 dbl"}));
    // Removing the selected line leaves no selection at all rather than moving it to a neighbour.
    d.removeItem(40, 0);
    EXPECT_EQ(d.selection(40), -1);
    // Arrow keys only move; Enter activates the chosen line.
    d.log.clear();
    d.user().activate(40);  // none chosen: nothing
    // Moving to a line reports only the selection; activation comes from the separate activate
    // call.
    d.user().moveTo(40, 2);
    d.user().activate(40);
    EXPECT_EQ(d.log, (std::vector<std::string>{"40 sel", "40 act"}));

    d.addItem(41, u"HV-5x");
    d.addItem(41, u"GW-8-512");
    EXPECT_EQ(d.itemText(41, 1), u"GW-8-512");  // not sorted
    // A combo can be chosen by its text; an index past its two lines throws.
    d.user().choose(41, u"GW-8-512");
    EXPECT_EQ(d.text(41), u"GW-8-512");
    EXPECT_THROW(d.user().choose(41, 5), std::logic_error);
}

TEST(DialogModel, ScrollBarsClampAndReportTheUsersAction) {
    headless::Loop loop;
    Probe d;
    loop.open(d);
    d.log.clear();
    // The range runs 0 to 31 with a page of 7, so the highest position is 31 - 7 + 1 = 25, and 40
    // is clamped to that.
    d.setScrollRange(50, 0, 31, 7);
    d.setScrollPos(50, 40);
    EXPECT_EQ(d.scroll(50), (ScrollInfo{0, 31, 7, 25}));  // a page of 7 lines ends at 31
    // The user's drag is only reported; the position stays 25 because onScroll here never sets it.
    d.user().scroll(50, ScrollCode::Thumb, 12);
    d.user().tap(116, 101);
    EXPECT_EQ(d.log, (std::vector<std::string>{"50 scroll 6 12", "tap 116,101"}));
    EXPECT_EQ(d.scroll(50).pos, 25);  // the dialog moves the thumb itself
}
