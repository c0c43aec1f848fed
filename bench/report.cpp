// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#include "bench/report.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>

#include "bench/stats.h"

namespace bench {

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

std::string median_and_range(const std::vector<double>& values, int decimals) {
    return fixed(median(values), decimals) + " (" + fixed(smallest(values), decimals) + " to " +
           fixed(largest(values), decimals) + ")";
}

void say(const std::string& line) { std::cout << line << std::endl; }

// In binary mode, so that a page read and written on Windows keeps its line ends.
std::string read_file(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw std::runtime_error("cannot read " + path);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void write_file(const std::string& path, const std::string& content) {
    std::ofstream file(path, std::ios::binary);
    file << content;
    if (!file.flush()) throw std::runtime_error("cannot write " + path);
}

void parse_options(int argc, char** argv, std::string_view usage, CommonOptions& common,
                   std::initializer_list<Option> own) {
    std::vector<Option> options{{"--rounds", &common.rounds}, {"--out", &common.out_folder}};
    options.insert(options.end(), own.begin(), own.end());
    const auto refuse = [usage](const std::string& problem) {
        std::cerr << "error: " << problem << "\n" << usage;
        std::exit(2);
    };
    for (int at = 1; at < argc; ++at) {
        const std::string name = argv[at];
        if (name == "--help") {
            std::cout << usage;
            std::exit(0);
        }
        const auto option =
            std::find_if(options.begin(), options.end(),
                         [&name](const Option& known) { return known.name == name; });
        if (option == options.end()) refuse("unknown option " + name);
        if (at + 1 >= argc) refuse(name + " takes a value");
        const std::string_view value = argv[++at];
        if (auto* const text = std::get_if<std::string*>(&option->value)) {
            **text = value;
            continue;
        }
        int& number = *std::get<int*>(option->value);
        const char* const end = value.data() + value.size();
        const auto [stop, error] = std::from_chars(value.data(), end, number);
        if (error != std::errc() || stop != end || number < 1) {
            refuse(name + " needs a positive number");
        }
    }
}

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
