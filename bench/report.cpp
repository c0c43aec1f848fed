#include "bench/report.h"

#include <cstdio>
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

std::string median_and_range(const std::vector<double>& values, int decimals) {
    return fixed(median(values), decimals) + " (" + fixed(smallest(values), decimals) + " to " +
           fixed(largest(values), decimals) + ")";
}

void say(const std::string& line) { std::cout << line << std::endl; }

std::string read_file(const std::string& path) {
    std::ifstream file(path);
    if (!file) throw std::runtime_error("cannot read " + path);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void write_file(const std::string& path, const std::string& content) {
    std::ofstream file(path);
    file << content;
    if (!file.flush()) throw std::runtime_error("cannot write " + path);
}

}  // namespace bench
