// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

// The windowing layer's neutral rules, the same on every system: one program, run on each.

#include "toolkit/tests/rules.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/application.h"
#include "toolkit/caret.h"
#include "toolkit/error_report.h"
#include "toolkit/scaling.h"
#include "toolkit/spin_press.h"
#include "toolkit/tab_chain.h"
#include "toolkit/text.h"

namespace {

// Runs tables of inputs and expected results through the toolkit's functions for texts, scaling,
// dialog placement, tab order, spin button geometry and the caret after a text is replaced. A
// failure prints the row's name or input, and EXPECT lets the remaining rows run. A spin press has
// state, so its tests play events into a SpinPress and read what it asked of a RecordingDriver,
// with no real timer or mouse.
TEST(ErrorReportText, DotAfterTheLastCharacterWhenAboveTheDot) {
    // The character codes decide: '/' is 47, '.' is 46 and '-' is 45, so the slash gets a dot and
    // the minus does not; ')' and the space lie lower still. The accented letter ends in a UTF-8
    // byte above 127, which a signed char would hold as a negative number, below the dot.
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
    // The folders must go before the name is cut at its first dot: the other way round, "/a.b/run"
    // would be cut to "/a". The first letter keeps the case it has in the file name, and the
    // letters after it become lower case.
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
    // The capitals include accented ones, which a conversion of ASCII alone would leave as they
    // are; the ú, already lower case, and the spaces must come through unchanged.
    EXPECT_EQ(toolkit::lower_case("ÁRBOL Ñandú ÇÀ"), "árbol ñandú çà");
}

// The rows come from rules.h, shared with other test programs. For 28 × 96 / 120 the product is
// 2688; half the denominator, 60, makes it 2748, and the division truncates to 22. For -5 × 1 / 2
// the magnitude 5 + 1 gives 3, and the sign is put back last: -3.
TEST(Scaling, MulDivRoundsHalfAwayFromZero) {
    for (const toolkit::testing::MulDivRow& row : toolkit::testing::kMulDivRows)
        EXPECT_EQ(toolkit::mul_div(row.number, row.numerator, row.denominator), row.result)
            << row.number << " * " << row.numerator << " / " << row.denominator;
}

TEST(Scaling, ControlsThatTouchKeepTouching) {
    const toolkit::Bounds above{.left = 3, .top = 3, .width = 7, .height = 7};
    const toolkit::Bounds below{.left = 3, .top = 10, .width = 7, .height = 7};
    // The upper control's edges 3 and 10 become 2 and 8, the lower one's 10 and 17 become 8 and
    // 13, so two equal heights come out as 6 and 5. Scaling the height 7 by itself would give 5,
    // and a gap of one pixel between the controls.
    const toolkit::Bounds scaled_above = toolkit::scale_bounds(above, 25, 32);
    const toolkit::Bounds scaled_below = toolkit::scale_bounds(below, 25, 32);
    EXPECT_EQ(scaled_above.top + scaled_above.height, scaled_below.top);
}

// A text measure that stands for a system's: a line a fifth taller than the font, rounded up,
// which writes down what it was asked.
struct FakeTextMeasure {
    // A pointer, because form_scale takes the measure by value: a list held here would be filled
    // in the copy and lost to the test.
    std::vector<int>* asked;
    int operator()(int font_height) const {
        asked->push_back(font_height);
        // Adding 4 before dividing by 5 rounds the fifth up: 22 gives 22 + 26 / 5 = 27, and 45
        // gives 45 + 49 / 5 = 54.
        return font_height + (font_height + 4) / 5;
    }
};

TEST(Scaling, TheFormScalesByTheTextHeightAtTheScreensDensity) {
    const struct {
        const char* name;
        int screen_ppi;
        toolkit::Scale scale;
        // The font heights that form_scale asked about, in order; empty where it must not measure
        // at all.
        std::vector<int> measured;
    } rows[] = {
        // Designed at 120 dpi with a 28-pixel font, a line of it 33 pixels high there.
        {"at the designed density: as designed, nothing measured", 120, {28, 1, 1}, {}},
        {"96: the font 22.4, rounded", 96, {22, 27, 33}, {22}},
        {"144", 144, {34, 41, 33}, {34}},
        {"192: twice the font of 96", 192, {45, 54, 33}, {45}},
        {"72: smaller", 72, {17, 21, 33}, {17}},
    };
    for (const auto& row : rows) {
        std::vector<int> measured;
        // At 144 dpi the font is 28 × 144 / 120 = 33.6, rounded to 34; a line of it measures 41,
        // so the layout scales by 41 / 33, not by 144 / 120.
        const toolkit::Scale scale =
            toolkit::form_scale(120, 28, 33, row.screen_ppi, FakeTextMeasure{&measured});
        // Scale has no comparison of its own, so each field is checked separately.
        EXPECT_EQ(scale.font_height, row.scale.font_height) << row.name;
        EXPECT_EQ(scale.numerator, row.scale.numerator) << row.name;
        EXPECT_EQ(scale.denominator, row.scale.denominator) << row.name;
        EXPECT_EQ(measured, row.measured) << row.name;
    }
    const toolkit::Scale halved{.font_height = 14, .numerator = 1, .denominator = 2};
    // 22.5 rounds up to 23.
    EXPECT_EQ(halved(45), 23);
    // The edges are halved, not the sizes: left 1.5 becomes 2 and right 10 becomes 5, which leaves
    // a width of 3, though 7 halved by itself would round to 4. Top 3 and bottom 7 leave a height
    // of 4.
    EXPECT_EQ(halved(toolkit::Bounds{.left = 3, .top = 5, .width = 7, .height = 9}),
              (toolkit::Bounds{.left = 2, .top = 3, .width = 3, .height = 4}));
}

TEST(FileDialog, CentredAcrossAThirdOfTheWayDown) {
    const struct {
        const char* name;
        int screen_width, screen_height, width, height;
        int left, top;
    } rows[] = {
        {"a dialog on a larger screen", 1920, 1080, 600, 450, 660, 210},
        {"odd remainders truncated", 1025, 769, 300, 200, 362, 189},
        {"as large as the screen", 800, 600, 800, 600, 0, 0},
        {"larger than the screen: off the top left", 800, 600, 1000, 900, -100, -100},
    };
    for (const auto& row : rows) {
        // In the second row (1025 - 300) / 2 is 362.5 and (769 - 200) / 3 is 189.67, both cut
        // down. In the last the differences are -200 and -300, and both positions come out as -100
        // with no clamping.
        const toolkit::Bounds place =
            toolkit::dialog_place(row.screen_width, row.screen_height, row.width, row.height);
        EXPECT_EQ(place,
                  (toolkit::Bounds{
                      .left = row.left, .top = row.top, .width = row.width, .height = row.height}))
            << row.name;
    }
}

TEST(Form, TabChainByTabOrderThenAsBuilt) {
    // The chain holds indices, not tab orders. With orders 1, 0, 1, 0 the two zeros come first as
    // 1 and 3, then the two ones as 0 and 2; this row needs the sort to be stable.
    const struct {
        const char* name;
        std::vector<int> tab_orders;
        std::vector<std::size_t> chain;
    } rows[] = {
        {"by order, whatever the building order", {2, 0, 1}, {1, 2, 0}},
        {"left out: no tab order, or no focus", {-1, 1, -1, 0}, {3, 1}},
        {"equal orders as built", {1, 0, 1, 0}, {1, 3, 0, 2}},
        {"gaps in the orders", {7, 3}, {1, 0}},
        {"none", {-1, -1}, {}},
        {"no controls", {}, {}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(toolkit::tab_chain(row.tab_orders), row.chain) << row.name;
}

TEST(SpinButton, HalvesSplitAtTheMiddle) {
    using toolkit::SpinHalf;
    // An odd height shows which half gets the spare row: 57 / 2 is 28, so the up half has rows 0
    // to 27 and the down half the 29 rows from 28 to 56.
    EXPECT_EQ(toolkit::spin_half_bounds(24, 57, SpinHalf::Up),
              (toolkit::Bounds{.left = 0, .top = 0, .width = 24, .height = 28}));
    EXPECT_EQ(toolkit::spin_half_bounds(24, 57, SpinHalf::Down),
              (toolkit::Bounds{.left = 0, .top = 28, .width = 24, .height = 29}));
    // Both sides of each border: column 23 is the last inside and 24 is outside, row 56 is the
    // last inside and 57 is outside, and row 27 still belongs to the up half while 28 begins the
    // down half.
    const struct {
        int x, y;
        std::optional<SpinHalf> half;
    } points[] = {
        {0, 0, SpinHalf::Up},     {23, 27, SpinHalf::Up}, {0, 28, SpinHalf::Down},
        {23, 56, SpinHalf::Down}, {24, 10, std::nullopt}, {10, 57, std::nullopt},
        {-1, 10, std::nullopt},   {10, -1, std::nullopt},
    };
    for (const auto& point : points)
        EXPECT_EQ(toolkit::spin_half_at(24, 57, point.x, point.y), point.half)
            << point.x << "," << point.y;
}

TEST(SpinButton, ArrowATrianglePointingItsHalfsWay) {
    using toolkit::Point;
    using toolkit::SpinHalf;
    // For the first row, 24 / 3 = 8 is made 9 wide and 9 / 2 + 1 = 5 high; left is 12 - 4 = 8 and
    // top 14 - 2 = 12, so the base lies at y 17 and the tip at x 12. In the last row 6 / 3 = 2 is
    // raised to the least width, 3.
    const struct {
        const char* name;
        toolkit::Bounds half;
        SpinHalf direction;
        bool sunken;
        std::array<Point, 3> corners;  // the base's two, then the tip
    } rows[] = {
        {"up: a third of the width, made odd",
         {0, 0, 24, 28},
         SpinHalf::Up,
         false,
         {{{8, 17}, {17, 17}, {12, 12}}}},
        {"down, below the up half",
         {0, 28, 24, 29},
         SpinHalf::Down,
         false,
         {{{8, 40}, {17, 40}, {12, 45}}}},
        {"pressed: a pixel right and down",
         {0, 0, 24, 28},
         SpinHalf::Up,
         true,
         {{{9, 18}, {18, 18}, {13, 13}}}},
        {"at 192 dpi", {0, 0, 38, 45}, SpinHalf::Up, false, {{{13, 26}, {26, 26}, {19, 19}}}},
        {"too narrow for a third: three pixels",
         {0, 0, 6, 8},
         SpinHalf::Down,
         false,
         {{{2, 3}, {5, 3}, {3, 5}}}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(toolkit::spin_arrow(row.half, row.direction, row.sunken), row.corners)
            << row.name;
}

TEST(EditField, SelectionAfterTheProgramReplacesTheText) {
    using toolkit::Selection;
    // When settled_again is true the expected selection is the settled one, each end cut to the
    // new length: {1, 4} in a text of 2 becomes {1, 2}. When it is false, settled counts for
    // nothing and the caret keeps its distance from the end: 5 - 3 = 2 before, so 4 - 2 = 2 after,
    // and never below 0.
    const struct {
        const char* name;
        int old_length;
        int old_caret;
        int new_length;
        bool settled_again;
        Selection settled;
        Selection after;
    } rows[] = {
        {"put back as before the edit: where it was then", 4, 4, 3, true, {3, 3}, {3, 3}},
        {"put back, caret was at the start", 4, 1, 3, true, {0, 0}, {0, 0}},
        {"put back, shorter than the caret was", 5, 5, 2, true, {4, 4}, {2, 2}},
        {"put back, all was selected", 1, 1, 1, true, {0, 1}, {0, 1}},
        {"put back, selected towards the start", 4, 2, 3, true, {3, 1}, {3, 1}},
        {"put back, shorter than the selection", 5, 5, 2, true, {1, 4}, {1, 2}},
        {"other text: as far from the end as before", 3, 3, 1, false, {3, 3}, {1, 1}},
        {"other text, caret in the middle", 5, 3, 4, false, {0, 0}, {2, 2}},
        {"other text, a selection before: a bare caret", 3, 3, 2, false, {0, 3}, {2, 2}},
        {"shorter than the distance: the start", 6, 0, 2, false, {0, 0}, {0, 0}},
        {"longer", 1, 1, 3, false, {1, 1}, {3, 3}},
    };
    for (const auto& row : rows) {
        const Selection after = toolkit::selection_after_replacing(
            row.old_length, row.old_caret, row.new_length, row.settled_again, row.settled);
        // Anchor and caret are compared apart, since their order carries the direction: {3, 1} is
        // a selection made leftwards and must not turn into {1, 3}.
        EXPECT_EQ(after.anchor, row.after.anchor) << row.name;
        EXPECT_EQ(after.caret, row.after.caret) << row.name;
    }
}

// A spin button's press, driven by events as a backend passes them on, against a driver that
// writes down what the press asks of the system.
class RecordingDriver : public toolkit::SpinPress::Driver {
public:
    // In the order they were made, so the rows also check that the timer is started again before a
    // repeated step, and that the capture is released before the step of a click.
    std::vector<std::string> calls;

    void start_timer(int milliseconds) override {
        calls.push_back("timer " + std::to_string(milliseconds));
    }
    // Kept out of calls, because end() stops the timer even when nothing is held: the row with a
    // press outside expects an empty list although its tick gets that far.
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
    // Tick is the timer firing with the mouse still held by the button, TickMouseTaken the same
    // after something else took it.
    enum class Event { Press, Move, Release, Tick, TickMouseTaken, End };
    struct Step {
        Event event;
        // Read for Press, Move and Release only; the other events leave it empty.
        std::optional<SpinHalf> at;
    };
    // In the row where repeats pause, the first tick finds the pointer outside and only starts the
    // timer again, which gives a "timer 100" with no step after it. The second tick comes after
    // the move back and gives "timer 100" and "up". The release outside then adds no step.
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
        // A new pair for each row, so no press or recorded call carries over; the driver comes
        // first because the press keeps a reference to it.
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
                    // Ticks are played by hand, so a row can send one after the press has ended,
                    // as a late timer would; it must then do nothing that is recorded.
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
        // Whichever way the row ended its press, none may be left held.
        EXPECT_FALSE(press.pressed()) << row.name;
    }
}

TEST(SpinPress, OnlyTheHeldHalfWithThePointerOnItShowsSunken) {
    RecordingDriver driver;
    toolkit::SpinPress press(driver);
    press.press(toolkit::SpinHalf::Down);
    EXPECT_TRUE(press.sunken(toolkit::SpinHalf::Down));
    EXPECT_FALSE(press.sunken(toolkit::SpinHalf::Up));
    // The press goes on with the pointer outside: only inside_ changes, which is why moving back
    // shows the half sunken again with no new press.
    press.move(std::nullopt);
    EXPECT_FALSE(press.sunken(toolkit::SpinHalf::Down));
    press.move(toolkit::SpinHalf::Down);
    EXPECT_TRUE(press.sunken(toolkit::SpinHalf::Down));
    press.release(toolkit::SpinHalf::Down);
    EXPECT_FALSE(press.sunken(toolkit::SpinHalf::Down));
    // The release must stop the timer through end(); the flag is read here because calls does not
    // list stops.
    EXPECT_TRUE(driver.timer_stopped);
}

}  // namespace
