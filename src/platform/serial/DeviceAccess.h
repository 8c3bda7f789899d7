#pragma once
// Why a serial device refused the running user, and what would help: joining
// the device's group (with the exact command), logging in again after joining,
// or nothing a group can do (a device only its owner may use).

#include <string>
#include <sys/types.h>
#include <vector>

namespace serial {

enum class AccessHint {
    Unknown,     // the device's rights are not known, or they are not the reason
    JoinGroup,   // the device's group may use it; the user is not a member
    LogInAgain,  // the user is entered in that group, but this session began before
    OwnerOnly,   // no group may use the device, only its owner
};

// What the system says about the device and the user running the program.
struct AccessFacts {
    bool known = false;         // the device could be looked at
    mode_t mode = 0;            // its permission bits
    std::string owner;          // the name of its owner
    std::string group;          // the name of its group
    std::string user;           // the user running the program
    bool userIsOwner = false;
    bool groupActive = false;   // the program runs with the device's group
    bool userInGroup = false;   // the group database lists the user in it
};

struct AccessAdvice {
    AccessHint hint = AccessHint::Unknown;
    std::string user;
    std::string group;  // with JoinGroup and LogInAgain
    std::string owner;  // with OwnerOnly
};

// Looks at `path` and at the running user.
AccessFacts accessFacts(const std::string& path);

// What would let the user open the device.
AccessAdvice adviseAccess(const AccessFacts& facts);

// The advice as German text, one or more lines joined by CR LF, e.g. for
// JoinGroup "... sudo usermod -aG dialout anna\r\nund danach neu anmelden."
std::string describeAdvice(const AccessAdvice& advice);

}  // namespace serial
