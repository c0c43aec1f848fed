// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace bench {

// A program started by the benchmark, owned until it has been waited for: it must not outlive
// the benchmark, so it is killed if anything goes wrong, and also by the stopping signals
// (clean_up_on_stopping_signals in scratch_files.h). One runs at a time. Its standard output
// and error go to a file in memory, read once it has ended.
class Child {
public:
    // Starts `argv`, searching PATH for a name without a slash; throws std::runtime_error
    // when it cannot.
    explicit Child(const std::vector<std::string>& argv);
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    pid_t pid() const { return pid_; }
    // A pidfd: it turns readable when the process ends.
    int process_fd() const { return process_fd_; }
    // The monotonic clock just before the start, in nanoseconds.
    std::int64_t started() const { return started_; }

    bool ends_within(int milliseconds) const;

    struct Ended {
        int exit_code = -1;  // -1 when it did not exit normally
        rusage usage{};
    };
    // Waits for it to end and collects it.
    Ended wait();

    // What it wrote to its standard output and error, interleaved.
    std::string output() const;

private:
    void end_by_force();

    pid_t pid_ = 0;
    int process_fd_ = -1;
    int output_ = -1;
    std::int64_t started_ = 0;
};

// Kills the child that runs, if any. Safe in a signal handler.
void stop_running_child();

// Runs `argv` to its end and returns its output; throws, quoting the output, unless it exits
// with 0.
std::string output_of(const std::vector<std::string>& argv);

}  // namespace bench
