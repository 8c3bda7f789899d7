#include "app/SettingsDialog.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "core/Settings.h"
#include "datahandling/MeasurandTable.h"
#include "platform/serial/Port.h"
#include "platform/serial/PortName.h"
#include "platform/sys/DeviceRegistry.h"
#include "platform/sys/LocalText.h"
#include "platform/sys/Paths.h"
#include "platform/ui/Painter.h"
#include "platform/ui/Preview.h"
#include "resources/Resources.h"

namespace app {
namespace {

constexpr int kOk = 1, kCancel = 2, kDefaults = 3;
constexpr int kPort = 1011, kQueryKind = 1012, kModemInit = 1017, kDialWait = 1020;
constexpr int kDataFileCheck = 1035, kDataFileButton = 1019, kDataFileEdit = 1021;
constexpr int kLogFileCheck = 1036, kLogFileButton = 1088, kLogFileEdit = 1022;
constexpr int kStartInQuery = 1117, kColourList = 1016, kColourScroll = 1028;

constexpr int kSwatchLeft = 30, kSwatchRight = 80, kSwatchTop = 152, kSwatchStep = 13, kSwatchWidth = 6;
constexpr int kMaxTop = SettingsDialog::kColourEntries - SettingsDialog::kVisibleLines;
constexpr std::size_t kPathChars = 255;  // SettingsRecord::dataFilePath, logFilePath

std::uint32_t unsignedNumber(std::u16string_view text) {
    std::string digits;
    for (char16_t c : text) {
        if (c < u'0' || c > u'9') break;
        digits += static_cast<char>(c);
    }
    std::uint32_t n = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    if (ec == std::errc::result_out_of_range) return std::numeric_limits<std::uint32_t>::max();
    return n;
}

sys::LocalText decimal(std::uint32_t n) { return sys::fromBytes(std::to_string(n)); }

// A file inside the root is kept relative to it, with backslashes, as the
// defaults are; anything else keeps its full path.
sys::LocalText storedForm(const std::filesystem::path& root, const std::filesystem::path& file) {
    std::filesystem::path rel = file.lexically_normal().lexically_relative(root.lexically_normal());
    if (rel.empty() || *rel.begin() == "..") return sys::fromFsPath(file);
    sys::LocalText out = sys::fromFsPath(rel);
    std::replace(out.begin(), out.end(), u'/', u'\\');
    return out;
}

}  // namespace

SettingsDialog::SettingsDialog(core::SettingsRecord& settings, const core::AppPaths& paths, PortSource systemPorts,
                               std::function<void()> closePort)
    : Dialog(104),
      settings_(settings),
      paths_(paths),
      systemPorts_(systemPorts ? std::move(systemPorts) : [] { return serial::listPorts(); }),
      closePort_(std::move(closePort)) {
    custom_.fill(ui::rgb(255, 255, 255));
}

void SettingsDialog::onInit() {
    // A port chosen here takes effect when the next query opens it.
    if (closePort_) closePort_();
    ports_ = buildPortList(sys::readExtModems(paths_.settingsFolder / "ExtModems.ini"), systemPorts_());
    for (std::size_t i = 0; i < ports_.size(); ++i) addItem(kPort, ports_[i].text, i);
    for (auto kind : core::kQueryKindTexts) addItem(kQueryKind, kind);
    for (int code = 0; code < kColourEntries; ++code) addItem(kColourList, datahandling::measurandName(code));
    setLimit(kModemInit, 31);
    setLimit(kDataFileEdit, static_cast<int>(kPathChars));
    setLimit(kLogFileEdit, static_cast<int>(kPathChars));
    fillFromRecord();
    // The line of the chosen device; a record without one (or whose device is
    // gone) shows its port's line.
    int line = findItem(kPort, sys::readField(settings_.deviceName));
    if (line < 0 || sys::readField(settings_.deviceName).empty()) line = findItem(kPort, sys::readField(settings_.portName));
    select(kPort, line);
    // A device typed in earlier and not in the list now: shown as it was typed.
    if (line < 0) setText(kPort, sys::readField(settings_.deviceName));
}

void SettingsDialog::fillFromRecord() {
    setCheck(kDataFileCheck, settings_.dataFileEnabled != 0);
    setCheck(kLogFileCheck, settings_.logFileEnabled != 0);
    setText(kDataFileEdit, sys::readField(settings_.dataFilePath));
    setText(kLogFileEdit, sys::readField(settings_.logFilePath));
    setText(kModemInit, sys::readField(settings_.modemInit));
    setText(kDialWait, decimal(settings_.dialWait));
    select(kQueryKind, static_cast<int>(settings_.queryKind));
    setScrollRange(kColourScroll, 0, kColourEntries - 1, kVisibleLines);
    scrollColoursTo(0);
    setCheck(kStartInQuery, settings_.startInQuery == 1);
}

void SettingsDialog::scrollColoursTo(int top) {
    top = std::clamp(top, 0, kMaxTop);
    setTopIndex(kColourList, top);
    setScrollPos(kColourScroll, top);
    invalidate();
}

void SettingsDialog::onScroll(int id, ui::ScrollCode code, int pos) {
    if (id == kColourList) {  // the list moved by itself (wheel, keys)
        scrollColoursTo(pos);
        return;
    }
    if (id != kColourScroll) return;
    int top = topIndex(kColourList);
    switch (code) {
        case ui::ScrollCode::LineUp: --top; break;
        case ui::ScrollCode::LineDown: ++top; break;
        case ui::ScrollCode::PageUp: top -= kVisibleLines; break;
        case ui::ScrollCode::PageDown: top += kVisibleLines; break;
        case ui::ScrollCode::Top: top = 0; break;
        case ui::ScrollCode::Bottom: top = kMaxTop; break;
        case ui::ScrollCode::Thumb: top = pos; break;
    }
    scrollColoursTo(top);
}

void SettingsDialog::onPaint(ui::Painter& painter) {
    const int top = topIndex(kColourList);
    for (int i = 0; i < kVisibleLines && top + i < kColourEntries; ++i) {
        const int y = kSwatchTop + i * kSwatchStep;
        painter.setPen(settings_.lineColours[top + i], kSwatchWidth);
        painter.line({kSwatchLeft, y}, {kSwatchRight, y});
    }
}

void SettingsDialog::chooseColour() {
    int entry = selection(kColourList);
    if (entry < 0 || entry >= kColourEntries) return;
    if (auto colour = ui::Dialog::chooseColour(settings_.lineColours[entry], custom_))
        settings_.lineColours[entry] = *colour;
    invalidate();
}

bool SettingsDialog::storedName(const std::u16string& chosen, std::u16string& stored) {
    stored = storedForm(paths_.programFolder, sys::toFsPath(chosen));
    // Stored paths stay below the root: one copied or moved whole keeps them.
    if (!sys::storedPathInside(stored)) {
        message(u"Die Datei muss im Datenordner " + sys::fromFsPath(paths_.programFolder) + u" liegen!",
                u"Einstellungen");
        return false;
    }
    if (stored.size() <= kPathChars) return true;
    message(u"Der Dateiname ist zu lang: h\u00f6chstens 255 Zeichen!", u"Einstellungen");
    return false;
}

void SettingsDialog::chooseDataFile() {
    sys::writeField(settings_.dataFilePath, text(kDataFileEdit));
    ui::FileRequest request;
    request.save = true;
    request.title = u"W\u00e4hle Solvadin File";
    request.filters = {{u"Ambrel Rohdaten", u"*.rdt"}, {u"All (*.*)", u"*.*"}};
    request.defaultExt = res::string(40033);
    request.initialName = sys::fromFsPath(paths_.resolve(sys::readField(settings_.dataFilePath)));
    request.maxLength = 4096;  // what the field holds is checked on the stored form
    std::u16string stored;
    if (auto chosen = saveFile(request); chosen && storedName(*chosen, stored)) {
        sys::writeField(settings_.dataFilePath, stored);
        setText(kDataFileEdit, stored);
    }
}

void SettingsDialog::chooseLogFile() {
    sys::writeField(settings_.logFilePath, text(kLogFileEdit));
    ui::FileRequest request;
    request.title = u"W\u00e4hle Ambrel LogFile";
    request.filters = {{u"Ambrel Log", u"*.txt"}, {u"All (*.*)", u"*.*"}};
    request.defaultExt = res::string(40034);
    request.initialName = sys::fromFsPath(paths_.resolve(sys::readField(settings_.logFilePath)));
    request.maxLength = 4096;
    std::u16string stored;
    if (auto chosen = openFile(request); chosen && storedName(*chosen, stored)) {
        sys::writeField(settings_.logFilePath, stored);
        setText(kLogFileEdit, stored);
    }
}

// A typed path that leads out of the root ("/...", "..") is refused as a chosen one is.
bool SettingsDialog::pathInside(int edit) {
    if (sys::storedPathInside(text(edit))) return true;
    message(u"Die Datei muss im Datenordner " + sys::fromFsPath(paths_.programFolder) + u" liegen!", u"Einstellungen");
    setFocus(edit);
    return false;
}

// With no time to dial, every modem call would be given up at once.
bool SettingsDialog::dialWaitValid() {
    const std::uint32_t wait = unsignedNumber(text(kDialWait));
    if (wait >= core::kDialWaitMin && wait <= core::kDialWaitMax) return true;
    message(u"Die Wartezeit beim W\u00e4hlen muss 1 bis 3600 Sekunden betragen!", u"Einstellungen");
    setFocus(kDialWait);
    return false;
}

// The port of OK: a line of the list (chosen, or its text typed), or the path
// of a device typed into the box, which must exist and be a terminal. Nothing,
// after a message that says why, when the text is none of these.
std::optional<PortLine> SettingsDialog::chosenPort() {
    const sys::LocalText typed = text(kPort);
    int line = selection(kPort);
    if (line < 0 || itemText(kPort, line) != typed) line = findItem(kPort, typed);
    if (line >= 0) return ports_[*itemAs<std::size_t>(kPort, line)];
    std::u16string problem;
    std::optional<PortLine> device;
    if (typed.empty() || typed.front() != u'/') {
        problem = u"Bitte eine Schnittstelle aus der Liste w\u00e4hlen oder den Pfad eines Ger\u00e4ts eingeben, "
                  u"z. B. /dev/ttyUSB0!";
    } else if (serial::OpenResult r = serial::checkDevice(sys::toUtf8(typed));
               // One that exists but is taken or barred now is kept: the query will say so.
               r.error != serial::OpenError::None && r.error != serial::OpenError::Permission &&
               r.error != serial::OpenError::Busy) {
        problem = serial::describe(r);
    } else if (device = typedPortLine(typed); !device) {
        problem = u"Der Pfad des Ger\u00e4ts ist zu lang: h\u00f6chstens 31 Zeichen!";
    }
    if (problem.empty()) return device;
    message(problem, u"Einstellungen");
    setFocus(kPort);
    return std::nullopt;
}

void SettingsDialog::takeOver(const PortLine& port) {
    sys::writeField(settings_.deviceName, port.text);
    sys::writeField(settings_.portName, port.port);
    sys::writeField(settings_.modemInit, text(kModemInit));
    settings_.dialWait = unsignedNumber(text(kDialWait));
    if (int kind = selection(kQueryKind); kind >= 0) settings_.queryKind = static_cast<std::uint32_t>(kind);
    settings_.dataFileEnabled = checked(kDataFileCheck) ? 1 : 0;
    settings_.logFileEnabled = checked(kLogFileCheck) ? 1 : 0;
    settings_.startInQuery = checked(kStartInQuery) ? 1 : 0;
    sys::writeField(settings_.dataFilePath, text(kDataFileEdit));
    sys::writeField(settings_.logFilePath, text(kLogFileEdit));
}

void SettingsDialog::onCommand(int id, ui::Notify notify) {
    if (id == kColourList) {
        if (notify == ui::Notify::Activated) chooseColour();  // a tap or Enter, not an arrow key
        return;
    }
    if (notify != ui::Notify::Clicked) return;
    switch (id) {
        case kDataFileButton: chooseDataFile(); break;
        case kLogFileButton: chooseLogFile(); break;
        case kDataFileCheck: setCheck(kLogFileCheck, checked(kDataFileCheck)); break;
        case kOk: {
            if (!dialWaitValid() || !pathInside(kDataFileEdit) || !pathInside(kLogFileEdit)) break;
            const std::optional<PortLine> port = chosenPort();
            if (!port) break;
            takeOver(*port);
            end(kOk);
            break;
        }
        case kCancel: end(kCancel); break;
        case kDefaults:
            core::defaultSettings(settings_);
            settings_.startInQuery = 0;
            fillFromRecord();
            select(kPort, findItem(kPort, sys::readField(settings_.portName)));
            select(kColourList, 0);
            break;
        default: break;
    }
}

}  // namespace app

namespace {
const ui::Preview kPreview{104, [] {
    static core::SettingsRecord s = [] {
        core::SettingsRecord r{};
        core::defaultSettings(r);
        sys::writeField(r.deviceName, u"COM1:");
        return r;
    }();
    static const core::AppPaths paths = core::buildPaths("/nonexistent/stavrix-preview");
    return std::make_unique<app::SettingsDialog>(s, paths, [] {
        return std::vector<std::string>{"COM1:", "COM2:", "COM3:", "COM4:", "COM5:", "COM6:", "COM7:", "COM8:",
                                        "/dev/ttyUSB0"};
    });
}};
}  // namespace
