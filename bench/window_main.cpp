// The window benchmark: how long the program takes from its start until its window is on the
// screen, and how much memory it holds at its peak, each against a minimal Qt Widgets window
// built by the same toolchain. They take turns within each round and the ratio is taken
// within the round: on a shared machine absolute times swing far more than ratios.
//
// It runs under an X server with no window manager (xvfb-run), which it watches itself: the
// moment of mapping is when the server reports it, and nothing is added to either program.
#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "bench/machine.h"
#include "bench/process.h"
#include "bench/report.h"
#include "bench/scratch_files.h"
#include "bench/stats.h"
#include "bench/window_figures.h"
#include "bench/x_watch.h"

namespace bench {
namespace {

constexpr double kTarget = 1.2;
constexpr std::int64_t kMillisecond = 1'000'000;  // in nanoseconds
constexpr std::int64_t kShowTimeout = 30'000 * kMillisecond;
constexpr int kEndTimeoutMilliseconds = 10'000;

struct Options {
    std::string program = TARVESCO_PROGRAM;
    std::string minimal = TARVESCO_MINIMAL_WINDOW;
    std::string out_folder;  // where the figures go; none when empty
    int rounds = 18;
    int settle_milliseconds = 500;
};

constexpr const char* kUsage =
    "usage: tarvesco_window_bench [--rounds N] [--settle MILLISECONDS] [--out FOLDER]\n"
    "                             [--program PATH] [--minimal PATH]\n"
    "  Runs under an X server without a window manager: xvfb-run -a tarvesco_window_bench\n"
    "  --rounds N         rounds, each starting every program once (default 18)\n"
    "  --settle MS        how long each window stays up before it is closed (default 500)\n"
    "  --out FOLDER       also write the summary (bench-window.md) and the ratios for the\n"
    "                     read benchmark's table (bench-window.tsv) there\n"
    "  --program PATH     the program measured (default: the one built beside this)\n"
    "  --minimal PATH     the minimal Qt Widgets window, which also takes --text and a size\n"
    "                     (default: the one built beside this)\n";

[[noreturn]] void usage(const char* problem) {
    std::cerr << "error: " << problem << "\n" << kUsage;
    std::exit(2);
}

Options parse_options(int argc, char** argv) {
    Options options;
    for (int at = 1; at < argc; ++at) {
        const std::string_view option = argv[at];
        if (option == "--help") {
            std::cout << kUsage;
            std::exit(0);
        }
        if (at + 1 >= argc) usage("every option takes a value");
        const char* value = argv[++at];
        if (option == "--rounds") {
            options.rounds = std::atoi(value);
            if (options.rounds < 1) usage("--rounds needs a positive number");
        } else if (option == "--settle") {
            options.settle_milliseconds = std::atoi(value);
            if (options.settle_milliseconds < 1) usage("--settle needs a positive number");
        } else if (option == "--out") {
            options.out_folder = value;
        } else if (option == "--program") {
            options.program = value;
        } else if (option == "--minimal") {
            options.minimal = value;
        } else {
            usage("unknown option");
        }
    }
    return options;
}

// --- One start of one program ------------------------------------------------------------

// Resident memory as the kernel splits it, in KiB, from /proc/PID/status.
struct Resident {
    double anonymous = 0;
    double file = 0;
    double shared = 0;
};

Resident resident_of(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    Resident resident;
    for (std::string line; std::getline(status, line);) {
        const auto value = [&line] { return std::atof(line.c_str() + line.find(':') + 1); };
        if (line.starts_with("RssAnon:")) resident.anonymous = value();
        if (line.starts_with("RssFile:")) resident.file = value();
        if (line.starts_with("RssShmem:")) resident.shared = value();
    }
    return resident;
}

struct Start {
    double startup_milliseconds = 0;  // from just before exec until the window was mapped
    double peak_kib = 0;              // ru_maxrss
    double cpu_milliseconds = 0;      // user and system, over the whole life
    Resident settled;                 // as the window has been up for the settling time
    XWatch::Size size;
};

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
    start.settled = resident_of(child.pid());
    start.size = watch.size_of(mapped->window);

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

// --- The rounds --------------------------------------------------------------------------

// The program, the yardstick, and the yardstick with one line of text: the last tells how
// much of the program's extra cost any window that shows text pays to the font system.
enum Contender { kProgram, kMinimal, kMinimalText };
constexpr int kContenders = 3;
constexpr std::array<std::string_view, kContenders> kNames = {
    "tarvesco", "empty minimal Qt Widgets window", "minimal window + one line of text"};

struct Series {
    std::vector<double> startup_milliseconds, peak_mib, cpu_milliseconds;
    std::vector<double> anonymous_mib, file_mib, shared_mib;

    void add(const Start& start) {
        startup_milliseconds.push_back(start.startup_milliseconds);
        peak_mib.push_back(start.peak_kib / 1024);
        cpu_milliseconds.push_back(start.cpu_milliseconds);
        anonymous_mib.push_back(start.settled.anonymous / 1024);
        file_mib.push_back(start.settled.file / 1024);
        shared_mib.push_back(start.settled.shared / 1024);
    }
};

// Ratios of one contender's figures to another's, taken within each round.
struct Ratios {
    std::vector<double> startup, peak;

    void add(const Start& measured, const Start& yardstick) {
        startup.push_back(measured.startup_milliseconds / yardstick.startup_milliseconds);
        peak.push_back(measured.peak_kib / yardstick.peak_kib);
    }
};

struct Figures {
    std::array<Series, kContenders> series;
    Ratios program_to_minimal;  // what the program adds to an empty window
    Ratios program_to_text;     // the targets: what it adds to a window that shows text
    Ratios text_to_minimal;     // what showing text adds to an empty window
    XWatch::Size size;
};

Figures measure(XWatch& watch, const Options& options) {
    Figures figures;
    const auto start = [&](Contender contender) {
        std::vector<std::string> argv{contender == kProgram ? options.program : options.minimal};
        if (contender == kMinimalText) argv.push_back("--text");
        if (contender != kProgram) {
            argv.push_back(std::to_string(figures.size.width));
            argv.push_back(std::to_string(figures.size.height));
        }
        return start_once(watch, argv, options.settle_milliseconds);
    };

    // A first start of each, not counted: it reads the libraries and fonts into the page
    // cache, which a user's machine has long done. The program's window gives the size for
    // the others.
    figures.size = start(kProgram).size;
    start(kMinimal);
    start(kMinimalText);
    say("Window size " + std::to_string(figures.size.width) + "x" +
        std::to_string(figures.size.height) + "; " + std::to_string(options.rounds) +
        " rounds, the three taking turns at going first:");

    for (int round = 0; round < options.rounds; ++round) {
        // Each goes first in turn, and once all have, the order turns round.
        std::array<Contender, kContenders> order{kProgram, kMinimal, kMinimalText};
        std::rotate(order.begin(), order.begin() + round % kContenders, order.end());
        if (round / kContenders % 2 == 1) std::reverse(order.begin(), order.end());

        std::array<Start, kContenders> starts;
        for (const Contender contender : order) {
            starts[contender] = start(contender);
            figures.series[contender].add(starts[contender]);
        }
        figures.program_to_minimal.add(starts[kProgram], starts[kMinimal]);
        figures.program_to_text.add(starts[kProgram], starts[kMinimalText]);
        figures.text_to_minimal.add(starts[kMinimalText], starts[kMinimal]);

        std::string line = "  round " + std::to_string(round + 1) + ":";
        for (int contender = 0; contender < kContenders; ++contender) {
            line +=
                (contender == 0 ? " " : " / ") + fixed(starts[contender].startup_milliseconds, 1);
        }
        line += " ms, ratio " + fixed(figures.program_to_minimal.startup.back(), 3) + ";";
        for (int contender = 0; contender < kContenders; ++contender) {
            line += (contender == 0 ? " " : " / ") + fixed(starts[contender].peak_kib / 1024, 1);
        }
        say(line + " MiB, ratio " + fixed(figures.program_to_minimal.peak.back(), 3));
    }
    return figures;
}

// --- Summary -----------------------------------------------------------------------------

Spread spread_of(const std::vector<double>& values) {
    return {.median = median(values), .lowest = smallest(values), .highest = largest(values)};
}

std::string verdict(const std::vector<double>& ratios) {
    return median(ratios) <= kTarget ? "met" : "**missed**";
}

std::string summary_markdown(const Figures& figures, const Options& options,
                             const std::string& server) {
    const std::string settle = std::to_string(options.settle_milliseconds);
    std::string text =
        "Each program started " + std::to_string(options.rounds) +
        " times, the three taking turns at going first; each ratio is taken within a round, "
        "then the median (and range) over the rounds. Start-up: from just before `exec` until "
        "the X server reports the top-level window mapped. Peak memory: the process's "
        "`ru_maxrss`, after its window has been up for " +
        settle +
        " ms and was closed through the window system. The minimal window is an empty "
        "`QWidget` with the program's window flags, at the program's window size (" +
        std::to_string(figures.size.width) + "×" + std::to_string(figures.size.height) +
        "); the second one also shows one line of text in the default font.\n\n";

    text += "| Program | Start-up (ms) | Peak resident memory (MiB) | Resident after " + settle +
            " ms: anonymous / file / shared (MiB) | CPU time, whole life (ms) |\n"
            "|---|--:|--:|--:|--:|\n";
    for (int contender = 0; contender < kContenders; ++contender) {
        const Series& series = figures.series[contender];
        text += "| " + std::string(kNames[contender]) + " | " +
                median_and_range(series.startup_milliseconds, 1) + " | " +
                median_and_range(series.peak_mib, 1) + " | " +
                fixed(median(series.anonymous_mib), 1) + " / " + fixed(median(series.file_mib), 1) +
                " / " + fixed(median(series.shared_mib), 1) + " | " +
                fixed(median(series.cpu_milliseconds), 0) + " |\n";
    }

    const auto row = [&text](const std::string& figure, const std::vector<double>& ratios,
                             bool target) {
        text += "| " + figure + " | " + median_and_range(ratios, 3) + " | " +
                (target ? "≤ 1.2 | " + verdict(ratios) : " | ") + " |\n";
    };
    text += "\n| Figure | Measured | Target | Verdict |\n|---|--:|---|---|\n";
    // The program shows text, and the first text any program measures sets up the font system;
    // the window that pays for that too is the fair yardstick.
    row("Start-up time / minimal window with one line of text's", figures.program_to_text.startup,
        true);
    row("Peak resident memory / minimal window with one line of text's",
        figures.program_to_text.peak, true);
    row("Start-up time / empty minimal window's", figures.program_to_minimal.startup, false);
    row("Peak resident memory / empty minimal window's", figures.program_to_minimal.peak, false);
    row("Minimal window with one line of text / minimal window: start-up time",
        figures.text_to_minimal.startup, false);
    row("Minimal window with one line of text / minimal window: peak resident memory",
        figures.text_to_minimal.peak, false);

    const Machine machine = describe_machine("/");
    text += "\nMachine: " + machine.processor + ", " + std::to_string(machine.cores) + " cores, " +
            fixed(machine.memory_gib, 1) + " GiB; " + machine.kernel + "; " + machine.compiler +
            ", " + machine.build_type + "; Qt " TARVESCO_QT_VERSION "; X server: " + server +
            ", no window manager; " + machine.date + ".\n";
    return text;
}

int run_benchmark(const Options& options) {
    clean_up_on_stopping_signals();
    XWatch watch;
    const std::string server = watch.server_description();
    say("Window benchmark: " + options.program + " against " + options.minimal + ", X server " +
        server);
    if (watch.window_manager_present()) {
        say("warning: a window manager runs on this display; its framing adds to both "
            "programs' times. xvfb-run -a gives a display without one.");
    }

    const Figures figures = measure(watch, options);
    const std::string summary = summary_markdown(figures, options, server);
    say("\nSummary\n\n" + summary);
    if (!options.out_folder.empty()) {
        const WindowFigures ratios{.rounds = options.rounds,
                                   .startup = spread_of(figures.program_to_text.startup),
                                   .peak_memory = spread_of(figures.program_to_text.peak)};
        write_file(options.out_folder + "/bench-window.md", summary);
        write_file(options.out_folder + "/bench-window.tsv", format_window_figures(ratios));
        say("Written: " + options.out_folder + "/bench-window.md, " + options.out_folder +
            "/bench-window.tsv");
    }
    return 0;
}

}  // namespace
}  // namespace bench

int main(int argc, char** argv) {
    try {
        return bench::run_benchmark(bench::parse_options(argc, argv));
    } catch (const std::exception& error) {
        std::cerr << "error: " << error.what() << std::endl;
        return 1;
    }
}
