#include "sim/Modem.h"

#include <cctype>

namespace sim {
namespace {

std::string result(const char* text) { return std::string("\r\n") + text + "\r\n"; }

// The commands after "AT" this modem knows: each a letter (or "&" and a letter)
// with an optional number, or "S<n>=<v>"; "D" dials with the rest of the line.
bool known(std::string_view cmds) {
    std::size_t i = 0;
    while (i < cmds.size()) {
        char c = static_cast<char>(std::toupper(static_cast<unsigned char>(cmds[i])));
        if (c == ' ') { ++i; continue; }
        if (c == '&') {
            if (i + 1 >= cmds.size()) return false;
            char a = static_cast<char>(std::toupper(static_cast<unsigned char>(cmds[i + 1])));
            if (a != 'F' && a != 'W' && a != 'C' && a != 'D' && a != 'K') return false;
            i += 2;
        } else if (c == 'S') {
            ++i;
            while (i < cmds.size() && (std::isdigit(static_cast<unsigned char>(cmds[i])) || cmds[i] == '=')) ++i;
            continue;
        } else if (std::string_view("ZEVQHXLMI").find(c) != std::string_view::npos) {
            ++i;
        } else {
            return false;
        }
        while (i < cmds.size() && std::isdigit(static_cast<unsigned char>(cmds[i]))) ++i;
    }
    return true;
}

}  // namespace

Modem::Output Modem::receive(std::string_view bytes, Clock::time_point now) {
    Output out;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (state_ == State::Online) {
            out.toLogger.append(bytes.substr(i));
            break;
        }
        if (state_ == State::Dialling) continue;  // a real modem would give up; ours just dials
        const char c = bytes[i];
        if (echo_) out.toProgram += c;
        if (c == '\n') continue;
        if (c != '\r') {
            if (line_.size() < 256) line_ += c;
            continue;
        }
        std::string line = std::move(line_);
        line_.clear();
        out.toProgram += command(line, now);
    }
    return out;
}

std::string Modem::command(const std::string& line, Clock::time_point now) {
    if (line.empty()) return {};
    if (line.size() < 2 || std::toupper(static_cast<unsigned char>(line[0])) != 'A' ||
        std::toupper(static_cast<unsigned char>(line[1])) != 'T')
        return result("ERROR");
    std::string_view cmds(line);
    cmds.remove_prefix(2);
    const std::size_t dial = cmds.find_first_of("dD");
    if (dial != std::string_view::npos && known(cmds.substr(0, dial))) {
        dialled_.clear();
        for (char c : cmds.substr(dial + 1))
            if (c != ' ') dialled_ += c;
        if (!dialled_.empty() && (dialled_[0] == 'T' || dialled_[0] == 't' || dialled_[0] == 'P' || dialled_[0] == 'p'))
            dialled_.erase(0, 1);
        if (dialler_) result_ = dialler_(dialled_);
        if (result_ == DialResult::NoDialtone) return result("NO DIALTONE");
        state_ = State::Dialling;
        dialDone_ = now + connectDelay_;
        return {};
    }
    if (!known(cmds)) return result("ERROR");
    for (std::size_t i = 0; i + 1 < cmds.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(cmds[i])) == 'E' && std::isdigit(static_cast<unsigned char>(cmds[i + 1])))
            echo_ = cmds[i + 1] != '0';
    return result("OK");
}

std::string Modem::poll(Clock::time_point now) {
    if (state_ != State::Dialling || now < dialDone_) return {};
    switch (result_) {
        case DialResult::Connect: state_ = State::Online; return result("CONNECT 9600");
        case DialResult::Busy: state_ = State::Command; return result("BUSY");
        case DialResult::NoCarrier: state_ = State::Command; return result("NO CARRIER");
        case DialResult::NoDialtone: state_ = State::Command; return result("NO DIALTONE");
    }
    return {};
}

std::optional<Modem::Clock::time_point> Modem::nextDue() const {
    if (state_ == State::Dialling) return dialDone_;
    return std::nullopt;
}

std::string Modem::dropCarrier() {
    if (state_ == State::Command) return {};
    state_ = State::Command;
    return result("NO CARRIER");
}

void Modem::hangUp() {
    state_ = State::Command;
    line_.clear();
}

}  // namespace sim
