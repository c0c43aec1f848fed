#include "bench/process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <stdexcept>

extern char** environ;

namespace bench {
namespace {

volatile std::sig_atomic_t running_child = 0;

}  // namespace

void stop_running_child(int signal_number) {
    if (running_child > 0) ::kill(static_cast<pid_t>(running_child), signal_number);
}

ProcessResult run_process(const std::vector<std::string>& argv) {
    int pipe_ends[2];
    if (::pipe2(pipe_ends, O_CLOEXEC) != 0) {
        throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDERR_FILENO);

    std::vector<char*> arguments;
    for (const auto& argument : argv) arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);

    pid_t child = 0;
    const int spawn_error =
        ::posix_spawnp(&child, arguments[0], &actions, nullptr, arguments.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe_ends[1]);
    if (spawn_error == 0) running_child = child;
    if (spawn_error != 0) {
        ::close(pipe_ends[0]);
        throw std::runtime_error("cannot start " + argv[0] + ": " + std::strerror(spawn_error));
    }

    ProcessResult result;
    char chunk[4096];
    for (;;) {
        const ssize_t got = ::read(pipe_ends[0], chunk, sizeof chunk);
        if (got > 0) {
            result.output.append(chunk, static_cast<std::size_t>(got));
        } else if (got == 0 || errno != EINTR) {
            break;
        }
    }
    ::close(pipe_ends[0]);

    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    running_child = 0;
    if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
    return result;
}

std::string output_of(const std::vector<std::string>& argv) {
    ProcessResult result = run_process(argv);
    if (result.exit_code != 0) {
        std::string command;
        for (const auto& argument : argv) command += (command.empty() ? "" : " ") + argument;
        throw std::runtime_error(command + " failed:\n" + result.output);
    }
    return std::move(result.output);
}

}  // namespace bench
