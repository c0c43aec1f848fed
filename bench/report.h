// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

// What the benchmarks read from their command line, print and write.
namespace bench {

constexpr double kMiB = 1024.0 * 1024.0;

std::string fixed(double value, int decimals);

// "+0.044 %" for 0.00044.
std::string signed_percent(double fraction);

// One line of the console report, written as it comes: a benchmark takes minutes.
void say(const std::string& line);

// An option "--NAME VALUE" and where its value goes: a text, or a whole number of at least 1.
struct Option {
    std::string_view name;
    std::variant<std::string*, int*> value;
};

// The options every benchmark takes.
struct CommonOptions {
    int rounds = 0;          // --rounds N
    std::string out_folder;  // --out FOLDER: where the figures go; none when empty
};

// A benchmark's figures as data: a line for each, its name and then its values, separated by
// tabs, after comment lines that begin with "#". bench/render.py makes the pages from them.
class Figures {
public:
    // Appends a round's value to the figure `name` (a new one when none has that name yet).
    void add(std::string_view name, double value);
    // A figure that is one text.
    void add(std::string_view name, const std::string& text);
    // Into FOLDER/FILE, when the folder is not empty, saying where.
    void write(const std::string& folder, const std::string& file) const;

private:
    std::vector<std::pair<std::string, std::string>> lines_;  // each name, and its fields
};

// This build's file of a benchmark's figures: "linux-read.tsv", "windows-x64-window.tsv"...
std::string figures_file(std::string_view benchmark);

// Reads argv with getopt_long ("--NAME VALUE" or "--NAME=VALUE"): --rounds and --out into
// `common`, the program's own `options` where they say.
// A folder given with --out must exist, so that a wrong one stops the run before its minutes.
// --help prints `usage` and exits with 0; an option it cannot read prints the problem and
// `usage` and exits with 2.
void parse_options(int argc, char** argv, std::string_view usage, CommonOptions& common,
                   const std::vector<Option>& own);

// Runs a benchmark on the command line: what main returns, 0 or, after printing why it
// stopped, 1.
int exit_code_of(void (*benchmark)(int argc, char** argv), int argc, char** argv);

}  // namespace bench
