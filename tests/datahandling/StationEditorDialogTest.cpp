// Station editor (155) driven headless on a real directory, with the station
// form (105) answered as a person would.

#include <gtest/gtest.h>

#include "StationDialogFixture.h"
#include "datahandling/StationEditorDialog.h"

using namespace datahandling;
using stationtest::lines;
using stationtest::station;

namespace {

constexpr int kChange = 1003, kDelete = 1004, kNew = 1005;
constexpr int kFormNumber = 1011, kFormName = 1012, kFormOwner = 1010;

// Stands in for the main window that runs the command.
struct MainWindowStub : ui::Dialog {
    MainWindowStub() : Dialog(ui::DialogTemplate{1, u"Stavrix", {0, 0, 240, 320}, {}, 450}) {}
};

class StationEditor : public stationtest::StationDialogs {
protected:
    void SetUp() override {
        StationDialogs::SetUp();
        sys::writeField(ctx.settings.dataOwnerCode, u"BY009");
        ctx.settings.stationFlag = 0;
    }
    void openWith(const std::vector<core::StationEntry>& entries) {
        writeDirectory(entries);
        loop.open(editor);
    }
    // The next station form types these texts (empty: left as it is) and presses OK.
    void formTypes(std::u16string number, std::u16string name, std::u16string owner = {}) {
        loop.onModal(105, [=](ui::Dialog& form) {
            if (!owner.empty()) form.user().type(kFormOwner, owner);
            if (!number.empty()) form.user().type(kFormNumber, number == u"-" ? u"" : number);
            if (!name.empty()) form.user().type(kFormName, name == u"-" ? u"" : name);
            form.user().click(1);
        });
    }

    StationEditorDialog editor{ctx};
};

}  // namespace

TEST_F(StationEditor, OpeningWithoutADirectoryCreatesAnEmptyOne) {
    loop.open(editor);
    EXPECT_FALSE(editor.ended());
    EXPECT_EQ(editor.itemCount(kStationListBox), 0);
    EXPECT_EQ(std::filesystem::file_size(ctx.paths.stationDirectory), 0u);
}

TEST_F(StationEditor, NewStationStartsFromTheDefaultsAndIsSavedWithItsPaths) {
    ctx.editBuffer = station(u"OLD", u"1", u"vorher");
    ctx.editBuffer.lastDownloadMark = 99;
    loop.open(editor);
    loop.onModal(105, [&](ui::Dialog& form) {
        EXPECT_EQ(form.text(kFormName), u"Neue Station");
        EXPECT_EQ(form.text(kFormNumber), u"0000");
        EXPECT_EQ(form.text(kFormOwner), u"BY009");
        EXPECT_EQ(form.text(1018), u"RM-7");
        EXPECT_EQ(form.text(1013), u"");
        EXPECT_FALSE(form.checked(1020));
        form.user().type(kFormNumber, u"0042");
        form.user().type(kFormName, u"Lech");
        form.user().click(1);
    });
    editor.user().click(kNew);
    EXPECT_EQ(lines(editor, kStationListBox), std::vector<std::u16string>{u"0042 BY009 Lech"});
    EXPECT_EQ(editor.selection(kStationListBox), 0);
    editor.user().click(1);
    EXPECT_TRUE(editor.ended());
    auto entries = onDisk();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(sys::readField(entries[0].rawDataPath), u"SVData\\BY009-0042.rdt");
    EXPECT_EQ(sys::readField(entries[0].momentaryPath), u"SVData\\MomData\\BY009-0042.svm");
    EXPECT_EQ(entries[0].lastDownloadMark, 0u);  // nothing of the previous edit buffer
    EXPECT_EQ(entries[0].channels[0].measurand, 0);
}

TEST_F(StationEditor, NewStationJoinsTheListOnlyConfirmedWithAnIdentityOfItsOwn) {
    loop.open(editor);
    // Each form answers in turn: the texts to type (owner, number; "-" empties
    // the field), then OK or, without texts, "Abbr.".
    struct Answer {
        std::u16string owner, number;
        bool ok;
    };
    std::vector<Answer> answers;
    loop.onModal(105, [&](ui::Dialog& form) {
        ASSERT_FALSE(answers.empty()) << "one form too many";
        const Answer a = answers.front();
        answers.erase(answers.begin());
        if (!a.owner.empty()) form.user().type(kFormOwner, a.owner == u"-" ? u"" : a.owner);
        if (!a.number.empty()) form.user().type(kFormNumber, a.number == u"-" ? u"" : a.number);
        form.user().click(a.ok ? 1 : 2);
    });

    answers = {{{}, {}, false}};
    editor.user().click(kNew);  // cancelled: nothing is left behind
    EXPECT_EQ(editor.itemCount(kStationListBox), 0);

    answers = {{{}, {}, true}};
    editor.user().click(kNew);
    EXPECT_EQ(lines(editor, kStationListBox), std::vector<std::u16string>{u"0000 BY009 Neue Station"});

    // The defaults again, then no owner, then no number: each refused, then cancelled.
    answers = {{{}, {}, true}, {u"-", u"0001", true}, {u"BY009", u"-", true}, {{}, {}, false}};
    editor.user().click(kNew);
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(messageTexts(), (std::vector<std::u16string>{
                                  u"Die Station <<BY009 / 0000>> gibt es schon. Bitte eine andere Stations-Nr eingeben.",
                                  u"Bitte den Datenherrn eingeben!", u"Bitte die Stations-Nr eingeben!"}));
    EXPECT_EQ(lines(editor, kStationListBox), std::vector<std::u16string>{u"0000 BY009 Neue Station"});

    // Refused, then a number of its own: the station joins the list as typed last.
    answers = {{{}, {}, true}, {{}, u"0001", true}};
    editor.user().click(kNew);
    EXPECT_EQ(lines(editor, kStationListBox),
              (std::vector<std::u16string>{u"0000 BY009 Neue Station", u"0001 BY009 Neue Station"}));
    editor.user().click(1);
    ASSERT_EQ(onDisk().size(), 2u);
}

TEST_F(StationEditor, ChangeAndDeleteNeedASelectedLine) {
    openWith({station(u"BY001", u"0001", u"Isar")});
    editor.user().click(kChange);
    editor.user().click(kDelete);
    EXPECT_EQ(messageTexts(), (std::vector<std::u16string>(2, u"Wählen Sie eine Station in der Liste aus!")));
    EXPECT_TRUE(loop.opened().size() == 1) << "no form was opened";
    EXPECT_EQ(editor.itemCount(kStationListBox), 1);
}

TEST_F(StationEditor, ChangeMakesThePathsFollowOwnerAndNumber) {
    core::StationEntry isar = station(u"BY001", u"0001", u"Isar"), inn = station(u"BY001", u"0005", u"Inn");
    sys::writeField(isar.rawDataPath, u"/media/karte/isar.rdt");
    sys::writeField(isar.momentaryPath, u"/media/karte/isar.svm");
    isar.channels[3].referenceLevel = 501.25f;
    sys::writeField(inn.rawDataPath, u"/media/karte/inn.rdt");
    openWith({isar, inn});
    formTypes(u"0009", u"Isar Süd", u"BY002");
    editor.user().doubleTap(kStationListBox, 0);
    EXPECT_EQ(lines(editor, kStationListBox),
              (std::vector<std::u16string>{u"0005 BY001 Inn", u"0009 BY002 Isar Süd"}));
    EXPECT_EQ(editor.selection(kStationListBox), 1);

    // A cancelled form too leaves the paths on the defaults.
    loop.onModal(105, [](ui::Dialog& form) { form.user().click(2); });
    editor.user().choose(kStationListBox, 0);
    editor.user().click(kChange);
    editor.user().click(1);
    auto entries = onDisk();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(sys::readField(entries[0].rawDataPath), u"SVData\\BY001-0005.rdt");
    EXPECT_EQ(sys::readField(entries[1].rawDataPath), u"SVData\\BY002-0009.rdt");
    EXPECT_EQ(sys::readField(entries[1].momentaryPath), u"SVData\\MomData\\BY002-0009.svm");
    EXPECT_EQ(entries[1].channels[3].referenceLevel, 501.25f);
}

TEST_F(StationEditor, OwnerAndNumberOfAnotherStationAreRefused) {
    openWith({station(u"BY001", u"0001", u"Isar"), station(u"BY001", u"0005", u"Inn")});
    int forms = 0;
    loop.onModal(105, [&](ui::Dialog& form) {
        form.user().type(kFormNumber, ++forms == 1 ? u"0001" : u"0007");  // first Isar's number, then a free one
        form.user().click(1);
    });
    editor.user().choose(kStationListBox, 1);  // Inn
    editor.user().click(kChange);
    EXPECT_EQ(forms, 2);
    EXPECT_EQ(loop.messages().back().box.text,
              u"Die Station <<BY001 / 0001>> gibt es schon. Bitte eine andere Stations-Nr eingeben.");
    EXPECT_EQ(lines(editor, kStationListBox), (std::vector<std::u16string>{u"0001 BY001 Isar", u"0007 BY001 Inn"}));

    // Cancelled after the refusal: the station stays as it was.
    forms = 0;
    loop.onModal(105, [&](ui::Dialog& form) {
        if (++forms == 1) form.user().type(kFormNumber, u"0001"), form.user().click(1);
        else form.user().click(2);
    });
    editor.user().choose(kStationListBox, 1);
    editor.user().click(kChange);
    EXPECT_EQ(lines(editor, kStationListBox), (std::vector<std::u16string>{u"0001 BY001 Isar", u"0007 BY001 Inn"}));
}

TEST_F(StationEditor, DeleteAsksAndSelectsTheLineBefore) {
    openWith({station(u"BY001", u"0001", u"A"), station(u"BY001", u"0002", u"B"), station(u"BY001", u"0003", u"C")});
    editor.user().choose(kStationListBox, 1);
    loop.answer(ui::Answer::No);
    editor.user().click(kDelete);
    ASSERT_EQ(loop.messages().size(), 1u);
    EXPECT_EQ(loop.messages()[0].box.text, u"Wollen Sie die Station \rBY001 0002\rB\r wirklich löschen?");
    EXPECT_EQ(loop.messages()[0].box.caption, u"Frage");
    EXPECT_EQ(loop.messages()[0].box.buttons, ui::Buttons::YesNo);
    EXPECT_EQ(loop.messages()[0].box.defaultButton, 1);  // "Nein": Enter deletes nothing
    EXPECT_EQ(editor.itemCount(kStationListBox), 3);

    loop.answer(ui::Answer::Yes);
    editor.user().click(kDelete);
    EXPECT_EQ(lines(editor, kStationListBox), (std::vector<std::u16string>{u"0001 BY001 A", u"0003 BY001 C"}));
    EXPECT_EQ(editor.selection(kStationListBox), 0);

    loop.answer(ui::Answer::Yes);
    editor.user().click(kDelete);  // the first line: the new first is selected
    EXPECT_EQ(lines(editor, kStationListBox), std::vector<std::u16string>{u"0003 BY001 C"});
    EXPECT_EQ(editor.selection(kStationListBox), 0);
    editor.user().click(1);
    EXPECT_EQ(namesOnDisk(), std::vector<std::u16string>{u"C"});
}

TEST_F(StationEditor, StationsBlankedInTheFormAreDroppedAtTheSave) {
    openWith({station(u"BY001", u"0001", u"A"), station(u"BY001", u"0002", u"B"), station(u"BY001", u"0003", u"C")});
    formTypes(u"", u"-");  // name emptied
    editor.user().doubleTap(kStationListBox, 0);
    formTypes(u"-", u"");  // number emptied
    editor.user().doubleTap(kStationListBox, editor.findItem(kStationListBox, u"0003 BY001 C"));
    EXPECT_EQ(editor.itemCount(kStationListBox), 3);  // still listed until the save
    editor.user().click(1);
    EXPECT_EQ(namesOnDisk(), std::vector<std::u16string>{u"B"});
}

TEST_F(StationEditor, SortKeyRebuildsTheLinesAndTheWrittenOrder) {
    openWith({station(u"BY001", u"0001", u"Zusam"), station(u"BY001", u"0002", u"Amper")});
    EXPECT_TRUE(editor.checked(kSortByNumber));
    editor.user().click(kSortByName);
    EXPECT_EQ(ctx.settings.stationFlag, 1u);
    EXPECT_TRUE(editor.checked(kSortByName));
    EXPECT_EQ(lines(editor, kStationListBox),
              (std::vector<std::u16string>{u"Amper BY001 0002", u"Zusam BY001 0001"}));
    EXPECT_EQ(editor.selection(kStationListBox), 0);
    editor.user().click(1);
    EXPECT_EQ(namesOnDisk(), (std::vector<std::u16string>{u"Amper", u"Zusam"}));
}

TEST_F(StationEditor, SortingAnEmptyListClosesAndKeepsTheDeletions) {
    openWith({station(u"BY001", u"0001", u"A")});
    editor.user().choose(kStationListBox, 0);
    loop.answer(ui::Answer::Yes);
    editor.user().click(kDelete);
    editor.user().click(kSortByName);
    EXPECT_TRUE(editor.ended());
    EXPECT_EQ(messageTexts().back(), u"Keine Stations-Informationen gefunden!");
    EXPECT_TRUE(onDisk().empty());
}

TEST_F(StationEditor, TheCloseBoxSavesLikeBeenden) {
    openWith({station(u"BY001", u"0001", u"A"), station(u"BY001", u"0002", u"B")});
    editor.user().choose(kStationListBox, 0);
    loop.answer(ui::Answer::Yes);
    editor.user().click(kDelete);
    editor.user().close();
    EXPECT_TRUE(editor.ended());
    EXPECT_EQ(namesOnDisk(), std::vector<std::u16string>{u"B"});
}

TEST_F(StationEditor, EditCommandConvertsTheOldDirectoryFirst) {
    MainWindowStub main;
    loop.open(main);
    core::StationEntry a = station(u"BY001", u"0001", u"Isar");
    std::string record(reinterpret_cast<const char*>(&a), core::kLegacyStationEntrySize);
    testsupport::writeFile(ctx.paths.legacyStationDirectory, record + record.substr(0, 100));
    loop.onModal(155, [&](ui::Dialog& d) {
        EXPECT_EQ(lines(d, kStationListBox), std::vector<std::u16string>{u"0001 BY001 Isar"});
        d.user().click(1);
    });
    editStations(ctx, main);
    EXPECT_FALSE(std::filesystem::exists(ctx.paths.legacyStationDirectory));
    ASSERT_EQ(onDisk().size(), 1u);
    EXPECT_EQ(onDisk()[0].channels[0].measurand, 0);  // the old records had no channel table
}

TEST_F(StationEditor, EditCommandStopsWhenTheConversionFails) {
    MainWindowStub main;
    loop.open(main);
    core::StationEntry a = station(u"BY001", u"0001", u"Isar");
    std::string record(reinterpret_cast<const char*>(&a), core::kLegacyStationEntrySize);
    testsupport::writeFile(ctx.paths.legacyStationDirectory, record + record);
    {
        testsupport::FileSizeLimit diskFull(core::kStationEntrySize);
        editStations(ctx, main);  // no handler for 155: opening it would throw
    }
    ASSERT_EQ(loop.messages().size(), 1u);
    EXPECT_NE(loop.messages()[0].box.text.find(u"Pellarin.DIR"), std::u16string::npos);
    EXPECT_TRUE(std::filesystem::exists(ctx.paths.legacyStationDirectory));
}
