#include <gtest/gtest.h>

#include <future>
#include <thread>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include "support/PtyPeer.h"
#include "support/TempRoot.h"
#include "platform/serial/Port.h"
#include "platform/serial/PortName.h"
#include "platform/serial/TestPort.h"
#include "platform/serial/Trace.h"
#include "platform/sys/LocalText.h"

using namespace serial;
using namespace testsupport;

namespace {

std::string readAll(Port& port, std::size_t count) {
    std::string got;
    std::uint8_t buf[256];
    auto deadline = std::chrono::steady_clock::now() + 5s;
    while (got.size() < count && std::chrono::steady_clock::now() < deadline) {
        if (!(port.wait(100) & kEventRx)) continue;
        long n;
        while ((n = port.read(buf, sizeof buf)) > 0) got.append(reinterpret_cast<char*>(buf), n);
    }
    return got;
}

std::size_t writeText(Port& port, std::string_view text) {
    return port.write(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

}  // namespace

TEST(PortName, ComNamesAndPaths) {
    struct Case { const char* name; const char* path; } cases[] = {
        {"COM1:", "/dev/ttyS0"}, {"COM8:", "/dev/ttyS7"}, {"COM9:", ""}, {"COM0:", ""},
        {"COM1", ""},            {"com1:", ""},           {"", ""},       {"/dev/ttyUSB0", "/dev/ttyUSB0"},
        {"/dev/serial/by-id/usb-FTDI-if00", "/dev/serial/by-id/usb-FTDI-if00"},
    };
    for (auto& c : cases) EXPECT_EQ(devicePath(c.name), c.path) << c.name;
}

TEST(PortName, ListOffersComPortsThenFoundDevices) {
    TempRoot dev;
    for (auto name : {"serial/by-id/usb-FTDI_A1-if00", "ttyUSB1", "ttyUSB0", "ttyACM0", "ttyS0", "tty1"})
        dev.write(name, "x");
    auto ports = listPorts(dev.path().string());
    auto at = [&](const char* rel) { return (dev.path() / rel).string(); };
    std::vector<std::string> expected = {"COM1:", "COM2:", "COM3:", "COM4:", "COM5:", "COM6:", "COM7:", "COM8:",
                                         at("serial/by-id/usb-FTDI_A1-if00"), at("ttyUSB0"), at("ttyUSB1"),
                                         at("ttyACM0")};
    EXPECT_EQ(ports, expected);
    EXPECT_EQ(listPorts("/nonexistent-dev").size(), 8u);
}

TEST(Port, LineModesAsReadBackFromTheDevice) {
    PtyPeer peer;
    struct Case { std::uint32_t mode; unsigned baud; bool rtsCts; bool xonXoff; } cases[] = {
        {0, 38400, true, false}, {100, 1200, false, true}, {1, 9600, false, true}, {7, 9600, false, true}};
    Port port;
    for (auto& c : cases) {
        ASSERT_TRUE(port.open(peer.path(), c.mode)) << c.mode;
        auto s = port.lineSettings();
        ASSERT_TRUE(s);
        EXPECT_EQ(s->baud, c.baud) << c.mode;
        EXPECT_EQ(s->rtsCts, c.rtsCts) << c.mode;
        EXPECT_EQ(s->xonXoff, c.xonXoff) << c.mode;
        EXPECT_EQ(port.lineMode(), c.mode);
    }
}

TEST(Port, CarriesBytesBothWaysAndHasNoModemLinesOnAPty) {
    PtyPeer peer;
    Port port;
    ASSERT_TRUE(port.open(peer.path(), 0));
    EXPECT_FALSE(port.modemLines().has_value());
    std::string all;
    for (int b = 0; b < 256; ++b) all += char(b);
    EXPECT_EQ(writeText(port, all), all.size());
    EXPECT_EQ(peer.receive(all.size()), all);
    peer.send(all);
    EXPECT_EQ(readAll(port, all.size()), all);
    std::uint8_t b;
    EXPECT_EQ(port.read(&b, 1), 0);  // nothing there is not "gone"
    EXPECT_FALSE(port.gone());
}

TEST(Port, RestoresTheFormerSettingsOnClose) {
    PtyPeer peer;
    int fd = ::open(peer.path().c_str(), O_RDWR | O_NOCTTY);
    termios t{};
    ::tcgetattr(fd, &t);
    cfsetospeed(&t, B4800);
    cfsetispeed(&t, B4800);
    ::tcsetattr(fd, TCSANOW, &t);
    Port port;
    ASSERT_TRUE(port.open(peer.path(), 0));
    EXPECT_EQ(port.lineSettings()->baud, 38400u);
    EXPECT_TRUE(port.close());
    EXPECT_FALSE(port.close());
    ::tcgetattr(fd, &t);
    EXPECT_EQ(cfgetospeed(&t), speed_t(B4800));
    ::close(fd);
}

TEST(Port, RefusesADeviceAnotherProgramHolds) {
    PtyPeer peer;
    Port first, second;
    ASSERT_TRUE(first.open(peer.path(), 0));
    OpenResult r = second.open(peer.path(), 0);
    EXPECT_EQ(r.error, OpenError::Busy);
    EXPECT_EQ(sys::toUtf8(describe(r)), peer.path() + " wird von einem anderen Programm benutzt.");
    first.close();
    EXPECT_TRUE(second.open(peer.path(), 0));
}

TEST(Port, OpenFailuresSayWhatIsWrong) {
    Port port;
    struct Case { const char* name; OpenError error; const char* text; } cases[] = {
        {"COM9:", OpenError::BadName, "Unbekannte Schnittstelle: COM9:"},
        {"/dev/stavrix-none", OpenError::NoDevice, "Das Gerät /dev/stavrix-none ist nicht vorhanden."},
        {"/dev/null", OpenError::NotSerial, "/dev/null ist keine serielle Schnittstelle."},
    };
    for (auto& c : cases) {
        OpenResult r = port.open(c.name, 0);
        EXPECT_EQ(r.error, c.error) << c.name;
        EXPECT_EQ(sys::toUtf8(describe(r)), c.text);
        EXPECT_FALSE(port.isOpen());
    }
    // Permission cannot be provoked as the superuser: DeviceAccessTest covers its advice.
}

TEST(Port, WakeEndsABlockedWaitAtOnce) {
    PtyPeer peer;
    Port port;
    ASSERT_TRUE(port.open(peer.path(), 0));
    auto waiting = std::async(std::launch::async, [&] { return port.wait(); });
    EXPECT_EQ(waiting.wait_for(50ms), std::future_status::timeout);  // really blocked
    port.wake();
    ASSERT_EQ(waiting.wait_for(5s), std::future_status::ready);
    EXPECT_EQ(waiting.get(), unsigned(kEventWoken));
    EXPECT_EQ(port.wait(0), 0u);  // the wake was used up
}

TEST(Port, PulledLineIsGoneNotSilent) {
    PtyPeer peer;
    Port port;
    ASSERT_TRUE(port.open(peer.path(), 0));
    EXPECT_EQ(port.wait(0), 0u);
    peer.close();
    unsigned ev = port.wait(5000);
    EXPECT_TRUE(ev & kEventGone);
    std::uint8_t buf[16];
    EXPECT_EQ(port.read(buf, sizeof buf), -1);
    EXPECT_TRUE(port.gone());
    EXPECT_EQ(port.wait(0), 0u);  // a gone line is not reported over and over
    EXPECT_TRUE(port.close());
}

TEST(Port, WriteGivesUpWhenNothingIsTakenAway) {
    PtyPeer peer;  // never reads: the pty fills up like a line held by CTS
    Port port;
    ASSERT_TRUE(port.open(peer.path(), 0));
    port.setWriteTimeouts(20ms, 0ms);
    std::string big(4 << 20, 'x');
    auto start = std::chrono::steady_clock::now();
    std::size_t written = writeText(port, big);
    EXPECT_LT(written, big.size());
    EXPECT_GT(written, 0u);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
}

TEST(TestPort, ModemLinesWakeTheWaitAndControlLinesAreRecorded) {
    PtyPeer peer;
    TestPort port;
    ASSERT_TRUE(port.open(peer.path(), 0));
    EXPECT_EQ(port.controlLog(), (std::vector<std::string>{"DTR+", "RTS+"}));
    ASSERT_TRUE(port.modemLines().has_value());
    auto waiting = std::async(std::launch::async, [&] { return port.wait(5000); });
    port.setCts(true);
    EXPECT_EQ(waiting.get(), unsigned(kEventCts));
    port.setLines({.cts = true, .dsr = true, .dcd = true});
    EXPECT_EQ(port.wait(5000), unsigned(kEventDsr | kEventDcd));
    port.setDcd(false);
    EXPECT_EQ(port.wait(5000), unsigned(kEventDcd));
    EXPECT_EQ(port.modemLines(), (ModemLines{.cts = true, .dsr = true}));
    port.close();
    EXPECT_FALSE(port.dtr());
    EXPECT_EQ(port.controlLog().back(), "DTR-");
}

TEST(Trace, EntriesShowTimeDirectionHexAndText) {
    const std::uint8_t at[] = {'A', 'T', '\r'};
    EXPECT_EQ(formatTraceEntry("T", Direction::Sent, at, 3),
              "T TX  41 54 0D" + std::string(13 * 3, ' ') + "  AT.\n");
    std::string twenty = "0123456789abcdef\x04\x01xy";
    std::string e = formatTraceEntry("T", Direction::Received,
                                     reinterpret_cast<const std::uint8_t*>(twenty.data()), twenty.size());
    EXPECT_EQ(e.substr(0, 6), "T RX  ");
    EXPECT_NE(e.find("  0123456789abcdef\n     "), std::string::npos);
    EXPECT_NE(e.find(" 04 01 78 79"), std::string::npos);
    EXPECT_NE(e.find("..xy\n"), std::string::npos);
}

TEST(Trace, PortTrafficGoesToTheTraceFile) {
    TempRoot tmp;
    PtyPeer peer;
    ASSERT_TRUE(startTrace((tmp.path() / "trace.txt").string()));
    Port port;
    ASSERT_TRUE(port.open(peer.path(), 0));
    writeText(port, "Send\r");
    peer.send("ok\r");
    readAll(port, 3);
    stopTrace();
    std::string log = tmp.read("trace.txt");
    EXPECT_NE(log.find(" TX  53 65 6E 64 0D"), std::string::npos) << log;
    EXPECT_NE(log.find(" RX  6F 6B 0D"), std::string::npos) << log;
    EXPECT_FALSE(startTrace((tmp.path() / "no/such/folder/trace.txt").string()));
    EXPECT_FALSE(tracing());
}
