// What the permission message advises: the group only where joining it would
// let the user in, and then the exact command.

#include <gtest/gtest.h>

#include <csignal>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/serial/DeviceAccess.h"
#include "platform/serial/Port.h"
#include "platform/sys/LocalText.h"
#include "support/PtyPeer.h"
#include "support/TempRoot.h"

using namespace serial;

namespace {

// The facts as another user than the tests' (who may be the superuser) sees them.
AccessFacts asAnna(AccessFacts f) {
    f.user = "anna";
    f.userIsOwner = false;
    f.groupActive = false;
    f.userInGroup = false;
    return f;
}

}  // namespace

TEST(DeviceAccess, NamesTheGroupOnlyWhereMembershipHelps) {
    AccessFacts dialout{true, 0660, "root", "dialout", "anna", false, false, false};
    struct Case {
        const char* what;
        AccessFacts facts;
        AccessHint hint;
        const char* group;
    } cases[] = {
        {"group may use it, user not in it", dialout, AccessHint::JoinGroup, "dialout"},
        {"entered but not yet in this session", [&] { auto f = dialout; f.userInGroup = true; return f; }(),
         AccessHint::LogInAgain, "dialout"},
        {"already a member: the group is not the reason", [&] { auto f = dialout; f.groupActive = true; return f; }(),
         AccessHint::Unknown, ""},
        {"group may only read", [&] { auto f = dialout; f.mode = 0640; return f; }(), AccessHint::OwnerOnly, ""},
        {"root's pty, 0600", AccessFacts{true, 0600, "root", "root", "anna", false, false, false},
         AccessHint::OwnerOnly, ""},
        {"the user's own device", [&] { auto f = dialout; f.userIsOwner = true; return f; }(), AccessHint::Unknown, ""},
        {"device not found", AccessFacts{}, AccessHint::Unknown, ""},
    };
    for (const auto& c : cases) {
        const AccessAdvice a = adviseAccess(c.facts);
        EXPECT_EQ(a.hint, c.hint) << c.what;
        EXPECT_EQ(a.group, c.group) << c.what;
        if (c.hint != AccessHint::JoinGroup && c.hint != AccessHint::LogInAgain) {
            EXPECT_EQ(describeAdvice(a).find("Gruppe"), std::string::npos) << c.what << ": " << describeAdvice(a);
        }
    }
}

TEST(DeviceAccess, TheMessageGivesTheCommandWithTheRealNames) {
    OpenResult denied{OpenError::Permission, EACCES, "/dev/ttyUSB0",
                      adviseAccess({true, 0660, "root", "uucp", "anna", false, false, false})};
    EXPECT_EQ(sys::toUtf8(describe(denied)),
              "Keine Berechtigung für /dev/ttyUSB0.\r\n"
              "Der Benutzer anna gehört nicht zur Gruppe \"uucp\", die das Gerät benutzen darf. Abhilfe:\r\n"
              "sudo usermod -aG uucp anna\r\n"
              "und danach ab- und wieder anmelden.");
    denied.access = adviseAccess({true, 0600, "root", "root", "anna", false, false, false});
    EXPECT_EQ(sys::toUtf8(describe(denied)),
              "Keine Berechtigung für /dev/ttyUSB0.\r\nNur der Besitzer des Geräts (root) darf es benutzen.");
}

// The facts come from the device itself: a pseudo-terminal set to 0600 (as
// a root-owned one is) advises no group; a 0660 device of a group does.
TEST(DeviceAccess, ReadsTheRightsOfARealDevice) {
    testsupport::PtyPeer peer;
    ASSERT_EQ(::chmod(peer.path().c_str(), 0600), 0);
    AccessFacts f = accessFacts(peer.path());
    ASSERT_TRUE(f.known);
    EXPECT_EQ(f.mode, mode_t(0600));
    EXPECT_TRUE(f.userIsOwner);  // the tests opened it
    EXPECT_FALSE(f.user.empty());
    EXPECT_EQ(adviseAccess(asAnna(f)).hint, AccessHint::OwnerOnly);
    EXPECT_EQ(adviseAccess(asAnna(f)).owner, f.owner);

    const group* dialout = ::getgrnam("dialout");
    if (!dialout) GTEST_SKIP() << "no group dialout on this machine";
    testsupport::TempRoot root;
    const auto device = root.write("ttyFake", "");
    if (::chown(device.c_str(), static_cast<uid_t>(-1), dialout->gr_gid) != 0)
        GTEST_SKIP() << "cannot give the file to the group dialout";
    ASSERT_EQ(::chmod(device.c_str(), 0660), 0);
    f = accessFacts(device.string());
    EXPECT_EQ(f.group, "dialout");
    const AccessAdvice a = adviseAccess(asAnna(f));
    EXPECT_EQ(a.hint, AccessHint::JoinGroup);
    EXPECT_NE(describeAdvice(a).find("sudo usermod -aG dialout anna"), std::string::npos);
}

// The whole way, as a user without the group: a child process becomes "nobody"
// and opens a pty that the group dialout may use, and one of root's with 0600
// (which no group would open).
TEST(DeviceAccess, APortRefusedForWantOfTheGroupSaysWhatToRun) {
    if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can become another user";
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a forked child is no place for the thread sanitizer";
#endif
    const group* dialout = ::getgrnam("dialout");
    const passwd* nobody = ::getpwnam("nobody");
    if (!dialout || !nobody) GTEST_SKIP() << "no group dialout or user nobody on this machine";
    const gid_t dialoutGid = dialout->gr_gid;
    const uid_t nobodyUid = nobody->pw_uid;
    const gid_t nobodyGid = nobody->pw_gid;
    testsupport::PtyPeer peer, rootsOwn;
    ASSERT_EQ(::chown(peer.path().c_str(), 0, dialoutGid), 0);
    ASSERT_EQ(::chmod(peer.path().c_str(), 0660), 0);
    ASSERT_EQ(::chown(rootsOwn.path().c_str(), 0, 0), 0);
    ASSERT_EQ(::chmod(rootsOwn.path().c_str(), 0600), 0);
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::alarm(10);
        ::close(pipeFds[0]);
        if (::setgroups(0, nullptr) != 0 || ::setgid(nobodyGid) != 0 || ::setuid(nobodyUid) != 0) ::_exit(3);
        Port port;
        const std::string text = sys::toUtf8(describe(port.open(peer.path(), 0))) + '\n' +
                                 sys::toUtf8(describe(port.open(rootsOwn.path(), 0)));
        const bool written = ::write(pipeFds[1], text.data(), text.size()) == static_cast<ssize_t>(text.size());
        ::_exit(written ? 0 : 4);
    }
    ::close(pipeFds[1]);
    std::string text;
    char buffer[512];
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
    ::close(pipeFds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(text, "Keine Berechtigung für " + peer.path() +
                        ".\r\nDer Benutzer nobody gehört nicht zur Gruppe \"dialout\", die das Gerät benutzen "
                        "darf. Abhilfe:\r\nsudo usermod -aG dialout nobody\r\nund danach ab- und wieder anmelden.\n"
                        "Keine Berechtigung für " + rootsOwn.path() +
                        ".\r\nNur der Besitzer des Geräts (root) darf es benutzen.");
}
