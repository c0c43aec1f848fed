// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "speedtest/errors.h"
#include "speedtest/platform.h"
#include "speedtest/run.h"

namespace speedtest::testing {

// Clock readings from a script; once it runs out, each reading is one millisecond on.
class ScriptedClock {
public:
    explicit ScriptedClock(std::vector<std::int64_t> readings = {0})
        : readings_(std::move(readings)) {}

    std::int64_t next() {
        last_ = taken_ < readings_.size() ? readings_[taken_] : last_ + 1;
        ++taken_;
        return last_;
    }
    std::size_t taken() const { return taken_; }

private:
    std::vector<std::int64_t> readings_;
    std::size_t taken_ = 0;
    std::int64_t last_ = 0;
};

// What a run left behind: the log of what it did, and the error it ended with, if any.
struct Outcome {
    std::vector<std::string> log;  // "text: …" and "repaint", among the platform's own entries
    std::string error;             // "IoError 100: Read beyond end of file", or empty

    // The texts written to the status line, in order.
    std::vector<std::string> texts() const {
        std::vector<std::string> written;
        for (const auto& entry : log) {
            if (entry.starts_with("text: ")) written.push_back(entry.substr(6));
        }
        return written;
    }
};

class RecordingStatus final : public StatusLine {
public:
    explicit RecordingStatus(std::vector<std::string>& log) : log_(log) {}
    void set_text(std::string_view text) override { log_.push_back("text: " + std::string(text)); }
    void repaint() override { log_.push_back("repaint"); }

private:
    std::vector<std::string>& log_;
};

// Runs one test; platform entries go to `log` too when the platform writes there.
inline Outcome run_recorded(const std::string& path, std::int32_t limite, Platform& platform,
                            std::vector<std::string>& log) {
    RecordingStatus status(log);
    Outcome outcome;
    try {
        run(path, limite, status, platform);
    } catch (const IoError& error) {
        outcome.error = "IoError " + std::to_string(error.code()) + ": " + error.what();
    } catch (const FloatError& error) {
        outcome.error = std::string("FloatError: ") + error.what();
    }
    outcome.log = log;
    return outcome;
}

// A file that exists only in the script, a clock from the script, and a log of every call.
class ScriptedPlatform final : public Platform {
public:
    bool file_exists = true;
    std::int64_t file_size = 0;
    int open_error = 0;
    int size_error = 0;
    int read_error = 0;
    int failing_read = 0;  // which read fails with read_error, counting from 1; 0 for none
    int close_error = 0;
    ScriptedClock clock;
    int coarse_lag = 0;               // how far the coarse clock is behind the precise one
    bool log_clock_and_reads = true;  // long runs log only the rest

    std::vector<std::string> log;
    int files_open = 0;
    int reads = 0;
    int closes = 0;

    bool exists(const std::string& path) override {
        log.push_back("exists " + path);
        return file_exists;
    }
    int open(const std::string& path, File& file) override {
        log.push_back("open " + path);
        if (open_error != 0) return open_error;
        ++files_open;
        file = kHandle;
        return 0;
    }
    int size(File file, std::int64_t& bytes) override {
        log.push_back("size");
        if (!is_ours(file)) return error_codes::kInvalidHandle;
        bytes = file_size;
        return size_error;
    }
    int read(File file, Record) override {
        if (log_clock_and_reads) log.push_back("read");
        if (!is_ours(file)) return error_codes::kInvalidHandle;
        return ++reads == failing_read ? read_error : 0;
    }
    int close(File file) override {
        log.push_back("close");
        if (!is_ours(file)) return error_codes::kInvalidHandle;
        ++closes;
        --files_open;
        return close_error;
    }
    // Both clocks read the one script, each reading logged with the clock it came from.
    std::int64_t milliseconds() override { return reading("clock "); }
    std::int64_t coarse_milliseconds() override { return reading("tick ") - coarse_lag; }

    Outcome run(std::int32_t limite) { return run_recorded("f", limite, *this, log); }

private:
    static constexpr File kHandle = 42;

    // A run that passes on another handle than the one it was given fails, and says so.
    bool is_ours(File file) {
        if (file == kHandle) return true;
        log.push_back("wrong handle " + std::to_string(file));
        return false;
    }

    std::int64_t reading(const char* clock_name) {
        const auto milliseconds = clock.next();
        if (log_clock_and_reads) log.push_back(clock_name + std::to_string(milliseconds));
        return milliseconds;
    }
};

}  // namespace speedtest::testing
