// One running program per root: lock, socket, and what a crash leaves.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/sys/SingleInstance.h"
#include "support/TempRoot.h"

using sys::SingleInstance;
using Role = SingleInstance::Role;
using namespace std::chrono_literals;

TEST(SingleInstance, ALaterStartBringsTheFirstToTheFront) {
    testsupport::TempRoot root;
    std::atomic<int> raised{0};
    auto first = std::make_unique<SingleInstance>(root.path());
    ASSERT_EQ(first->role(), Role::First);
    {
        SingleInstance early(root.path());
        ASSERT_EQ(early.role(), Role::Other);
        // Asked while the first is still starting: answered once it serves.
        std::thread later([&] { first->serve([&] { ++raised; }); });
        EXPECT_TRUE(early.activateFirst(5s));
        later.join();
    }
    SingleInstance second(root.path());
    EXPECT_EQ(second.role(), Role::Other);
    EXPECT_TRUE(second.activateFirst());
    EXPECT_EQ(raised, 2);

    // Another root is another program.
    testsupport::TempRoot elsewhere;
    EXPECT_EQ(SingleInstance(elsewhere.path()).role(), Role::First);

    first.reset();
    EXPECT_FALSE(root.exists(".stavrix.sock"));
    EXPECT_EQ(SingleInstance(root.path()).role(), Role::First);
}

TEST(SingleInstance, ACrashLeavesNoStaleLock) {
    testsupport::TempRoot root;
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        SingleInstance running(root.path());
        running.serve([] {});
        char c = running.role() == Role::First ? '1' : '0';
        [[maybe_unused]] ssize_t n = ::write(ready[1], &c, 1);
        for (;;) ::pause();
    }
    ::close(ready[1]);
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ::close(ready[0]);
    ASSERT_EQ(c, '1');
    {
        SingleInstance other(root.path());
        EXPECT_EQ(other.role(), Role::Other);
        EXPECT_TRUE(other.activateFirst());
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    EXPECT_TRUE(root.exists(".stavrix.sock"));  // left behind by the crash

    std::atomic<int> raised{0};
    SingleInstance next(root.path());
    ASSERT_EQ(next.role(), Role::First);
    next.serve([&] { ++raised; });
    SingleInstance other(root.path());
    EXPECT_TRUE(other.activateFirst());
    EXPECT_EQ(raised, 1);
}

TEST(SingleInstance, WorksBelowARootWithAVeryLongPath) {
    testsupport::TempRoot base;
    auto root = base.path() / std::string(60, 'a') / std::string(60, 'b');  // beyond a socket address
    std::atomic<int> raised{0};
    SingleInstance first(root);
    ASSERT_EQ(first.role(), Role::First);
    first.serve([&] { ++raised; });
    SingleInstance second(root);
    ASSERT_EQ(second.role(), Role::Other);
    EXPECT_TRUE(second.activateFirst());
    EXPECT_EQ(raised, 1);
}

TEST(SingleInstance, ASilentFirstDoesNotHoldTheLaterStart) {
    testsupport::TempRoot root;
    SingleInstance first(root.path());  // never serves
    SingleInstance second(root.path());
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(second.activateFirst(100ms));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
}
