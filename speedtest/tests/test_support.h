#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "speedtest/errors.h"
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

}  // namespace speedtest::testing
