// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

// The launcher that runs dd, fio and the windows measured: a child must not outlive the
// benchmark, and a tool's failure must show what the tool said.
//
// This program compiles the launcher once more with a stand-in of an older <sys/pidfd.h>
// first on the include path (tests/old_libc): it links only if the launcher does not depend
// on the linkage that header gives pidfd_open.
#include <sys/pidfd.h>
#ifndef TARVESCO_STAND_IN_PIDFD_H
#error "tests/old_libc must come first on the include path, or this build checks nothing"
#endif

#include <gtest/gtest.h>
#include <signal.h>

#include <cerrno>
#include <stdexcept>
#include <string>

#include "bench/process.h"

namespace bench {
namespace {

TEST(OutputOf, GivesStandardOutputAndErrorInterleaved) {
    EXPECT_EQ(output_of({"sh", "-c", "echo one; echo two >&2; echo three"}), "one\ntwo\nthree\n");
}

TEST(OutputOf, FailsQuotingTheCommandAndWhatItSaid) {
    try {
        output_of({"sh", "-c", "echo no space left; exit 3"});
        FAIL() << "a failing command must throw";
    } catch (const std::runtime_error& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find("sh -c echo no space left; exit 3 failed"), std::string::npos)
            << message;
        EXPECT_NE(message.find("\nno space left\n"), std::string::npos) << message;
    }
    EXPECT_THROW(output_of({"/nonexistent/tarvesco-no-such-program"}), std::runtime_error);
}

TEST(Child, ReportsTheExitCodeOrMinusOneWhenKilled) {
    struct Case {
        const char* name;
        const char* script;
        int exit_code;
    };
    const Case cases[] = {
        {"exit 0", "exit 0", 0}, {"exit 7", "exit 7", 7}, {"killed by a signal", "kill -9 $$", -1}};
    for (const Case& c : cases) {
        Child child({"sh", "-c", c.script});
        EXPECT_TRUE(child.ends_within(10'000)) << c.name;  // its pidfd turns readable
        EXPECT_EQ(child.wait().exit_code, c.exit_code) << c.name;
    }
}

TEST(Child, DoesNotOutliveItsOwnerOrTheStoppingSignal) {
    pid_t pid = 0;
    {
        Child child({"sleep", "60"});
        pid = child.pid();
        EXPECT_FALSE(child.ends_within(0));
        EXPECT_THROW(Child({"true"}), std::logic_error) << "only one child runs at a time";
    }
    EXPECT_EQ(::kill(pid, 0), -1) << "killed and collected when its owner goes";
    EXPECT_EQ(errno, ESRCH);

    Child child({"sleep", "60"});
    stop_running_child();  // what the signal handler does
    EXPECT_TRUE(child.ends_within(10'000));
    EXPECT_EQ(child.wait().exit_code, -1);
}

}  // namespace
}  // namespace bench
