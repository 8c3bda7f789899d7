#pragma once
// Helpers for the parameter protocol tests: a model's block with its own
// shared values, and lines fed as the logger sends them.

#include <string>
#include <string_view>

#include "core/Charset.h"
#include "params/protocol/LineHost.h"
#include "params/protocol/LineInterpreter.h"
#include "params/protocol/ModelParams.h"
#include "platform/sys/LocalText.h"

namespace paramtest {

// One model's block and shared values, apart from the program's globals.
struct Block {
    explicit Block(params::Model m) : params(m, shared) {}
    params::SharedParams shared;
    params::ModelParams params;
    params::LoggerParams& b() { return params.block(); }
};

// Interprets a line given in logger bytes, as the link hands it over.
inline int feed(params::ModelParams& p, params::PlainLineHost& host, std::string_view bytes) {
    return params::interpretLine(p, core::loggerBytesToLocal(std::string(bytes)), host);
}

template <std::size_t N>
std::string text(const char16_t (&field)[N]) {
    return sys::toUtf8(sys::readField(field));
}

}  // namespace paramtest
