#pragma once

#include <string>

namespace bench {

// What the figures were measured on, for the report.
struct Machine {
    std::string processor;
    int cores = 0;
    double memory_gib = 0;
    std::string kernel;
    std::string file_system;  // of the folder the files were read from
    std::string clock_source;
    std::string compiler;
    std::string build_type;
    std::string dd_version;
    std::string fio_version;
    std::string date;  // UTC, of the run
};

Machine describe_machine(const std::string& folder);

}  // namespace bench
