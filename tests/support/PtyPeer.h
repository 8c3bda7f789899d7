#pragma once
// A scripted peer on the master side of a real pseudo-terminal: tests write what
// a logger or modem would send and read what the program sent, with real-time
// limits on every wait (they only guard against a hang; nothing waits them out).

#include <chrono>
#include <string>
#include <string_view>

#include "platform/serial/Pty.h"

namespace testsupport {

using namespace std::chrono_literals;

class PtyPeer {
public:
    PtyPeer();
    const std::string& path() const { return pty_.slavePath(); }

    // Writes all bytes (waiting while the pty is full).
    void send(std::string_view bytes);
    // Reads until `count` bytes or the limit; returns what arrived.
    std::string receive(std::size_t count, std::chrono::milliseconds limit = 5s);
    // Reads up to and including the next CR; returns the line without it, or
    // everything read so far when the limit passed.
    std::string receiveLine(std::chrono::milliseconds limit = 5s);
    // What arrived in the pty now, without waiting.
    std::string drain();
    // The cable is pulled.
    void close() { pty_.closeMaster(); }

private:
    serial::Pty pty_;
    std::string pending_;
};

}  // namespace testsupport
