#pragma once

#include <string>
#include <vector>

namespace bench {

struct ProcessResult {
    int exit_code = -1;  // -1 when it did not exit normally
    std::string output;  // standard output and standard error, interleaved
};

// Runs `argv` (searched on PATH) to its end. Throws std::runtime_error when it cannot start.
ProcessResult run_process(const std::vector<std::string>& argv);

// Passes a stopping signal on to the process that run_process is waiting for, if any. Safe in
// a signal handler.
void stop_running_child(int signal_number);

// Runs `argv` and returns its output; throws, quoting the output, unless it exits with 0.
std::string output_of(const std::vector<std::string>& argv);

}  // namespace bench
