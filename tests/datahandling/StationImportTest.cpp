// Station import ("Stations-Import...") and the reminder about the collective
// raw data file, with real files in a temporary root and the questions answered
// on the headless loop.

#include <sys/stat.h>

#include <algorithm>
#include <fstream>

#include "StationDialogFixture.h"
#include "core/Settings.h"
#include "datahandling/CollectiveFileReminder.h"
#include "datahandling/StationImport.h"
#include "platform/sys/Paths.h"

using namespace datahandling;
using stationtest::StationDialogs;

namespace {

// owner, number, (ignored), name, type, phone, (ignored), user, password
const std::string kList =
    "0815\t4711\tx\tMusterbach\tVARIMET\t0891234\tx\thydro\tpegel\r"
    "\t4712\tx\tOhne Datenherr\tVarimet\r"                     // no owner: skipped unasked
    "0815\t4713\tx\tObersee\tDatalog 2000\t\tx\tu\tp\tmehr\tnoch mehr\r"
    " 0815 \t 4714 \tx\tEin sehr langer Stationsname\tvarimet\t\r";

class Import : public StationDialogs {
protected:
    void SetUp() override {
        StationDialogs::SetUp();
        core::defaultSettings(ctx.settings);
    }
    // Runs the import of `bytes` with the answers given, in order.
    bool run(const std::string& bytes, std::vector<ui::Answer> answers) {
        const auto file = root.write("My Documents/Solvadin/Stationen.txt", bytes);
        loop.answerFile(sys::fromFsPath(file));
        for (ui::Answer a : answers) loop.answer(a);
        ui::Dialog owner(ui::DialogTemplate{0, u"", {0, 0, 240, 320}, {}});
        loop.open(owner);
        return importStations(ctx, owner);
    }
    std::vector<std::u16string> identities() {
        std::vector<std::u16string> out;
        for (const auto& e : onDisk()) out.push_back(sys::readField(e.owner) + u"/" + sys::readField(e.number));
        return out;
    }
};

std::string crlf(const std::string& s) {
    std::string out;
    for (char c : s) out += c == '\r' ? std::string("\r\n") : std::string(1, c);
    return out;
}

std::string lf(std::string s) {
    std::replace(s.begin(), s.end(), '\r', '\n');
    return s;
}

}  // namespace

TEST_F(Import, EachStationIsAskedAndItsFieldsTaken) {
    // CR, CR LF and LF line ends read alike.
    for (const std::string& bytes : {kList, crlf(kList), lf(kList)}) {
        SCOPED_TRACE(bytes.substr(bytes.find("Musterbach") + 36, 4));
        std::filesystem::remove(ctx.paths.stationDirectory);
        const std::size_t before = loop.messages().size();
        // 4711 Yes (Varimet: no type question), 4713 Yes and type Yes, 4714 Yes.
        EXPECT_TRUE(run(bytes, {ui::Answer::Yes, ui::Answer::Yes, ui::Answer::Yes, ui::Answer::Yes}));
        std::vector<std::u16string> asked;
        for (std::size_t i = before; i < loop.messages().size(); ++i) asked.push_back(loop.messages()[i].box.text);
        EXPECT_EQ(asked, (std::vector<std::u16string>{
                             u"Station 0815 4711 Musterbach importieren?",
                             u"Station 0815 4713 Obersee importieren?",
                             u"Soll Typ Datalog 2000 (0815 4713 Obersee)wirklich importiert werden?",
                             u"Station 0815 4714 Ein sehr langer Stati importieren?",
                             u"Import beendet!",
                         }));
        EXPECT_EQ(loop.messages()[before].box.caption, u"Import-Frage");
        EXPECT_EQ(loop.messages()[before].box.buttons, ui::Buttons::YesNoCancel);
        EXPECT_EQ(loop.messages()[before + 2].box.caption, u"Import-Frage 2");
        EXPECT_EQ(loop.messages().back().box.caption, u"Info");

        const auto dir = onDisk();
        ASSERT_EQ(dir.size(), 3u);
        EXPECT_EQ(sys::readField(dir[0].loggerType), u"RM-7");
        EXPECT_EQ(sys::readField(dir[0].phone), u"0891234");
        EXPECT_EQ(sys::readField(dir[0].loggerUser), u"hydro");
        EXPECT_EQ(sys::readField(dir[0].loggerPassword), u"pegel");
        EXPECT_EQ(sys::readField(dir[0].rawDataPath), u"SVData\\0815-4711.rdt");
        EXPECT_EQ(sys::readField(dir[0].momentaryPath), u"SVData\\MomData\\0815-4711.svm");
        EXPECT_EQ(sys::readField(dir[1].loggerType), u"");  // a confirmed foreign type
        EXPECT_EQ(sys::readField(dir[1].loggerPassword), u"p");  // fields after the ninth are ignored
        EXPECT_EQ(sys::readField(dir[2].owner), u"0815");  // blanks around owner and number dropped
        EXPECT_EQ(sys::readField(dir[2].number), u"4714");
        EXPECT_EQ(sys::readField(dir[2].name), u"Ein sehr langer Stati");  // cut to 21 characters
        EXPECT_EQ(dir[2].lastDownloadMark, 0u);
        EXPECT_EQ(dir[2].channels[0].measurand, 0);
    }
}

TEST_F(Import, ConfirmedTypeThatNamesOneOfOursIsTaken) {
    EXPECT_TRUE(run("A\t1\tx\tBrunnen\tgw-8\rA\t2\tx\tBach\tGW-9\r",
                    {ui::Answer::Yes, ui::Answer::Yes, ui::Answer::Yes, ui::Answer::Yes}));
    const auto dir = onDisk();
    ASSERT_EQ(dir.size(), 2u);
    EXPECT_EQ(sys::readField(dir[0].loggerType), u"GW-8");
    EXPECT_EQ(sys::readField(dir[1].loggerType), u"");
}

TEST_F(Import, NoTypeNoAndCancelKeepWhatWasAppended) {
    // 4711 No; 4713 Yes but its type No; 4714 Cancel.
    EXPECT_FALSE(run(kList, {ui::Answer::No, ui::Answer::Yes, ui::Answer::No, ui::Answer::Cancel}));
    EXPECT_EQ(loop.messages().back().box.text, u"Import Abgebrochen");
    EXPECT_TRUE(onDisk().empty());
    // 4711 Yes, then Cancel at 4713: 4711 stays.
    std::filesystem::remove(ctx.paths.stationDirectory);
    EXPECT_FALSE(run(kList, {ui::Answer::Yes, ui::Answer::Cancel}));
    EXPECT_EQ(identities(), std::vector<std::u16string>{u"0815/4711"});
    // The type question's Cancel skips only that station.
    std::filesystem::remove(ctx.paths.stationDirectory);
    EXPECT_TRUE(run(kList, {ui::Answer::No, ui::Answer::Yes, ui::Answer::Cancel, ui::Answer::Yes}));
    EXPECT_EQ(identities(), std::vector<std::u16string>{u"0815/4714"});
}

TEST_F(Import, StationAlreadyInTheDirectoryIsNotAppendedAgain) {
    writeDirectory({stationtest::station(u"0815", u"4713", u"Obersee alt")});
    EXPECT_TRUE(run(kList, {ui::Answer::Yes, ui::Answer::Yes}));
    EXPECT_EQ(identities(), (std::vector<std::u16string>{u"0815/4713", u"0815/4711", u"0815/4714"}));
    EXPECT_EQ(namesOnDisk()[0], u"Obersee alt");
    const auto texts = messageTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), u"Die Station 0815 4713 gibt es schon."), texts.end());
    // A list naming a station twice appends it once.
    std::filesystem::remove(ctx.paths.stationDirectory);
    EXPECT_TRUE(run("A\t1\tx\tErste\tVarimet\rA\t1\tx\tZweite\tVarimet\r", {ui::Answer::Yes}));
    EXPECT_EQ(namesOnDisk(), std::vector<std::u16string>{u"Erste"});
}

TEST_F(Import, FilesThatAreNoStationListChangeNothing) {
    writeDirectory({stationtest::station(u"0815", u"4713", u"Obersee")});
    const std::string before = root.read("SVData/Settings/Pellarin.DIR");
    for (const std::string& bytes : {std::string("0815\t4711\tx\tA\tVarimet\r\0\x01\x02", 25),
                                     std::string("Nur Text ohne Tabulator\rZweite Zeile\r")}) {
        EXPECT_TRUE(run(bytes, {}));
        EXPECT_EQ(messageTexts().back(), kNotAStationList);
    }
    EXPECT_EQ(root.read("SVData/Settings/Pellarin.DIR"), before);

    // No file chosen, and a file that cannot be read.
    ui::Dialog owner(ui::DialogTemplate{0, u"", {0, 0, 240, 320}, {}});
    loop.open(owner);
    loop.answerFile(std::nullopt);
    EXPECT_TRUE(importStations(ctx, owner));
    EXPECT_EQ(messageTexts().back(), u"Import beendet!");
    loop.answerFile(sys::fromFsPath(root.path() / "fehlt.txt"));
    EXPECT_TRUE(importStations(ctx, owner));
    EXPECT_EQ(messageTexts().back(), u"Keine Stations-Informationen gefunden!\rDie Datei " +
                                         sys::fromFsPath(root.path() / "fehlt.txt") +
                                         u" kann nicht gelesen werden (Datei nicht gefunden).");
    EXPECT_EQ(root.read("SVData/Settings/Pellarin.DIR"), before);
}

// What is no regular file, or too large for a station list, is not read (no
// waiting on a FIFO, no reading a device without end); the message says why.
TEST_F(Import, FilesThatCannotBeReadNameTheReason) {
    writeDirectory({stationtest::station(u"0815", u"4713", u"Obersee")});
    const std::string before = root.read("SVData/Settings/Pellarin.DIR");
    const auto fifo = root.path() / "pipe.txt";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto big = root.write("gross.txt", "0815\t4711\tx\tA\tVarimet\r");
    std::filesystem::resize_file(big, kMaxImportBytes + 1);
    struct Case {
        std::filesystem::path file;
        std::u16string reason;
    };
    for (const Case& c : std::vector<Case>{
             {root.path() / "SVData", u"ist ein Verzeichnis, keine Datei"},
             {fifo, u"ist eine Pipe (FIFO), keine gew\u00f6hnliche Datei"},
             {"/dev/zero", u"ist ein Ger\u00e4t, keine gew\u00f6hnliche Datei"},
             {big, u"sie ist 4.194.305 Bytes gro\u00df, erlaubt sind h\u00f6chstens 4 MB"},
         }) {
        SCOPED_TRACE(c.file.string());
        ui::Dialog owner(ui::DialogTemplate{0, u"", {0, 0, 240, 320}, {}});
        loop.open(owner);
        loop.answerFile(sys::fromFsPath(c.file));
        EXPECT_TRUE(importStations(ctx, owner));
        EXPECT_NE(messageTexts().back().find(u"(" + c.reason + u")."), std::u16string::npos)
            << sys::toUtf8(messageTexts().back());
    }
    EXPECT_EQ(root.read("SVData/Settings/Pellarin.DIR"), before);
}

// A list saved by an editor of today is UTF-8; one from the PC program is in
// its code page. Both give the same name.
TEST_F(Import, Utf8AndTheCodePageReadAlike) {
    for (const std::string& name : {std::string("M\xC3\xBChlbach \xE2\x80\x93 Ost"), std::string("M\xFChlbach \x96 Ost")}) {
        std::filesystem::remove(ctx.paths.stationDirectory);
        EXPECT_TRUE(run("0815\t4711\tx\t" + name + "\tVarimet\n", {ui::Answer::Yes}));
        EXPECT_EQ(namesOnDisk(), std::vector<std::u16string>{u"M\u00fchlbach \u0096 Ost"}) << name;
    }
}

// ---- The collective file reminder ------------------------------------------------

namespace {

class Reminder : public StationDialogs {
protected:
    void SetUp() override {
        StationDialogs::SetUp();
        core::defaultSettings(ctx.settings);
        ctx.settings.logFileEnabled = 0;
        loop.open(owner);
    }
    std::filesystem::path dataFile(std::uintmax_t kb, std::uintmax_t extra = 0) {
        const auto p = ctx.paths.resolve(sys::readField(ctx.settings.dataFilePath));
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary | std::ios::trunc);
        std::filesystem::resize_file(p, kb * 1024 + extra);
        return p;
    }
    std::filesystem::path logFile() { return ctx.paths.resolve(sys::readField(ctx.settings.logFilePath)); }
    std::u16string shownData() {
        return sys::fromFsPath(root.path() / "My Documents/Solvadin/Solvadin.rdt");
    }
    void setTime(const std::filesystem::path& p, int secondsAgo) {
        std::filesystem::last_write_time(p, std::filesystem::file_time_type::clock::now() - std::chrono::seconds(secondsAgo));
    }

    ui::Dialog owner{ui::DialogTemplate{0, u"", {0, 0, 240, 320}, {}}};
};

}  // namespace

TEST_F(Reminder, OfferToDeleteOnlyAboveFiveThousandOneHundredTwentyKb) {
    const auto data = dataFile(5120, 1023);
    checkCollectiveFile(ctx, owner);
    EXPECT_TRUE(loop.messages().empty());

    dataFile(5121);
    loop.answer(ui::Answer::No);
    checkCollectiveFile(ctx, owner);
    ASSERT_EQ(loop.messages().size(), 1u);
    const ui::MessageBox& box = loop.messages()[0].box;
    // The real path, not the record's handheld form.
    EXPECT_EQ(box.text, u"Sie sollten das File: " + shownData() + u" ins Ambrel importieren und "
                        u"l\u00F6schen!\rEs ist bereits 5121 kByte gross!\r\rWollen Sie es jetzt l\u00F6schen?");
    EXPECT_EQ(box.caption, u"Frage");
    EXPECT_EQ(box.buttons, ui::Buttons::YesNo);
    EXPECT_EQ(box.defaultButton, 1);  // "Nein"
    EXPECT_TRUE(std::filesystem::exists(data));
    loop.answer(ui::Answer::Yes);
    checkCollectiveFile(ctx, owner);
    EXPECT_FALSE(std::filesystem::exists(data));
}

TEST_F(Reminder, MissingFileIsCreatedEmpty) {
    const auto p = ctx.paths.resolve(sys::readField(ctx.settings.dataFilePath));
    ASSERT_FALSE(std::filesystem::exists(p));
    checkCollectiveFile(ctx, owner);
    EXPECT_TRUE(std::filesystem::exists(p));
    EXPECT_TRUE(loop.messages().empty());
}

TEST_F(Reminder, ImportLogDecidesWhetherTheFileWasImported) {
    ctx.settings.logFileEnabled = 1;
    // Without a log: a note above 512 kB, nothing at 512.
    auto data = dataFile(512);
    checkCollectiveFile(ctx, owner);
    EXPECT_TRUE(loop.messages().empty());
    dataFile(513);
    checkCollectiveFile(ctx, owner);
    ASSERT_EQ(loop.messages().size(), 1u);
    EXPECT_EQ(loop.messages()[0].box.text,
              u"Sie sollten das File: " + shownData() + u" gelegentlich ins Ambrel importieren!");
    EXPECT_EQ(loop.messages()[0].box.caption, u"Anmerkung");

    // The log written after the data: imported. No keeps both, and a large file is
    // then offered once more as too large.
    data = dataFile(6000);
    testsupport::writeFile(logFile(), "Import\r\n");
    setTime(data, 3600);
    setTime(logFile(), 60);
    loop.answer(ui::Answer::No);
    loop.answer(ui::Answer::No);
    checkCollectiveFile(ctx, owner);
    ASSERT_EQ(loop.messages().size(), 3u);
    EXPECT_EQ(loop.messages()[1].box.text, u"Das File: \r" + shownData() + u"\rwurde offenbar ins "
                                           u"Ambrel importiert!\rEs ist 6000 kByte gross!\r\rWollen Sie es jetzt "
                                           u"l\u00F6schen?");
    EXPECT_EQ(loop.messages()[1].box.defaultButton, 1);  // "Nein": Enter deletes nothing
    EXPECT_EQ(loop.messages()[2].box.text.substr(0, 21), u"Sie sollten das File:");
    EXPECT_TRUE(std::filesystem::exists(data));
    EXPECT_TRUE(std::filesystem::exists(logFile()));
    // Yes deletes both, and the size counts as 0: no second question.
    loop.answer(ui::Answer::Yes);
    checkCollectiveFile(ctx, owner);
    EXPECT_EQ(loop.messages().size(), 4u);
    EXPECT_FALSE(std::filesystem::exists(data));
    EXPECT_FALSE(std::filesystem::exists(logFile()));

    // The data written after the log: not imported yet, no question.
    data = dataFile(6000);
    testsupport::writeFile(logFile(), "Import\r\n");
    setTime(logFile(), 3600);
    setTime(data, 60);
    loop.answer(ui::Answer::No);
    checkCollectiveFile(ctx, owner);
    ASSERT_EQ(loop.messages().size(), 5u);
    EXPECT_EQ(loop.messages()[4].box.text.substr(0, 21), u"Sie sollten das File:");
}

TEST_F(Reminder, FailedDeletionIsTold) {
    // The import log stands where a folder with a file in it is: it cannot be
    // deleted, not even by root. The data file still goes.
    ctx.settings.logFileEnabled = 1;
    const auto data = dataFile(10);
    std::filesystem::create_directories(logFile());
    testsupport::writeFile(logFile() / "inhalt.txt", "x");
    setTime(data, 3600);
    setTime(logFile(), 60);
    loop.answer(ui::Answer::Yes);
    checkCollectiveFile(ctx, owner);
    ASSERT_EQ(loop.messages().size(), 2u);
    EXPECT_EQ(loop.messages()[1].box.text.rfind(
                  u"Das File " + sys::fromFsPath(logFile()) + u" kann nicht gel\u00F6scht werden: ", 0),
              0u);
    EXPECT_TRUE(std::filesystem::exists(logFile()));
    EXPECT_FALSE(std::filesystem::exists(data));
}
