#pragma once
// One running program per root folder.
//
// The first start takes an exclusive lock on ROOT/.stavrix.lock and listens on
// the Unix socket ROOT/.stavrix.sock. A later start on the same root finds the
// lock taken, asks the running program through the socket to come to the
// front, and ends. The lock is a flock(): the kernel releases it when the
// process ends, however it ends, so a crash leaves no stale lock; a socket
// file left behind by a crash is replaced by the next first start.
//
//     sys::SingleInstance instance(root);
//     if (instance.role() == sys::SingleInstance::Role::Other) {
//         instance.activateFirst();
//         return 0;
//     }
//     ...                                    // start-up
//     instance.serve([&] { application.bringToFront(); });   // called on its own thread

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

namespace sys {

class SingleInstance {
public:
    enum class Role {
        First,      // this is the running program of the root
        Other,      // another program runs on the root
        Unguarded,  // the lock could not be taken (e.g. a read-only root): run without
    };

    explicit SingleInstance(const std::filesystem::path& root);
    ~SingleInstance();  // stops serving, removes the socket, releases the lock
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    Role role() const { return role_; }

    // Other: asks the running program to come to the front. False if it did
    // not answer within the time (it still runs; the caller ends anyway).
    bool activateFirst(std::chrono::milliseconds timeout = std::chrono::seconds(3));

    // First: from now on `activate` runs on a thread of this object whenever a
    // later start asks. Requests that came before are answered now.
    void serve(std::function<void()> activate);

private:
    void listenLoop();

    Role role_ = Role::Unguarded;
    std::filesystem::path socketPath_;
    int lockFd_ = -1;
    int dirFd_ = -1;
    int listenFd_ = -1;
    int stopFd_ = -1;
    std::function<void()> activate_;
    std::thread thread_;
};

// The root's lock taken shared, for as long as this object lives, by a program
// without windows that changes the root's files (stavrix-cli): not granted while
// the program with windows runs on the root, which writes those files itself;
// while it is held, that program does not start.
class SharedRootLock {
public:
    explicit SharedRootLock(const std::filesystem::path& root);
    ~SharedRootLock();
    SharedRootLock(const SharedRootLock&) = delete;
    SharedRootLock& operator=(const SharedRootLock&) = delete;

    // The program with windows holds the root's lock.
    bool programRuns() const { return programRuns_; }

private:
    int fd_ = -1;
    bool programRuns_ = false;
};

}  // namespace sys
