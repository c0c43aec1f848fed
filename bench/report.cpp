// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#include "bench/report.h"

#include <getopt.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>

namespace bench {

// Turns command-line arguments into settings and measured values into text, on the console and in
// a tab-separated file. parse_options fills the caller's variables through the pointers held in
// each Option, and exits the process itself on --help or bad input. Figures gathers its lines in
// memory in the order their names first appear, and nothing reaches the disk until write. Failures
// thrown along the way become an exit code in exit_code_of.
std::string fixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

std::string signed_percent(double fraction) {
    char text[64];
    std::snprintf(text, sizeof text, "%+.3f %%", fraction * 100);
    return text;
}

void say(const std::string& line) { std::cout << line << std::endl; }

// Values for one name build up on one line: adding 1.5 and then 2.25 to "read" leaves
// "read\t1.5\t2.25".
void Figures::add(std::string_view name, double value) {
    char field[32];
    std::snprintf(field, sizeof field, "\t%.9g", value);
    const auto line = std::find_if(lines_.begin(), lines_.end(),
                                   [name](const auto& line) { return line.first == name; });
    if (line != lines_.end()) {
        line->second += field;
    } else {
        lines_.emplace_back(name, field);
    }
}

// Does no lookup, unlike the overload for numbers: a repeated name gets a second line.
void Figures::add(std::string_view name, const std::string& text) {
    std::string field = '\t' + text;  // one field of one line, whatever a reason given holds
    // Starts after the leading tab, which must stay as the separator: "a\tb" becomes "\ta b".
    std::replace_if(
        field.begin() + 1, field.end(), [](char c) { return c == '\t' || c == '\n'; }, ' ');
    lines_.emplace_back(name, field);
}

void Figures::write(const std::string& folder, const std::string& file) const {
    if (folder.empty()) return;
    const std::string path = folder + "/" + file;
    std::ofstream out(path, std::ios::binary);
    // Split, so that the licence tool reads these tags in the figures, not in this file.
    out << "# SPDX-"
           "FileCopyrightText: 2026 The Tarvesco developers\n# SPDX-"
           "License-Identifier: MIT\n";
    for (const auto& [name, fields] : lines_) out << name << fields << '\n';
    // Buffered output may fail only when flushed, so the check comes after it; a file that could
    // not be opened fails here too.
    if (!out.flush()) throw std::runtime_error("cannot write " + path);
    say("Figures written: " + path);
}

std::string figures_file(std::string_view benchmark) {
#ifdef _WIN32
    const std::string system = sizeof(void*) == 8 ? "windows-x64" : "windows-x86";
#else
    const std::string system = "linux";
#endif
    return system + "-" + std::string(benchmark) + ".tsv";
}

void parse_options(int argc, char** argv, std::string_view usage, CommonOptions& common,
                   const std::vector<Option>& own) {
    std::vector<Option> options{{"--rounds", &common.rounds}, {"--out", &common.out_folder}};
    options.insert(options.end(), own.begin(), own.end());
    // Never returns, so the code after each call may rely on the refused case being gone.
    const auto refuse = [usage](const std::string& problem) {
        std::cerr << "error: " << problem << "\n" << usage;
        std::exit(2);
    };
    // getopt_long's table: each option by its name without the dashes, told apart by its index
    // past every character; then --help.
    constexpr int kFirstIndex = 256;
    constexpr int kHelp = 'h';
    std::vector<std::string> names;
    // The table keeps c_str() pointers into these strings; a reallocation would move them and
    // leave the pointers dangling.
    names.reserve(options.size());
    for (const Option& option : options) names.emplace_back(option.name.substr(2));
    std::vector<::option> table;
    for (std::size_t i = 0; i < options.size(); ++i)
        table.push_back(
            {names[i].c_str(), required_argument, nullptr, kFirstIndex + static_cast<int>(i)});
    table.push_back({"help", no_argument, nullptr, kHelp});
    table.push_back({nullptr, 0, nullptr, 0});

    opterr = 0;  // its problems are told here, with the usage
    optind = 1;
    // The leading ":" makes a missing value come back as ':' instead of '?', so the two get
    // different messages.
    for (int found; (found = getopt_long(argc, argv, ":", table.data(), nullptr)) != -1;) {
        const std::string given = argv[optind - 1];
        if (found == kHelp) {
            std::cout << usage;
            std::exit(0);
        }
        if (found == ':') refuse(given + " takes a value");
        if (found == '?' || found < kFirstIndex) refuse("unknown option " + given);
        // Table and options share one order: --rounds comes back as 256 and is options[0], --out
        // as 257, the program's first own option as 258.
        const Option& option = options[static_cast<std::size_t>(found - kFirstIndex)];
        const std::string_view value = optarg;
        if (auto* const text = std::get_if<std::string*>(&option.value)) {
            **text = value;
            continue;
        }
        int& number = *std::get<int*>(option.value);
        const char* const end = value.data() + value.size();
        const auto [stop, error] = std::from_chars(value.data(), end, number);
        // The whole text must be the number: "12x" stops early, "99999999999" overflows an int,
        // "0" is below 1, and an empty value has no digits.
        if (error != std::errc() || stop != end || number < 1) {
            refuse(std::string(option.name) + " needs a positive number");
        }
    }
    if (optind < argc) refuse("unexpected argument " + std::string(argv[optind]));
    if (!common.out_folder.empty() && !std::filesystem::is_directory(common.out_folder))
        refuse("--out " + common.out_folder + ": no such folder");
}

// Catching here also unwinds the benchmark's stack, so its local objects are destroyed before the
// message is printed.
int exit_code_of(void (*benchmark)(int argc, char** argv), int argc, char** argv) {
    try {
        benchmark(argc, argv);
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "error: " << error.what() << std::endl;
        return 1;
    }
}

}  // namespace bench
