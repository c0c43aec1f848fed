// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

// The main window as a person and a screen reader meet it, written once against the test
// driver and run on each backend through its own system's events. What only one backend has
// is tested beside its driver (qt/, win32/).

#include "ui/Unit1.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <random>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "speedtest/tests/test_support.h"
#include "toolkit/scaling.h"
#include "toolkit/tests/driver.h"
#include "ui/tests/designed_layout.h"
#include "ui/tests/temporary_file.h"
#include "ui/tests/window_cases.h"
#include "ui/tests/window_checks.h"

namespace ui::testing {

using toolkit::testing::Driver;
using toolkit::testing::Key;
using toolkit::testing::rgb;
using toolkit::testing::Role;
using toolkit::testing::system_colour;

void expect_controls_as_designed(TForm1& form, Driver& driver) {
    const auto density = density_of(form.pixels_per_inch());
    if (!density) GTEST_SKIP() << "no expectations for " << form.pixels_per_inch() << " dpi";
    for (const DesignedControl& expected : kDesigned) {
        SCOPED_TRACE(expected.name);
        const std::optional<toolkit::testing::Look> found =
            driver.find(expected.name, expected.kind);
        ASSERT_TRUE(found);
        const toolkit::testing::Look& look = *found;
        EXPECT_EQ(look.bounds,
                  toolkit::scale_bounds(expected.bounds, density->numerator, density->denominator));
        EXPECT_EQ(look.text, expected.text);
        EXPECT_EQ(look.underline, expected.underline);
        // A spin button may draw no text, and then has no font of its own.
        if (look.family || expected.kind != Kind::SpinButton) {
            ASSERT_TRUE(look.family);
            EXPECT_EQ(*look.family, expected.family ? expected.family : "Arial");
            EXPECT_EQ(look.pixel_height, expected.family ? density->scaled(expected.font_height)
                                                         : density->font_height);
            // The face actually drawn: a missing face falls back to another family or width
            // without a word.
            if (const char* face = drawn_face(expected.family ? expected.family : "Arial")) {
                EXPECT_EQ(look.drawn_family, face);
                EXPECT_EQ(look.drawn_style, "Regular");
            }
        }
        if (expected.text_colour) {
            EXPECT_EQ(look.text_colour, rgb(*expected.text_colour));
        }
        if (expected.kind == Kind::Label) {
            // Opaque, on one line from the top-left corner, an ampersand shown as itself.
            ASSERT_TRUE(look.background);
            EXPECT_EQ(*look.background, std::string(expected.name) == "estado"
                                            ? system_colour(toolkit::Colour::Source::InfoText)
                                            : rgb(colours::blue));
            EXPECT_TRUE(look.one_line_from_the_top_left);
            EXPECT_TRUE(look.shows_ampersands);
        }
    }
    EXPECT_EQ(driver.look(*form.segundos).text_colour,
              system_colour(toolkit::Colour::Source::WindowText));
}

void expect_window_as_designed(TForm1& form, Driver& driver) {
    const auto density = density_of(form.pixels_per_inch());
    if (!density) GTEST_SKIP() << "no expectations for " << form.pixels_per_inch() << " dpi";
    const toolkit::testing::WindowLook window = driver.window_look();
    EXPECT_EQ(window.title, "Tarvesco");
    EXPECT_EQ(form.caption(), "Tarvesco");
    EXPECT_EQ(window.client_width, density->scaled(554));
    EXPECT_EQ(window.client_height, density->scaled(348));
    EXPECT_EQ(form.client_width(), window.client_width);
    EXPECT_EQ(form.client_height(), window.client_height);
    EXPECT_FALSE(window.resizable);
    EXPECT_TRUE(window.close_button);
    EXPECT_FALSE(window.minimize_button);
    EXPECT_FALSE(window.maximize_button);
    EXPECT_FALSE(window.help_button);
    EXPECT_EQ(window.background, rgb(colours::blue));
}

namespace {

// A file far too large to read in a second from the cache, yet sized at once: sparse.
#ifdef _WIN32
constexpr std::int64_t kFarTooLargeToReadInASecond = std::int64_t{16} * 1024 * 1024 * 1024;
#else
constexpr std::int64_t kFarTooLargeToReadInASecond = std::int64_t{64} * 1024 * 1024 * 1024;
#endif

// The characters of a UTF-8 text, each in UTF-8.
std::vector<std::string> characters_of(std::string_view text) {
    std::vector<std::string> characters;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t length = 1;
        while (at + length < text.size() &&
               (static_cast<unsigned char>(text[at + length]) & 0xC0) == 0x80)
            ++length;
        characters.emplace_back(text.substr(at, length));
        at += length;
    }
    return characters;
}

// Clicks Empezar and reads the error report that comes up, if one does.
toolkit::testing::Report run_test(TForm1& form, Driver& driver) {
    return driver.click_for_report(*form.Button1);
}

// What the field must always show: limite, within its bounds, in plain decimal form.
bool shows_limite(const TForm1& form, Driver& driver) {
    return form.limite >= kShortestLimit && form.limite <= kLongestLimit &&
           driver.text(*form.segundos) == std::to_string(form.limite);
}

// ---- The layout, and where it depends on the screen's density

TEST(Layout, EveryControlAsDesigned) {
    TForm1 form;
    Driver driver(form);
    expect_controls_as_designed(form, driver);
}

TEST(Layout, Window) {
    TForm1 form;
    Driver driver(form);
    expect_window_as_designed(form, driver);
}

// Centred by the outer size, halves truncated, and not clamped to the screen.
TEST(Layout, Centring) {
    TForm1 form;
    Driver driver(form);
    const toolkit::testing::Screen screen = driver.screen();
    EXPECT_EQ(form.left(), screen.width / 2 - form.width() / 2);
    EXPECT_EQ(form.top(), screen.height / 2 - form.height() / 2);
    if (form.width() > screen.width) {
        EXPECT_LT(form.left(), 0);
    }
    // The outer size is the client area with the frame and caption bar, where the system draws
    // them.
    if (driver.window_look().caption_bar) {
        EXPECT_GT(form.height(), form.client_height());
    }

    driver.show();
    const toolkit::Bounds shown = driver.outer_bounds();
    EXPECT_EQ(shown.width, form.width());
    EXPECT_EQ(shown.height, form.height());
    // Some systems pull a window that sticks out back a little.
    if (form.left() >= 0) {
        EXPECT_EQ(shown.left, form.left());
        EXPECT_EQ(shown.top, form.top());
    }
}

// The focused button shows a dotted rectangle inside its face, at every density; without the
// focus there is none.
TEST(Layout, FocusedButtonLooksDifferent) {
    TForm1 form;
    Driver driver(form);
    driver.show(true);
    for (const toolkit::TButton* button : {form.Button1, form.Button2, form.Button3}) {
        SCOPED_TRACE(button->name());
        driver.focus(*form.Edit1);
        const std::vector<toolkit::testing::Rgb> unfocused = driver.pixels(*button);
        driver.focus(*button);
        ASSERT_TRUE(driver.has_focus(*button));
        const std::vector<toolkit::testing::Rgb> focused = driver.pixels(*button);
        ASSERT_EQ(focused.size(), unfocused.size());
        int different = 0;
        for (std::size_t i = 0; i < focused.size(); ++i)
            if (focused[i] != unfocused[i]) ++different;
        // At least half the outline of a rectangle somewhat inside the button.
        EXPECT_GE(different, (button->width() + button->height()) / 2);
    }
}

// ---- Keyboard and screen readers

TEST(Keyboard, TabOrderSkipsTheSpinButton) {
    TForm1 form;
    Driver driver(form);
    driver.show(true);
    EXPECT_TRUE(driver.has_focus(*form.Edit1));
    const std::vector<const toolkit::TControl*> chain = {form.Button1, form.Button2, form.segundos,
                                                         form.Button3, form.Edit1};
    for (const toolkit::TControl* next : chain) {
        driver.press(Key::Tab);
        EXPECT_TRUE(driver.has_focus(*next)) << next->name();
    }
    EXPECT_FALSE(driver.takes_focus(*form.SpinButton1));
    driver.click_at(*form.SpinButton1, 12, 10);
    EXPECT_TRUE(driver.has_focus(*form.Edit1));
}

// Enter (either key) and Space on a focused button click it; Escape does nothing.
struct ClickKey {
    const char* name;
    Key key;
};

void PrintTo(const ClickKey& key, std::ostream* out) { *out << key.name; }

class KeyboardClicks : public ::testing::TestWithParam<ClickKey> {};

TEST_P(KeyboardClicks, TheFocusedButton) {
    const Key key = GetParam().key;
    speedtest::testing::ScriptedPlatform files;
    files.file_exists = false;
    TForm1 form;
    form.platform = &files;
    Driver driver(form);
    driver.show(true);
    const auto press = [&](const toolkit::TControl& button) {
        driver.focus(button);
        driver.press(button, key);
    };

    press(*form.Button1);
    EXPECT_EQ(form.estado->caption(), "Fichero no existente");

    const toolkit::testing::FileDialog dialog =
        driver.file_dialog_from([&] { press(*form.Button3); }, std::nullopt);
    EXPECT_TRUE(dialog.shown);
    EXPECT_EQ(dialog.title, "Elige un fichero");

    for (const toolkit::TControl* focused :
         std::vector<const toolkit::TControl*>{form.Edit1, form.Button1}) {
        driver.focus(*focused);
        driver.press(*focused, Key::Escape);
        EXPECT_TRUE(driver.shown());
    }
    press(*form.Button2);
    EXPECT_FALSE(driver.shown(true));
}

std::string name_of(const ::testing::TestParamInfo<ClickKey>& key) { return key.param.name; }

const ClickKey kClickKeys[] = {
    {"Enter", Key::Enter},
    {"KeypadEnter", Key::KeypadEnter},
    {"Space", Key::Space},
};

INSTANTIATE_TEST_SUITE_P(Keys, KeyboardClicks, ::testing::ValuesIn(kClickKeys), name_of);

// What a screen reader reads: the window by its caption, the fields named after their captions
// with their texts as values, the buttons by their captions, the picture passed over as a
// decoration, the status line as a status bar whose name is its text, and the spin button named
// after the field it steps, with its two steps as its actions.
TEST(ScreenReader, EveryControlIsRead) {
    TForm1 form;
    Driver driver(form);
    driver.show();
    EXPECT_EQ(driver.accessible().name, "Tarvesco");

    const toolkit::testing::Accessible path = driver.accessible(*form.Edit1);
    EXPECT_EQ(path.name, "Fichero");
    EXPECT_EQ(path.role, Role::Text);
    EXPECT_EQ(path.value, "Introduce aquí el fichero");
    const toolkit::testing::Accessible seconds = driver.accessible(*form.segundos);
    EXPECT_EQ(seconds.name, "Límite en segundos");
    EXPECT_EQ(seconds.role, Role::Text);
    EXPECT_EQ(seconds.value, "999");

    for (const toolkit::TButton* button : {form.Button1, form.Button2, form.Button3}) {
        const toolkit::testing::Accessible read = driver.accessible(*button);
        EXPECT_EQ(read.name, button->caption());
        EXPECT_FALSE(read.passed_over) << button->name();
    }
    const toolkit::testing::Accessible picture = driver.accessible(*form.Image1);
    EXPECT_EQ(picture.role, Role::Graphic);
    EXPECT_TRUE(picture.passed_over);
    EXPECT_EQ(picture.name, "");

    const toolkit::testing::Accessible status = driver.accessible(*form.estado);
    EXPECT_EQ(status.role, Role::StatusBar);
    EXPECT_EQ(status.name, "Esperando la introducción del fichero");
    form.estado->set_caption("Fichero no existente");
    EXPECT_EQ(driver.accessible(*form.estado).name, "Fichero no existente");

    const toolkit::testing::Accessible spin = driver.accessible(*form.SpinButton1);
    EXPECT_EQ(spin.role, Role::SpinButton);
    EXPECT_EQ(spin.name, "Límite en segundos");  // what it steps
    // Clients get the names themselves, untranslated, and say them as they are.
    EXPECT_EQ(spin.actions, (std::vector<std::string>{"Aumentar", "Disminuir"}));
    EXPECT_EQ(spin.spoken_actions, (std::vector<std::string>{"Aumentar", "Disminuir"}));
}

// The spin button's two actions step the limit as clicks on its halves do, wrapping round, and
// each step's value is said.
TEST(ScreenReader, SpinButtonStepsThroughItsActions) {
    TForm1 form;
    Driver driver(form);
    driver.show();
    const std::vector<std::string> actions = driver.accessible(*form.SpinButton1).actions;
    ASSERT_EQ(actions.size(), 2u);
    driver.announced();
    ASSERT_TRUE(driver.act(*form.SpinButton1, actions[0]));
    EXPECT_EQ(form.limite, 1);
    EXPECT_EQ(driver.text(*form.segundos), "1");
    EXPECT_EQ(driver.announced(), std::vector<std::string>{"1"});
    ASSERT_TRUE(driver.act(*form.SpinButton1, actions[1]));
    EXPECT_EQ(driver.announced(), std::vector<std::string>{"999"});
    ASSERT_TRUE(driver.act(*form.SpinButton1, actions[1]));
    EXPECT_EQ(form.limite, 998);
    EXPECT_EQ(driver.text(*form.segundos), "998");
    EXPECT_EQ(driver.announced(), std::vector<std::string>{"998"});
}

// The designed rectangle still clips a long result, but its whole text is the tooltip and the
// accessible name; a text that fits needs no tooltip.
TEST(ScreenReader, ClippedStatusTextIsAvailableWhole) {
    TForm1 form;
    Driver driver(form);
    const std::string result = "16957446 KBytes / 12.01 segundos=1411826 KB/s";
    form.estado->set_caption(result);
    EXPECT_GT(driver.text_width(*form.estado, result), form.estado->width());
    EXPECT_EQ(driver.tooltip(*form.estado), result);
    EXPECT_EQ(driver.accessible(*form.estado).name, result);
    form.estado->set_caption("Fichero no existente");
    EXPECT_EQ(driver.tooltip(*form.estado), std::nullopt);
}

// ---- A read-speed test from the window

TEST(Run, ShowsTheReadingTextAtOnceThenTheResult) {
    // Sparse, so that it reads quickly from the cache, yet takes well over a millisecond.
    const std::int64_t records = 96 * 1024 * 1024 / 6144;
    const TemporaryFile file("fichero de prueba", records * 6144 + 5000);
    ASSERT_TRUE(file.made());
    TForm1 form;
    Driver driver(form);
    driver.show(true);
    form.Edit1->set_text(file.path());
    driver.record_paints(*form.estado);

    const toolkit::testing::Report report = run_test(form, driver);
    ASSERT_FALSE(report.shown) << report.text;
    ASSERT_FALSE(driver.painted().empty());
    EXPECT_EQ(driver.painted().front(), "Leyendo del fichero 100663296 bytes.");
    const std::string result = driver.text(*form.estado);
    std::smatch parts;
    ASSERT_TRUE(std::regex_match(
        result, parts, std::regex("^98304 KBytes / (\\d+\\.\\d\\d) segundos=(\\d+) KB/s$")))
        << result;
    // The rate fits the elapsed seconds shown, to their rounding.
    const double seconds = std::stod(parts[1]);
    const double rate = std::stod(parts[2]);
    EXPECT_LE(rate, 98304 / std::max(seconds - 0.005, 0.0001) + 1) << result;
    EXPECT_GE(rate, 98304 / (seconds + 0.005) - 1) << result;
}

TEST(Run, MissingFileIsToldOnTheStatusLine) {
    TForm1 form;
    Driver driver(form);
    EXPECT_EQ(form.Edit1->text(), "Introduce aquí el fichero");
    ASSERT_FALSE(std::filesystem::exists(std::filesystem::path(u8"Introduce aquí el fichero")));
    const toolkit::testing::Report report = run_test(form, driver);
    EXPECT_FALSE(report.shown);
    EXPECT_EQ(driver.text(*form.estado), "Fichero no existente");
}

// What a run shows, exactly: the files and the clock are scripted. The clock reads 0, then 1
// from the tick the run waits for until the end, which comes `elapsed` ms later.
TEST(Run, ScriptedRuns) {
    TForm1 form;
    Driver driver(form);
    driver.show(true);
    for (const ScriptedRun& row : kScriptedRuns) {
        SCOPED_TRACE(row.name);
        speedtest::testing::ScriptedPlatform files;
        script(files, row);
        form.platform = &files;
        form.estado->set_caption(kWaiting);
        form.Edit1->set_text("datos.bin");
        driver.announced();  // and the waiting text painted, before the run paints its own
        driver.record_paints(*form.estado);
        const toolkit::testing::Report shown = run_test(form, driver);

        EXPECT_EQ(driver.text(*form.estado), row.status);
        // The outcome is said once; the reading text, which it replaces in the same turn,
        // never; after a failure the report speaks alone.
        EXPECT_EQ(driver.announced(),
                  shown.shown ? std::vector<std::string>{} : std::vector<std::string>{row.status});
        EXPECT_EQ(shown.shown ? shown.text : "", row.report);
        if (shown.shown) {
            EXPECT_EQ(shown.caption, "tarvesco");  // this test's file is tarvesco.ui_test
            EXPECT_TRUE(shown.error_icon);
            EXPECT_TRUE(shown.only_ok);
        }
        // Painted before any record is read.
        if (*row.reading_text != '\0') {
            ASSERT_FALSE(driver.painted().empty());
            EXPECT_EQ(driver.painted().front(), row.reading_text);
        }
        EXPECT_EQ(files.files_open, 0);
        EXPECT_EQ(files.log.front(), "exists datos.bin");
    }
}

// After a failure the window stays usable: the next run goes ahead.
TEST(Run, NextRunAfterAFailure) {
    speedtest::testing::ScriptedPlatform files;
    files.open_error = 5;
    TForm1 form;
    form.platform = &files;
    Driver driver(form);
    driver.show();
    EXPECT_EQ(run_test(form, driver).text, "File access denied.");
    files.open_error = 0;
    files.file_exists = false;
    EXPECT_FALSE(run_test(form, driver).shown);
    EXPECT_EQ(driver.text(*form.estado), "Fichero no existente");
}

// A limit of one second on a file far too large to read in it.
TEST(Run, OneSecondLimitEndsTheRunInAboutASecond) {
    const std::int64_t size = kFarTooLargeToReadInASecond;
    const TemporaryFile file("enorme", size);
    ASSERT_TRUE(file.made());
    TForm1 form;
    Driver driver(form);
    driver.paste(*form.segundos, "1");
    ASSERT_EQ(form.limite, 1);
    form.Edit1->set_text(file.path());
    driver.show(true);
    driver.record_paints(*form.estado);

    const auto started = std::chrono::steady_clock::now();
    const toolkit::testing::Report report = run_test(form, driver);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::steady_clock::now() - started)
                          .count();
    ASSERT_FALSE(report.shown) << report.text;
    ASSERT_FALSE(driver.painted().empty());
    EXPECT_EQ(driver.painted().front(),
              "Leyendo del fichero " + std::to_string(size / 6144 * 6144) + " bytes.");
    const std::string result = driver.text(*form.estado);
    std::smatch parts;
    ASSERT_TRUE(std::regex_match(
        result, parts, std::regex("^(\\d+) KBytes / (\\d+\\.\\d\\d) segundos=(\\d+) KB/s$")))
        << result;
    EXPECT_LT(std::stoll(parts[1]), size / 1024) << result;  // stopped before the end
    const double seconds = std::stod(parts[2]);
    EXPECT_TRUE(seconds >= 0.99 && seconds < 1.5) << result;
    EXPECT_LT(took, 3000) << "the run took " << took << " ms";
}

// ---- The file dialog and closing

TEST(Dialog, FileDialogConfirmCancelAndRemember) {
    const TemporaryFile first("primero.bin", 10);
    ASSERT_TRUE(first.made());
    TForm1 form;
    Driver driver(form);
    driver.show(true);

    toolkit::testing::FileDialog seen = driver.click_for_file(*form.Button3, first.path());
    ASSERT_TRUE(seen.shown);
    EXPECT_EQ(seen.title, "Elige un fichero");
    EXPECT_TRUE(seen.modal);
    EXPECT_TRUE(seen.one_file_of_any_type) << seen.kind;
    EXPECT_EQ(seen.outer.left, (seen.screen_width - seen.outer.width) / 2);
    EXPECT_EQ(seen.outer.top, (seen.screen_height - seen.outer.height) / 3);
    EXPECT_EQ(form.Edit1->text(), first.path());

    form.Edit1->set_text("a mano");
    seen = driver.click_for_file(*form.Button3, std::nullopt);
    ASSERT_TRUE(seen.shown);
    EXPECT_EQ(seen.opens_with, first.path());  // the path chosen last
    EXPECT_EQ(form.Edit1->text(), "a mano");   // cancelled: unchanged
}

TEST(Dialog, SalirClosesTheWindow) {
    TForm1 form;
    Driver driver(form);
    driver.show();
    driver.click(*form.Button2);
    EXPECT_FALSE(driver.shown(true));
}

// ---- The time limit

// Each step's value is said, as the field shows it.
TEST(Limit, SpinButtonStepsAndWraps) {
    TForm1 form;
    Driver driver(form);
    driver.show(true);
    const int width = form.SpinButton1->width();
    const int height = form.SpinButton1->height();
    driver.announced();
    for (const LimitStep& step : kLimitSteps) {
        driver.click_at(*form.SpinButton1, width / 2,
                        step.half == toolkit::SpinHalf::Up ? height / 4 : height * 3 / 4);
        EXPECT_EQ(form.limite, step.limite);
        EXPECT_EQ(driver.text(*form.segundos), std::to_string(step.limite));
        EXPECT_EQ(driver.announced(), std::vector<std::string>{std::to_string(step.limite)});
    }
}

// Up and Down in the field make the spin button's steps, and only there.
TEST(Limit, UpAndDownKeysStepTheLimitAsTheSpinButtonDoes) {
    TForm1 form;
    Driver driver(form);
    driver.show(true);
    driver.focus(*form.segundos);
    driver.announced();
    for (const LimitStep& step : kLimitSteps) {
        driver.press(*form.segundos, step.half == toolkit::SpinHalf::Up ? Key::Up : Key::Down);
        EXPECT_EQ(form.limite, step.limite);
        EXPECT_EQ(driver.text(*form.segundos), std::to_string(step.limite));
        EXPECT_TRUE(driver.has_focus(*form.segundos));
        EXPECT_EQ(driver.announced(), std::vector<std::string>{std::to_string(step.limite)});
    }
    driver.focus(*form.Edit1);
    driver.press(*form.Edit1, Key::Up);
    EXPECT_EQ(form.limite, 999);
}

TEST(Limit, TypingAndPasting) {
    TForm1 form;
    Driver driver(form);
    driver.focus(*form.segundos);
    for (const Entry& row : kEntries) {
        SCOPED_TRACE(row.name);
        form.segundos->set_text(std::to_string(row.start));
        ASSERT_EQ(form.limite, row.start);
        driver.select_all(*form.segundos);

        std::vector<std::string> seen;
        if (row.paste) {
            driver.paste(*form.segundos, row.input);
            seen.push_back(driver.text(*form.segundos));
        } else {
            for (const std::string& key : characters_of(row.input)) {
                driver.type(*form.segundos, key);
                seen.push_back(driver.text(*form.segundos));
            }
        }
        EXPECT_EQ(seen, row.shown);
        EXPECT_TRUE(shows_limite(form, driver));
    }
}

TEST(Limit, DeletingEverythingBringsTheValueBack) {
    TForm1 form;
    Driver driver(form);
    driver.focus(*form.segundos);
    driver.select_all(*form.segundos);
    driver.press(*form.segundos, Key::Delete);
    EXPECT_EQ(driver.text(*form.segundos), "999");
    driver.place_caret(*form.segundos, 3);
    for (int i = 0; i < 3; ++i) driver.press(*form.segundos, Key::Backspace);
    // "99" and "9" are taken in turn; the empty text is not.
    EXPECT_EQ(driver.text(*form.segundos), "9");
    EXPECT_EQ(form.limite, 9);
}

// Whatever is typed or pasted, the field shows limite, which stays within its bounds.
TEST(Limit, RandomEditsKeepTheFieldValid) {
    TForm1 form;
    Driver driver(form);
    driver.focus(*form.segundos);
    const std::vector<std::string> alphabet = characters_of("0123456789 +-$abcdefABCDEFx.\tñ");
    // TARVESCO_TEST_SEED=N replays the edits of a failure, whose message names its seed.
    const char* given = std::getenv("TARVESCO_TEST_SEED");
    char* end = nullptr;
    const unsigned seed = given != nullptr ? static_cast<unsigned>(std::strtoul(given, &end, 10))
                                           : std::random_device{}();
    if (given != nullptr && (*given == '\0' || *end != '\0'))
        FAIL() << "TARVESCO_TEST_SEED is not a whole number";
    std::printf("random edits with seed %u; TARVESCO_TEST_SEED=%u replays them\n", seed, seed);
    std::mt19937 random(seed);
    const auto pick = [&](std::size_t bound) {
        return std::uniform_int_distribution<std::size_t>(0, bound - 1)(random);
    };
    for (int round = 0; round < 400; ++round) {
        std::vector<std::string> keys;
        for (std::size_t length = pick(10); length > 0; --length)
            keys.push_back(alphabet[pick(alphabet.size())]);
        std::string text;
        for (const std::string& key : keys) text += key;
        if (pick(2) == 0) {
            driver.paste(*form.segundos, text);
            ASSERT_TRUE(shows_limite(form, driver))
                << "seed " << seed << " (TARVESCO_TEST_SEED), pasted \"" << text << "\" shows \""
                << driver.text(*form.segundos) << "\"";
            continue;
        }
        if (pick(3) == 0)
            driver.select_all(*form.segundos);
        else
            driver.place_caret(*form.segundos,
                               static_cast<int>(pick(driver.text(*form.segundos).size() + 1)));
        for (const std::string& key : keys) {
            if (key == "x")
                driver.press(*form.segundos, pick(2) == 0 ? Key::Backspace : Key::Delete);
            else
                driver.type(*form.segundos, key);
            ASSERT_TRUE(shows_limite(form, driver))
                << "seed " << seed << " (TARVESCO_TEST_SEED), typing \"" << text << "\" shows \""
                << driver.text(*form.segundos) << "\"";
        }
    }
}

}  // namespace
}  // namespace ui::testing
