// The settings dialog (104) headless, on real files in a temporary root.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "app/SettingsDialog.h"
#include "core/Settings.h"
#include "platform/headless/Loop.h"
#include "platform/serial/PortName.h"
#include "platform/sys/LocalText.h"
#include "platform/sys/Paths.h"
#include "support/PtyPeer.h"
#include "support/TempRoot.h"

using app::SettingsDialog;
using sys::readField;
using testsupport::TempRoot;
namespace fs = std::filesystem;

namespace {

std::vector<std::string> comPorts() {
    std::vector<std::string> ports;
    for (int i = 1; i <= 8; ++i) ports.push_back("COM" + std::to_string(i) + ":");
    return ports;
}

std::vector<std::u16string> lines(const ui::Dialog& d, int id) {
    std::vector<std::u16string> out;
    for (int i = 0; i < d.itemCount(id); ++i) out.push_back(d.itemText(id, i));
    return out;
}

struct SettingsDialogTest : ::testing::Test {
    TempRoot root;
    core::AppPaths paths = root.paths();
    core::SettingsRecord settings{};
    headless::Loop loop;
    int portClosed = 0;
    std::vector<std::string> systemPorts = comPorts();

    void SetUp() override {
        ASSERT_TRUE(core::createFolders(paths));
        core::defaultSettings(settings);
        sys::writeField(settings.users[0].name, u"Erster");
    }

    std::unique_ptr<SettingsDialog> open() {
        auto dlg = std::make_unique<SettingsDialog>(settings, paths, [this] { return systemPorts; },
                                                    [this] { ++portClosed; });
        loop.open(*dlg);
        return dlg;
    }

    void writeExtModems(std::string_view text) { root.write("SVData/Settings/ExtModems.ini", text); }
};

// A folder with a short path, standing for /dev: the port field holds 31
// characters, as short as real device names are.
struct ShortDevRoot {
    fs::path path;
    ShortDevRoot() {
        char name[] = "/tmp/sdXXXXXX";
        path = ::mkdtemp(name);
    }
    ~ShortDevRoot() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

}  // namespace

TEST_F(SettingsDialogTest, OpensFromTheRecordWithThePortClosed) {
    auto dlg = open();
    EXPECT_EQ(portClosed, 1);
    EXPECT_EQ(dlg->caption(), u"Einstellungen");
    // No "ExtModems" key: exactly the eight COM ports; the record's port is chosen.
    std::vector<std::u16string> com;
    for (const auto& p : comPorts()) com.push_back(sys::fromUtf8(p));
    EXPECT_EQ(lines(*dlg, 1011), com);
    EXPECT_EQ(dlg->text(1011), u"COM1:");
    ASSERT_EQ(dlg->itemCount(1012), 9);
    EXPECT_EQ(dlg->itemText(1012, 0), u"Nur Momentan");
    EXPECT_EQ(dlg->text(1012), u"seit letzter Abfrage (Logger)");
    EXPECT_EQ(dlg->text(1017), u"&MU1");
    EXPECT_EQ(dlg->text(1020), u"60");
    EXPECT_TRUE(dlg->checked(1035));
    EXPECT_TRUE(dlg->checked(1036));
    EXPECT_FALSE(dlg->checked(1117));
    EXPECT_EQ(dlg->text(1021), u"My Documents\\Solvadin\\Solvadin.rdt");
    EXPECT_EQ(dlg->text(1022), u"My Documents\\Solvadin\\- Import Logbuch.TXT");
    // Every measurand that has a colour in the record, in code order.
    ASSERT_EQ(dlg->itemCount(1016), 30);
    EXPECT_EQ(dlg->itemText(1016, 0), u"Relativ");
    EXPECT_EQ(dlg->itemText(1016, 29), u"Windb\u00f6e");
    EXPECT_EQ(dlg->scroll(1028), (ui::ScrollInfo{0, 29, 5, 0}));
    EXPECT_EQ(dlg->topIndex(1016), 0);
}

TEST_F(SettingsDialogTest, ExternalDevicesOfTypeOneComeFirst) {
    writeExtModems(
        "[Handy]\nDeviceType=1\nFriendlyName=Handy-Modem\nPort=COM5:\n"
        "[Drucker]\nDeviceType=2\nFriendlyName=Drucker\nPort=COM6:\n"
        "[Ohne]\nFriendlyName=Ohne Typ\nPort=COM7:\n"
        "[GSM]\r\ndevicetype = 0x1\r\nFriendlyName=\"GSM M\xC3\xBCnchen\"\r\nPort=/dev/ttyUSB3\r\n");
    sys::writeField(settings.deviceName, u"GSM M\u00fcnchen");
    auto dlg = open();
    auto shown = lines(*dlg, 1011);
    ASSERT_EQ(shown.size(), 10u);
    EXPECT_EQ(shown[0], u"Handy-Modem");
    EXPECT_EQ(shown[1], u"GSM M\u00fcnchen");
    EXPECT_EQ(shown[2], u"COM1:");
    EXPECT_EQ(dlg->text(1011), u"GSM M\u00fcnchen");
    dlg->user().click(1);
    EXPECT_EQ(readField(settings.portName), u"/dev/ttyUSB3");

    auto again = open();
    again->user().choose(1011, u"Handy-Modem");
    again->user().click(1);
    EXPECT_EQ(readField(settings.deviceName), u"Handy-Modem");
    EXPECT_EQ(readField(settings.portName), u"COM5:");
}

TEST_F(SettingsDialogTest, SerialDevicesPresentFollowTheComPorts) {
    ShortDevRoot dev;
    fs::create_directories(dev.path / "serial/by-id");
    testsupport::writeFile(dev.path / "ttyUSB0", "");
    testsupport::writeFile(dev.path / "ttyACM0", "");
    const std::string byId = (dev.path / "serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0").string();
    fs::create_symlink("../../ttyUSB0", byId);
    fs::create_symlink("../../ttyUSB9", dev.path / "serial/by-id/usb-gone-long-name-of-a-device");  // dangling
    systemPorts = serial::listPorts(dev.path.string());

    auto dlg = open();
    auto shown = lines(*dlg, 1011);
    ASSERT_EQ(shown.size(), 11u);
    EXPECT_EQ(shown[7], u"COM8:");
    EXPECT_EQ(shown[8], u"usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0");  // the path is too long to show
    EXPECT_EQ(shown[9], sys::fromUtf8((dev.path / "ttyUSB0").string()));
    EXPECT_EQ(shown[10], sys::fromUtf8((dev.path / "ttyACM0").string()));

    // The by-id name is too long for the port field: the device it leads to is kept.
    dlg->user().choose(1011, 8);
    dlg->user().click(1);
    EXPECT_EQ(readField(settings.deviceName), u"usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0");
    EXPECT_EQ(readField(settings.portName), sys::fromUtf8((dev.path / "ttyUSB0").string()));
    auto again = open();
    EXPECT_EQ(again->selection(1011), 8);
}

TEST_F(SettingsDialogTest, UncheckingTheDataFileUnchecksTheLogFile) {
    auto dlg = open();
    dlg->user().click(1035);
    EXPECT_FALSE(dlg->checked(1035));
    EXPECT_FALSE(dlg->checked(1036));
    EXPECT_EQ(settings.logFileEnabled, 1u);  // only OK takes the boxes over
    dlg->user().click(1036);
    EXPECT_TRUE(dlg->checked(1036));
    EXPECT_FALSE(dlg->checked(1035));
    dlg->user().click(1035);
    EXPECT_TRUE(dlg->checked(1036));
    dlg->user().click(1035);
    dlg->user().click(1036);
    dlg->user().click(1);
    EXPECT_EQ(settings.dataFileEnabled, 0u);
    EXPECT_EQ(settings.logFileEnabled, 1u);
}

TEST_F(SettingsDialogTest, OkTakesTheControlsOver) {
    auto dlg = open();
    dlg->user().choose(1011, u"COM3:");
    dlg->user().choose(1012, 2);
    dlg->user().type(1017, u"&F&C1");
    dlg->user().type(1020, u"120");
    dlg->user().click(1117);
    dlg->user().type(1021, u"Daten\\alle.rdt");
    dlg->user().type(1022, u"/var/log/import.txt");
    dlg->user().click(1);
    // A path out of the root is refused: the dialog stays.
    EXPECT_FALSE(dlg->ended());
    ASSERT_EQ(loop.messages().size(), 1u);
    EXPECT_EQ(loop.messages()[0].box.text, u"Die Datei muss im Datenordner " + sys::fromFsPath(root.path()) + u" liegen!");
    dlg->user().type(1022, u"Daten\\..\\..\\import.txt");
    dlg->user().click(1);
    EXPECT_FALSE(dlg->ended());
    dlg->user().type(1022, u"Ambrel\\import.txt");
    dlg->user().click(1);
    EXPECT_TRUE(dlg->ended());
    EXPECT_EQ(readField(settings.deviceName), u"COM3:");
    EXPECT_EQ(readField(settings.portName), u"COM3:");
    EXPECT_EQ(settings.queryKind, 2u);
    EXPECT_EQ(readField(settings.modemInit), u"&F&C1");
    EXPECT_EQ(settings.dialWait, 120u);
    EXPECT_EQ(settings.startInQuery, 1u);
    EXPECT_EQ(readField(settings.dataFilePath), u"Daten\\alle.rdt");
    EXPECT_EQ(readField(settings.logFilePath), u"Ambrel\\import.txt");
    EXPECT_EQ(readField(settings.users[0].name), u"Erster");

    // No time to dial (field emptied, 0) is refused with a message: the dialog stays.
    for (const char16_t* wait : {u"", u"0", u"3601"}) {
        auto again = open();
        again->user().type(1020, wait);
        again->user().click(1);
        EXPECT_FALSE(again->ended());
        EXPECT_EQ(settings.dialWait, 120u);
    }
    EXPECT_EQ(loop.messages().back().box.text, u"Die Wartezeit beim W\u00e4hlen muss 1 bis 3600 Sekunden betragen!");
}

// The port box takes a typed device path (the simulator's pty, say), checked on
// OK: it must exist and be a terminal, and the message says which it is not.
TEST_F(SettingsDialogTest, ATypedDevicePathIsTakenWhenItIsATerminal) {
    const std::string regular = root.write("SVData/kein-geraet", "x").string();
    const std::pair<std::string, std::u16string> refused[] = {
        {"/nonexistent/ttyUSB9", u"Das Ger\u00e4t /nonexistent/ttyUSB9 ist nicht vorhanden."},
        {regular, sys::fromUtf8(regular) + u" ist keine serielle Schnittstelle."},
        {"/dev", u"/dev ist keine serielle Schnittstelle."},
        {"ttyUSB0", u"Bitte eine Schnittstelle aus der Liste w\u00e4hlen oder den Pfad eines Ger\u00e4ts eingeben, "
                    u"z. B. /dev/ttyUSB0!"},
    };
    for (const auto& [typed, why] : refused) {
        auto dlg = open();
        dlg->user().type(1011, sys::fromUtf8(typed));
        dlg->user().click(1);
        EXPECT_FALSE(dlg->ended()) << typed;
        EXPECT_EQ(loop.messages().back().box.text, why);
        EXPECT_EQ(dlg->focus(), 1011);
        EXPECT_EQ(readField(settings.portName), u"COM1:");
    }

    testsupport::PtyPeer pty;
    auto dlg = open();
    dlg->user().type(1011, sys::fromUtf8(pty.path()));
    dlg->user().click(1);
    EXPECT_TRUE(dlg->ended());
    EXPECT_EQ(readField(settings.deviceName), sys::fromUtf8(pty.path()));
    EXPECT_EQ(readField(settings.portName), sys::fromUtf8(pty.path()));

    // Opened again, the box shows it; a list line typed in is that line.
    dlg = open();
    EXPECT_EQ(dlg->text(1011), sys::fromUtf8(pty.path()));
    dlg->user().type(1011, u"COM2:");
    dlg->user().click(1);
    EXPECT_TRUE(dlg->ended());
    EXPECT_EQ(readField(settings.portName), u"COM2:");
}

TEST_F(SettingsDialogTest, CancelKeepsOnlyColoursAndChosenFiles) {
    auto dlg = open();
    dlg->user().type(1017, u"ATZ");
    dlg->user().click(1117);
    loop.answerColour(ui::rgb(1, 2, 3));
    dlg->user().choose(1016, 3);
    loop.answerFile(sys::fromFsPath(root.path() / "My Documents/Solvadin/neu.rdt"));
    dlg->user().click(1019);
    dlg->user().click(2);
    EXPECT_TRUE(dlg->ended());
    EXPECT_EQ(readField(settings.modemInit), u"&MU1");
    EXPECT_EQ(settings.startInQuery, 0u);
    EXPECT_EQ(settings.lineColours[3], ui::rgb(1, 2, 3));
    EXPECT_EQ(readField(settings.dataFilePath), u"My Documents\\Solvadin\\neu.rdt");
}

TEST_F(SettingsDialogTest, ChoosingAListLineOpensTheColourChooser) {
    auto dlg = open();
    loop.answerColour(ui::rgb(0x12, 0x34, 0x56));
    dlg->user().choose(1016, u"Temperatur");
    ASSERT_EQ(loop.colours().size(), 1u);
    EXPECT_EQ(loop.colours()[0].initial, 0x0000FFu);
    EXPECT_EQ(settings.lineColours[3], 0x563412u);
    auto swatches = headless::paint(*dlg).lines();
    ASSERT_EQ(swatches.size(), 5u);
    EXPECT_EQ(swatches[3].colour, 0x563412u);

    loop.answerColour(std::nullopt);
    dlg->user().choose(1016, 6);
    EXPECT_EQ(settings.lineColours[6], 0x00FF00u);

    // Arrow keys move through the list without a chooser; Enter opens it.
    dlg->user().moveTo(1016, 7);
    dlg->user().moveTo(1016, 8);
    EXPECT_EQ(loop.colours().size(), 2u);
    loop.answerColour(ui::rgb(1, 1, 1));
    dlg->user().activate(1016);
    ASSERT_EQ(loop.colours().size(), 3u);
    EXPECT_EQ(settings.lineColours[8], ui::rgb(1, 1, 1));
}

TEST_F(SettingsDialogTest, TheScrollBarMovesListAndSwatchesAndStopsAtTheEnd) {
    for (int i = 0; i < 30; ++i) settings.lineColours[i] = 0x010000u * static_cast<unsigned>(i);
    auto dlg = open();
    using S = ui::ScrollCode;
    struct Step {
        S code;
        int thumb;
        int top;
    } steps[] = {
        {S::LineDown, 0, 1}, {S::PageDown, 0, 6},  {S::Bottom, 0, 25}, {S::LineDown, 0, 25},
        {S::PageDown, 0, 25}, {S::Thumb, 40, 25},  {S::Thumb, 10, 10}, {S::PageUp, 0, 5},
        {S::LineUp, 0, 4},   {S::PageUp, 0, 0},    {S::LineUp, 0, 0},  {S::Thumb, 25, 25},
    };
    for (const Step& s : steps) {
        dlg->user().scroll(1028, s.code, s.thumb);
        EXPECT_EQ(dlg->topIndex(1016), s.top);
        EXPECT_EQ(dlg->scroll(1028).pos, s.top);
    }
    // Five swatches beside the list, for the lines shown from the top one.
    auto swatches = headless::paint(*dlg).lines();
    ASSERT_EQ(swatches.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(swatches[i].colour, 0x010000u * static_cast<unsigned>(25 + i));
        EXPECT_EQ(swatches[i].width, 6);
        EXPECT_EQ(swatches[i].points, (std::vector<ui::Point>{{30, 152 + 13 * i}, {80, 152 + 13 * i}}));
    }
    dlg->user().scroll(1028, S::Top);
    EXPECT_EQ(headless::paint(*dlg).lines()[0].colour, 0u);

    // The list moved by itself (wheel, keys): scroll bar and swatches follow.
    dlg->user().scroll(1016, S::Thumb, 12);
    EXPECT_EQ(dlg->scroll(1028).pos, 12);
    EXPECT_EQ(headless::paint(*dlg).lines()[0].colour, 0x010000u * 12);
    dlg->user().scroll(1016, S::Thumb, 29);
    EXPECT_EQ(dlg->topIndex(1016), 25);
    EXPECT_EQ(dlg->scroll(1028).pos, 25);
}

TEST_F(SettingsDialogTest, StandartRestoresTheDefaultsAtOnce) {
    writeExtModems("[GSM]\nDeviceType=1\nFriendlyName=GSM\nPort=COM4:\n");
    sys::writeField(settings.deviceName, u"GSM");
    sys::writeField(settings.portName, u"COM4:");
    sys::writeField(settings.modemInit, u"ATZ");
    settings.dialWait = 5;
    settings.queryKind = 0;
    settings.startInQuery = 1;
    settings.dataFileEnabled = 0;
    settings.lineColours[0] = 0xABCDEF;
    sys::writeField(settings.appPassword, u"bleibt");
    auto dlg = open();
    dlg->user().scroll(1028, ui::ScrollCode::Bottom);
    dlg->user().click(3);

    EXPECT_EQ(readField(settings.portName), u"COM1:");
    EXPECT_EQ(settings.startInQuery, 0u);
    EXPECT_EQ(settings.lineColours[0], 0u);
    EXPECT_EQ(readField(settings.appPassword), u"bleibt");
    EXPECT_EQ(dlg->text(1011), u"COM1:");
    EXPECT_EQ(dlg->text(1012), u"seit letzter Abfrage (Logger)");
    EXPECT_EQ(dlg->text(1017), u"&MU1");
    EXPECT_EQ(dlg->text(1020), u"60");
    EXPECT_TRUE(dlg->checked(1035));
    EXPECT_FALSE(dlg->checked(1117));
    EXPECT_EQ(dlg->selection(1016), 0);
    EXPECT_EQ(dlg->topIndex(1016), 0);
    EXPECT_EQ(dlg->scroll(1028).pos, 0);
    EXPECT_TRUE(loop.colours().empty());  // selecting the first line opens no chooser

    dlg->user().click(2);
    EXPECT_EQ(readField(settings.modemInit), u"&MU1");  // the reset stays
    EXPECT_EQ(readField(settings.deviceName), u"GSM");  // not a field with a default
}

TEST_F(SettingsDialogTest, TheDataFileButtonAsksWhereToSave) {
    auto dlg = open();
    dlg->user().type(1021, u"Daten\\getippt.rdt");
    loop.answerFile(sys::fromFsPath(root.path() / "My Documents/Solvadin/neu.rdt"));
    dlg->user().click(1019);
    ASSERT_EQ(loop.files().size(), 1u);
    const ui::FileRequest& r = loop.files()[0].request;
    EXPECT_TRUE(r.save);
    EXPECT_EQ(r.title, u"W\u00e4hle Solvadin File");
    ASSERT_EQ(r.filters.size(), 2u);
    EXPECT_EQ(r.filters[0].name, u"Ambrel Rohdaten");
    EXPECT_EQ(r.filters[0].pattern, u"*.rdt");
    EXPECT_EQ(r.filters[1].name, u"All (*.*)");
    EXPECT_EQ(r.filters[1].pattern, u"*.*");
    EXPECT_EQ(r.defaultExt, u"rdt");
    EXPECT_EQ(r.initialName, sys::fromFsPath(root.path() / "Daten/getippt.rdt"));
    // A file inside the root is kept relative to it, as the defaults are.
    EXPECT_EQ(readField(settings.dataFilePath), u"My Documents\\Solvadin\\neu.rdt");
    EXPECT_EQ(dlg->text(1021), u"My Documents\\Solvadin\\neu.rdt");

    // One outside the root is refused: nothing is ever written out of it.
    loop.answerFile(u"/media/stick/alle.rdt");
    dlg->user().click(1019);
    EXPECT_EQ(readField(settings.dataFilePath), u"My Documents\\Solvadin\\neu.rdt");
    ASSERT_EQ(loop.messages().size(), 1u);
    EXPECT_NE(loop.messages()[0].box.text.find(u"muss im Datenordner"), std::u16string::npos);

    // Cancelled: the typed name was taken over before the dialog opened.
    dlg->user().type(1021, u"x.rdt");
    loop.answerFile(std::nullopt);
    dlg->user().click(1019);
    EXPECT_EQ(readField(settings.dataFilePath), u"x.rdt");
    EXPECT_EQ(dlg->text(1021), u"x.rdt");
}

TEST_F(SettingsDialogTest, TheLogFileButtonAsksForAFileToOpen) {
    auto dlg = open();
    loop.answerFile(sys::fromFsPath(root.path() / "Ambrel/log.txt"));
    dlg->user().click(1088);
    ASSERT_EQ(loop.files().size(), 1u);
    const ui::FileRequest& r = loop.files()[0].request;
    EXPECT_FALSE(r.save);
    EXPECT_EQ(r.title, u"W\u00e4hle Ambrel LogFile");
    EXPECT_EQ(r.filters[0].name, u"Ambrel Log");
    EXPECT_EQ(r.filters[0].pattern, u"*.txt");
    EXPECT_EQ(r.defaultExt, u"txt");
    EXPECT_EQ(readField(settings.logFilePath), u"Ambrel\\log.txt");
    EXPECT_EQ(dlg->text(1022), u"Ambrel\\log.txt");
}

TEST_F(SettingsDialogTest, AFileNameTooLongForTheRecordIsRefused) {
    auto dlg = open();
    loop.answerFile(sys::fromFsPath(root.path()) + u"/" + std::u16string(260, u'x') + u".rdt");
    dlg->user().click(1019);
    ASSERT_EQ(loop.messages().size(), 1u);
    EXPECT_EQ(loop.messages()[0].box.text, u"Der Dateiname ist zu lang: h\u00f6chstens 255 Zeichen!");
    EXPECT_EQ(readField(settings.dataFilePath), u"My Documents\\Solvadin\\Solvadin.rdt");
}
