#pragma once
// Test names for tests run once per logger model ("RM7", "GW5x", ...).

#include <algorithm>
#include <string>

#include "params/protocol/ParamModel.h"

namespace testsupport {

struct ModelTestName {
    template <class Info>
    std::string operator()(const Info& info) const {
        std::string name(params::modelTable(info.param).name);
        name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
        return name;
    }
};

}  // namespace testsupport
