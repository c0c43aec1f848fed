// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

// The windowing layer's neutral rules, the same on every system: one program, run on each.

#include "toolkit/tests/rules.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "toolkit/application.h"
#include "toolkit/caret.h"
#include "toolkit/error_report.h"
#include "toolkit/scaling.h"
#include "toolkit/spin_press.h"
#include "toolkit/text.h"

namespace {

TEST(ErrorReportText, DotAfterTheLastCharacterWhenAboveTheDot) {
    const struct {
        const char* message;
        const char* shown;
    } rows[] = {
        {"File not found", "File not found."},  // a letter
        {"I/O error 32", "I/O error 32."},      // a digit
        {"a/", "a/."},                          // the slash, just above the dot
        {"Límite sí", "Límite sí."},            // an accented letter
        {"Done.", "Done."},                     // the dot stays single
        {"a -", "a -"},                         // the minus, just below the dot
        {"(x)", "(x)"},
        {"x ", "x "},
        {"", ""},
    };
    for (const auto& row : rows)
        EXPECT_EQ(toolkit::error_report_text(row.message), row.shown)
            << "message: \"" << row.message << "\"";
}

// Paths as every system writes them; Windows' own (backslashes, drives) are its tests'.
TEST(ApplicationTitle, FromTheProgramFile) {
    const struct {
        const char* program_file;
        const char* title;
    } rows[] = {
        {"/usr/bin/tarvesco", "tarvesco"},
        {"/opt/TARVESCO.EXE", "Tarvesco"},  // upper case, with an extension
        {"tArVeSCO", "tarvesco"},           // lower case after the first letter only
        {"/x/my.prog.v2", "my"},            // cut at the first dot
        {"/a.b/run", "run"},                // a dot in a folder's name
        {"/x/ÁRBOL.BIN", "Árbol"},          // letters beyond ASCII
        {"/x/ÑANDÚ", "Ñandú"},
        {"/x/.hidden", ""},  // nothing before the dot
    };
    for (const auto& row : rows)
        EXPECT_EQ(toolkit::application_title(row.program_file), row.title) << row.program_file;
}

TEST(Text, LowerCaseBeyondAscii) {
    EXPECT_EQ(toolkit::lower_case("ÁRBOL Ñandú ÇÀ"), "árbol ñandú çà");
}

TEST(Scaling, MulDivRoundsHalfAwayFromZero) {
    for (const toolkit::testing::MulDivRow& row : toolkit::testing::kMulDivRows)
        EXPECT_EQ(toolkit::mul_div(row.number, row.numerator, row.denominator), row.result)
            << row.number << " * " << row.numerator << " / " << row.denominator;
}

TEST(Scaling, ControlsThatTouchKeepTouching) {
    const toolkit::Bounds above{.left = 3, .top = 3, .width = 7, .height = 7};
    const toolkit::Bounds below{.left = 3, .top = 10, .width = 7, .height = 7};
    const toolkit::Bounds scaled_above = toolkit::scale_bounds(above, 25, 32);
    const toolkit::Bounds scaled_below = toolkit::scale_bounds(below, 25, 32);
    EXPECT_EQ(scaled_above.top + scaled_above.height, scaled_below.top);
}

TEST(EditField, CaretAfterTheProgramReplacesTheText) {
    const struct {
        const char* name;
        int old_length;
        int old_caret;
        int new_length;
        bool settled_again;
        int settled_caret;
        int caret;
    } rows[] = {
        {"put back as before the edit: where it was then", 4, 4, 3, true, 3, 3},
        {"put back, caret was at the start", 4, 1, 3, true, 0, 0},
        {"put back, shorter than the caret was", 5, 5, 2, true, 4, 2},
        {"other text: as far from the end as before", 3, 3, 1, false, 3, 1},
        {"other text, caret in the middle", 5, 3, 4, false, 0, 2},
        {"shorter than the distance: the start", 6, 0, 2, false, 0, 0},
        {"longer", 1, 1, 3, false, 1, 3},
    };
    for (const auto& row : rows)
        EXPECT_EQ(toolkit::caret_after_replacing(row.old_length, row.old_caret, row.new_length,
                                                 row.settled_again, row.settled_caret),
                  row.caret)
            << row.name;
}

// A spin button's press, driven by events as a backend passes them on, against a driver that
// writes down what the press asks of the system.
class RecordingDriver : public toolkit::SpinPress::Driver {
public:
    std::vector<std::string> calls;

    void start_timer(int milliseconds) override {
        calls.push_back("timer " + std::to_string(milliseconds));
    }
    void stop_timer() override { timer_stopped = true; }
    void take_capture() override { calls.push_back("capture"); }
    void release_capture() override { calls.push_back("release capture"); }
    void repaint() override {}
    void step(toolkit::SpinHalf half) override {
        calls.push_back(half == toolkit::SpinHalf::Up ? "up" : "down");
    }

    bool timer_stopped = false;
};

TEST(SpinPress, StepsRepeatsAndEnds) {
    using toolkit::SpinHalf;
    constexpr std::optional<SpinHalf> up = SpinHalf::Up;
    constexpr std::optional<SpinHalf> down = SpinHalf::Down;
    constexpr std::optional<SpinHalf> outside = std::nullopt;
    enum class Event { Press, Move, Release, Tick, TickMouseTaken, End };
    struct Step {
        Event event;
        std::optional<SpinHalf> at;
    };
    const struct {
        const char* name;
        std::vector<Step> events;
        std::vector<std::string> calls;
    } rows[] = {
        {"a click",
         {{Event::Press, up}, {Event::Release, up}},
         {"capture", "timer 400", "release capture", "up"}},
        {"held: 400 ms, then every 100 ms, and the release adds one",
         {{Event::Press, down}, {Event::Tick, {}}, {Event::Tick, {}}, {Event::Release, down}},
         {"capture", "timer 400", "timer 100", "down", "timer 100", "down", "release capture",
          "down"}},
        {"released in the other half",
         {{Event::Press, up}, {Event::Move, down}, {Event::Release, down}},
         {"capture", "timer 400", "release capture"}},
        {"released outside",
         {{Event::Press, down}, {Event::Release, outside}},
         {"capture", "timer 400", "release capture"}},
        {"repeats pause outside the half and go on back in it",
         {{Event::Press, up},
          {Event::Move, down},
          {Event::Tick, {}},
          {Event::Move, up},
          {Event::Tick, {}},
          {Event::Release, outside}},
         {"capture", "timer 400", "timer 100", "timer 100", "up", "release capture"}},
        {"a press outside is none",
         {{Event::Press, outside}, {Event::Tick, {}}, {Event::Release, outside}},
         {}},
        {"a second press while held counts for nothing",
         {{Event::Press, up}, {Event::Press, down}, {Event::Release, up}},
         {"capture", "timer 400", "release capture", "up"}},
        {"the mouse taken away: no more steps",
         {{Event::Press, up}, {Event::TickMouseTaken, {}}, {Event::Tick, {}}, {Event::Release, up}},
         {"capture", "timer 400", "release capture"}},
        {"hidden or disabled while held: no step on the release",
         {{Event::Press, up}, {Event::End, {}}, {Event::Release, up}},
         {"capture", "timer 400", "release capture"}},
    };
    for (const auto& row : rows) {
        RecordingDriver driver;
        toolkit::SpinPress press(driver);
        for (const Step& step : row.events) {
            switch (step.event) {
                case Event::Press:
                    press.press(step.at);
                    break;
                case Event::Move:
                    press.move(step.at);
                    break;
                case Event::Release:
                    press.release(step.at);
                    break;
                case Event::Tick:
                    press.repeat(true);
                    break;
                case Event::TickMouseTaken:
                    press.repeat(false);
                    break;
                case Event::End:
                    press.end();
                    break;
            }
        }
        EXPECT_EQ(driver.calls, row.calls) << row.name;
        EXPECT_FALSE(press.pressed()) << row.name;
    }
}

TEST(SpinPress, OnlyTheHeldHalfWithThePointerOnItShowsSunken) {
    RecordingDriver driver;
    toolkit::SpinPress press(driver);
    press.press(toolkit::SpinHalf::Down);
    EXPECT_TRUE(press.sunken(toolkit::SpinHalf::Down));
    EXPECT_FALSE(press.sunken(toolkit::SpinHalf::Up));
    press.move(std::nullopt);
    EXPECT_FALSE(press.sunken(toolkit::SpinHalf::Down));
    press.move(toolkit::SpinHalf::Down);
    EXPECT_TRUE(press.sunken(toolkit::SpinHalf::Down));
    press.release(toolkit::SpinHalf::Down);
    EXPECT_FALSE(press.sunken(toolkit::SpinHalf::Down));
    EXPECT_TRUE(driver.timer_stopped);
}

}  // namespace
