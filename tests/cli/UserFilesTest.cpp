// Files a user names on the command line that are no regular files, or no
// files of the kind asked for: every reader refuses them at once with the
// reason and a non-zero exit, never waits on a FIFO, never reads a device
// without end.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "support/RunProgram.h"
#include "support/TempRoot.h"

using testsupport::runCli;

TEST(UserFiles, WhatIsNoRegularFileIsRefusedWithTheReason) {
    testsupport::TempRoot root;
    const std::string fifo = (root.path() / "pipe").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string text = root.write("notiz.txt", "Nur ein Text\r\n").string();
    struct Case {
        std::vector<std::string> args;
        std::string reason;
    };
    for (const Case& c : std::vector<Case>{
             {{"import", "/dev/zero"}, "ist ein Ger\u00e4t, keine gew\u00f6hnliche Datei"},
             {{"import", fifo}, "ist eine Pipe (FIFO), keine gew\u00f6hnliche Datei"},
             {{"import", root.path().string()}, "ist ein Verzeichnis, keine Datei"},
             {{"params", "show", "--model", "RM-7", fifo}, "(ist eine Pipe (FIFO), keine gew\u00f6hnliche Datei)"},
             {{"table", fifo}, "Keine gew\u00f6hnliche Datei (Ger\u00e4t oder Pipe)"},
             {{"stats", fifo}, "kann nicht gelesen werden"},
             {{"stats", text}, "Keine Statistik in"},
         }) {
        SCOPED_TRACE(c.args[0] + " " + c.args.back());
        const auto r = runCli(root.path().string(), c.args);
        EXPECT_EQ(r.exitCode, 1) << r.err;
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
    }
}
