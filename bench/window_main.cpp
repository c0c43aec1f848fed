// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

// The window benchmark: how long the program takes from its start until its window is on the
// screen, and how much memory it holds at its peak, each against a minimal Qt Widgets window
// built by the same toolchain, and against the floor, a window with the program's widgets and
// no logic. They take turns within each round and the ratio is taken within the round: on a
// shared machine absolute times swing far more than ratios.
//
// It runs on an X server with no window manager, which it watches itself: the moment of
// mapping is when the server reports it, and nothing is added to any program.
#include <sys/resource.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "bench/machine.h"
#include "bench/process.h"
#include "bench/report.h"
#include "bench/scratch_files.h"
#include "bench/window_rounds.h"
#include "bench/x_watch.h"

namespace bench {
namespace {

constexpr std::int64_t kMillisecond = 1'000'000;  // in nanoseconds
constexpr std::int64_t kShowTimeout = 30'000 * kMillisecond;
constexpr int kEndTimeoutMilliseconds = 10'000;

// From its second character: the text starts on the next line.
constexpr const char* kUsageHead = &R"(
usage: tarvesco_window_bench [option...]
  Runs on an X server without a window manager: scripts/under-xvfb.sh tarvesco_window_bench.
  The programs are the ones built beside it unless told; the figures go to linux-window.tsv.
)"[1];

// --- One start of one program ------------------------------------------------------------

// Resident memory as the kernel splits it, in KiB, from /proc/PID/status.
void read_resident(pid_t pid, Start& start) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        const auto value = [&line] { return std::atof(line.c_str() + line.find(':') + 1); };
        if (line.starts_with("RssAnon:")) start.anonymous_kib = value();
        if (line.starts_with("RssFile:")) start.file_kib = value();
        if (line.starts_with("RssShmem:")) start.shared_kib = value();
    }
}

std::string quoted_output(const Child& child) {
    const std::string output = child.output();
    return output.empty() ? "" : ":\n" + output;
}

Start start_once(XWatch& watch, const std::vector<std::string>& argv, int settle_milliseconds) {
    watch.forget_events();
    Child child(argv);
    const auto mapped =
        watch.wait_for_mapped(child.pid(), child.process_fd(), child.started() + kShowTimeout);
    if (!mapped) {
        const bool ended = child.ends_within(0);
        throw std::runtime_error(
            argv[0] +
            (ended ? " ended before it showed a window" : " showed no window within 30 s") +
            quoted_output(child));
    }
    Start start;
    start.startup_milliseconds = static_cast<double>(mapped->nanoseconds - child.started()) / 1e6;

    if (child.ends_within(settle_milliseconds)) {
        throw std::runtime_error(argv[0] + " ended by itself while its window was up" +
                                 quoted_output(child));
    }
    read_resident(child.pid(), start);
    const XWatch::Size size = watch.size_of(mapped->window);
    start.width = size.width;
    start.height = size.height;

    watch.ask_to_close(mapped->window);
    if (!child.ends_within(kEndTimeoutMilliseconds)) {
        throw std::runtime_error(argv[0] + " did not end within 10 s of its window being closed" +
                                 quoted_output(child));
    }
    const Child::Ended ended = child.wait();
    if (ended.exit_code != 0) {
        throw std::runtime_error(argv[0] + " did not end with exit code 0 on closing" +
                                 quoted_output(child));
    }
    const rusage& usage = ended.usage;
    start.peak_kib = static_cast<double>(usage.ru_maxrss);
    const auto milliseconds = [](const timeval& time) {
        return static_cast<double>(time.tv_sec) * 1000 + static_cast<double>(time.tv_usec) / 1000;
    };
    start.cpu_milliseconds = milliseconds(usage.ru_utime) + milliseconds(usage.ru_stime);
    return start;
}

void run_benchmark(int argc, char** argv) {
    WindowOptions options;
    options.program = TARVESCO_PROGRAM;
    options.minimal = TARVESCO_MINIMAL_WINDOW;
    options.floor = TARVESCO_SAME_WIDGETS_WINDOW;
    parse_window_options(argc, argv, kUsageHead, options);
    clean_up_on_stopping_signals();
    XWatch watch;
    const std::string server = watch.server_description();
    say("Window benchmark: " + options.program + " against " + options.minimal + " and " +
        options.floor + ", X server " + server);
    if (watch.window_manager_present()) {
        say("warning: a window manager runs on this display; its framing adds to every "
            "program's times. scripts/under-xvfb.sh gives a display without one.");
    }

    const WindowFindings findings =
        run_window_rounds(options, [&](const std::vector<std::string>& argv) {
            return start_once(watch, argv, options.settle_milliseconds);
        });
    Figures figures = window_figures(options, findings);
    figures.add("machine", machine_line({}, {"Qt " TARVESCO_QT_VERSION,
                                             "X server: " + server + ", no window manager"}));
    figures.write(options.out_folder, "linux-window.tsv");
}

}  // namespace
}  // namespace bench

int main(int argc, char** argv) { return bench::exit_code_of(bench::run_benchmark, argc, argv); }
