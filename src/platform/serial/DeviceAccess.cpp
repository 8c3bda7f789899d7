#include "platform/serial/DeviceAccess.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace serial {
namespace {

// getpwuid_r / getgrgid_r with a buffer that grows until the entry fits.
template <typename Entry, typename Id, typename Lookup>
bool lookUp(Lookup lookup, Id id, Entry& entry, std::vector<char>& buffer) {
    buffer.resize(1024);
    for (;;) {
        Entry* found = nullptr;
        const int err = lookup(id, &entry, buffer.data(), buffer.size(), &found);
        if (err == ERANGE && buffer.size() < (1u << 20)) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        return err == 0 && found;
    }
}

std::string userName(uid_t uid, gid_t* primaryGroup) {
    passwd pw{};
    std::vector<char> buffer;
    if (lookUp(getpwuid_r, uid, pw, buffer)) {
        if (primaryGroup) *primaryGroup = pw.pw_gid;
        return pw.pw_name;
    }
    if (const char* env = std::getenv("USER"); env && *env) return env;
    return std::to_string(uid);
}

bool processHasGroup(gid_t gid) {
    if (getegid() == gid) return true;
    const int count = getgroups(0, nullptr);
    if (count <= 0) return false;
    std::vector<gid_t> groups(static_cast<std::size_t>(count));
    const int got = getgroups(count, groups.data());
    return got > 0 && std::find(groups.begin(), groups.begin() + got, gid) != groups.begin() + got;
}

}  // namespace

AccessFacts accessFacts(const std::string& path) {
    AccessFacts f;
    const uid_t uid = geteuid();
    gid_t primary = static_cast<gid_t>(-1);
    f.user = userName(uid, &primary);
    struct stat st{};
    if (::stat(path.c_str(), &st) != 0) return f;
    f.known = true;
    f.mode = st.st_mode & 07777;
    f.userIsOwner = st.st_uid == uid;
    f.owner = userName(st.st_uid, nullptr);
    f.groupActive = processHasGroup(st.st_gid);
    f.userInGroup = primary == st.st_gid;
    group gr{};
    std::vector<char> buffer;
    if (lookUp(getgrgid_r, st.st_gid, gr, buffer)) {
        f.group = gr.gr_name;
        for (char** m = gr.gr_mem; m && *m; ++m)
            if (f.user == *m) f.userInGroup = true;
    } else {
        f.group = std::to_string(st.st_gid);
    }
    return f;
}

AccessAdvice adviseAccess(const AccessFacts& f) {
    AccessAdvice a;
    a.user = f.user;
    if (!f.known || f.userIsOwner) return a;
    const bool groupMayUse = (f.mode & (S_IRGRP | S_IWGRP)) == (S_IRGRP | S_IWGRP);
    if (!groupMayUse) {
        a.hint = AccessHint::OwnerOnly;
        a.owner = f.owner;
        return a;
    }
    if (f.groupActive) return a;  // a member already: the group is not what stops it
    a.hint = f.userInGroup ? AccessHint::LogInAgain : AccessHint::JoinGroup;
    a.group = f.group;
    return a;
}

std::string describeAdvice(const AccessAdvice& a) {
    switch (a.hint) {
    case AccessHint::JoinGroup:
        return "Der Benutzer " + a.user + " gehört nicht zur Gruppe \"" + a.group +
               "\", die das Gerät benutzen darf. Abhilfe:\r\n"
               "sudo usermod -aG " + a.group + " " + a.user + "\r\n"
               "und danach ab- und wieder anmelden.";
    case AccessHint::LogInAgain:
        return "Der Benutzer " + a.user + " ist in die Gruppe \"" + a.group +
               "\" eingetragen; das gilt erst nach einer neuen Anmeldung.\r\n"
               "Bitte ab- und wieder anmelden.";
    case AccessHint::OwnerOnly:
        return "Nur der Besitzer des Geräts (" + a.owner + ") darf es benutzen.";
    case AccessHint::Unknown: break;
    }
    return "Die Zugriffsrechte des Geräts lassen den Benutzer " + a.user + " nicht zu.";
}

}  // namespace serial
