#pragma once

#include <string>
#include <vector>

// What the benchmarks print and write.
namespace bench {

std::string fixed(double value, int decimals);

// "median (lowest to highest)", each with `decimals` decimals.
std::string median_and_range(const std::vector<double>& values, int decimals);

// One line of the console report, written as it comes: a benchmark takes minutes.
void say(const std::string& line);

std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& content);

}  // namespace bench
