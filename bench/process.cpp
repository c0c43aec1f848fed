// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#include "bench/process.h"

#include <poll.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <stdexcept>

#include "bench/clock.h"

// Starts a program with its output captured in a memory file, waits for it, and kills it when it
// must not go on. The constructor records the child in a process-wide variable that
// stop_running_child reads, and wait() clears it; until then a second start is refused.
extern char** environ;

namespace bench {
namespace {

// The child that runs, for the stopping signals.
volatile std::sig_atomic_t running_child = 0;

[[noreturn]] void fail(const std::string& what) {
    throw std::runtime_error(what + ": " + std::strerror(errno));
}

}  // namespace

void stop_running_child() {
    // The test matters: kill with pid 0 would signal the caller's whole process group.
    if (running_child > 0) ::kill(static_cast<pid_t>(running_child), SIGKILL);
}

Child::Child(const std::vector<std::string>& argv) {
    if (running_child != 0) throw std::logic_error("another child is still running");
    output_ = ::memfd_create("output", MFD_CLOEXEC);
    if (output_ < 0) fail("memfd");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The duplicates lose the close-on-exec flag, so the program keeps them while output_ itself
    // closes at exec.
    posix_spawn_file_actions_adddup2(&actions, output_, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output_, STDERR_FILENO);
    std::vector<char*> arguments;
    for (const auto& argument : argv) arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);

    started_ = monotonic_nanoseconds();
    // posix_spawnp returns the error number, so it is reported from there and not through fail(),
    // which reads errno.
    const int error =
        ::posix_spawnp(&pid_, arguments[0], &actions, nullptr, arguments.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        pid_ = 0;
        ::close(output_);
        throw std::runtime_error("cannot start " + argv[0] + ": " + std::strerror(error));
    }
    running_child = pid_;
    // Through syscall(2), not <sys/pidfd.h>: Debian 12's C library headers up to
    // 2.36-9+deb12u14 declare pidfd_open without C linkage, and a call through them does not
    // link (bench_process_tests builds this file against such a header).
    process_fd_ = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
    if (process_fd_ < 0) {
        // Saved first, because the clean-up can change errno. The clean-up is done by hand since a
        // constructor that throws gets no destructor call.
        const int open_error = errno;
        end_by_force();
        ::close(output_);
        throw std::runtime_error(std::string("pidfd_open: ") + std::strerror(open_error));
    }
}

Child::~Child() {
    if (pid_ > 0) end_by_force();
    ::close(process_fd_);
    ::close(output_);
}

bool Child::ends_within(int milliseconds) const {
    pollfd watched{.fd = process_fd_, .events = POLLIN, .revents = 0};
    for (;;) {
        const int ready = ::poll(&watched, 1, milliseconds);
        if (ready >= 0) return ready > 0;
        if (errno != EINTR) fail("poll");
    }
}

Child::Ended Child::wait() {
    Ended ended;
    int status = 0;
    pid_t waited = 0;
    while ((waited = ::wait4(pid_, &status, 0, &ended.usage)) < 0 && errno == EINTR) {
    }
    // A child killed by a signal keeps exit_code at -1, so output_of throws for it too.
    if (waited == pid_ && WIFEXITED(status)) ended.exit_code = WEXITSTATUS(status);
    // Once collected, the pid may be given to another process; zero keeps the destructor from
    // killing that one.
    pid_ = 0;
    running_child = 0;
    return ended;
}

std::string Child::output() const {
    std::string text;
    char chunk[4096];
    for (off_t at = 0;;) {
        // pread leaves the file offset alone, which the child's descriptors share, and each call
        // to output() starts again from byte 0.
        const ssize_t got = ::pread(output_, chunk, sizeof chunk, at);
        if (got <= 0) break;
        text.append(chunk, static_cast<std::size_t>(got));
        at += got;
    }
    return text;
}

void Child::end_by_force() {
    ::kill(pid_, SIGKILL);
    wait();
}

std::string output_of(const std::vector<std::string>& argv) {
    Child child(argv);
    if (child.wait().exit_code != 0) {
        std::string command;
        for (const auto& argument : argv) command += (command.empty() ? "" : " ") + argument;
        throw std::runtime_error(command + " failed:\n" + child.output());
    }
    return child.output();
}

}  // namespace bench
