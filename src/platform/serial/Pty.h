#pragma once
// A pseudo-terminal pair: the master side is kept here (the peer: a simulator or
// a test); the slave path is what a Port opens. Closing the master is a pulled
// cable: the slave side then sees the line gone.

#include <string>

namespace serial {

class Pty {
public:
    Pty();  // check ok() afterwards
    ~Pty();
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;

    bool ok() const { return master_ >= 0; }
    int masterFd() const { return master_; }
    const std::string& slavePath() const { return slavePath_; }
    void closeMaster();

private:
    int master_ = -1;
    std::string slavePath_;
};

}  // namespace serial
