// The built program, started twice on one root: one keeps running.

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "support/RunProgram.h"
#include "support/TempRoot.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;

// The first program, left running in the background (its password dialog
// waits for a person) until the test ends.
struct Background {
    pid_t pid = -1;
    explicit Background(const std::vector<std::string>& args) {
        std::vector<std::string> store = args;
        std::vector<char*> argv;
        for (auto& a : store) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) pid = -1;
    }
    bool running() {
        return pid > 0 && ::waitpid(pid, nullptr, WNOHANG) == 0;
    }
    ~Background() {
        if (pid <= 0) return;
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
};

// Polls (real time, bounded) until `done`; only guards against a hang.
template <class F>
bool eventually(F done, std::chrono::milliseconds limit = 20s) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

}  // namespace

TEST(ProgramInstance, ASecondStartOnTheSameRootLeavesOneRunning) {
    const std::string program = testsupport::programPath("stavrix");
    if (!std::filesystem::exists(program)) GTEST_SKIP() << "stavrix is not built";
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    testsupport::TempRoot root;

    Background first({program, "--root", root.path().string()});
    ASSERT_GT(first.pid, 0);
    // Started once it has made its settings file (its socket is there before).
    ASSERT_TRUE(eventually([&] { return root.exists("SVData/Settings/Solvadin.SET") || !first.running(); }));
    ASSERT_TRUE(first.running());
    EXPECT_TRUE(root.exists(".stavrix.sock"));

    auto second = testsupport::runProgram(program, {"--root", root.path().string()});
    EXPECT_EQ(second.exitCode, 0) << second.err;
    EXPECT_TRUE(first.running());

    // Another root is another program.
    testsupport::TempRoot other;
    Background elsewhere({program, "--root", other.path().string()});
    EXPECT_TRUE(eventually([&] { return other.exists(".stavrix.sock") || !elsewhere.running(); }));
    EXPECT_TRUE(elsewhere.running());
}
