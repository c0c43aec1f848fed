// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

// The layer's controls on a small form of their own (test_form.h), written once against the
// test driver and run on each backend through its own system's events. What only one backend
// has is tested beside it.

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

#include "toolkit/application.h"
#include "toolkit/tests/driver.h"
#include "toolkit/tests/form_cases.h"
#include "toolkit/tests/test_form.h"

namespace toolkit::testing {
namespace {

// ---- The error report at handler dispatch

TEST(Controls, ErrorInHandlerShowsTheReportAndTheProgramGoesOn) {
    TestForm form;
    Driver driver(form);
    driver.show(true);
    int clicks = 0;
    form.on_button_click = [&] {
        ++clicks;
        throw std::runtime_error("I/O error 32");
    };
    const Report report = driver.click_for_report(*form.button);
    EXPECT_EQ(clicks, 1);
    ASSERT_TRUE(report.shown);
    EXPECT_EQ(report.caption, application_title());
    EXPECT_EQ(report.text, "I/O error 32.");
    EXPECT_TRUE(report.error_icon);
    EXPECT_TRUE(report.only_ok);
    EXPECT_TRUE(report.modal);

    // The window still works: the next click runs the handler again.
    EXPECT_TRUE(driver.window_look().enabled);
    EXPECT_TRUE(driver.click_for_report(*form.button).shown);
    EXPECT_EQ(clicks, 2);
}

TEST(Controls, ReportShowsTheMessageAsPlainText) {
    TestForm form;
    Driver driver(form);
    form.on_button_click = [] { throw std::runtime_error("<b>x</b> & &y"); };
    const Report report = driver.click_for_report(*form.button);
    EXPECT_EQ(report.text, "<b>x</b> & &y.");
    if (report.plain_text) {
        EXPECT_TRUE(*report.plain_text);
    }
}

// ---- Labels

TEST(Controls, AutoSizeLabelFitsItsNewCaption) {
    TestForm form;
    Driver driver(form);
    EXPECT_EQ(form.caption->width(), 50);  // as stored, until the caption changes
    EXPECT_EQ(form.caption->height(), 20);
    const std::string longer = "Un texto bastante más largo";
    form.caption->set_caption(longer);
    EXPECT_EQ(form.caption->width(), driver.text_width(*form.caption, longer));
    EXPECT_EQ(form.caption->height(), driver.text_height(*form.caption));
    EXPECT_EQ(form.caption->caption(), longer);
    EXPECT_EQ(driver.text(*form.caption), longer);

    // A label that does not size itself keeps its size.
    form.status->set_caption("Un texto bastante más largo que la etiqueta de estado");
    EXPECT_EQ(form.status->width(), 300);
    EXPECT_EQ(form.status->height(), 32);
}

TEST(Controls, RepaintPaintsBeforeReturning) {
    TestForm form;
    Driver driver(form);
    driver.show(true);
    driver.record_paints(*form.status);
    // No event is handled here, as during a read-speed test.
    form.status->set_caption("Leyendo del fichero 6144 bytes.");
    form.status->repaint();
    EXPECT_EQ(driver.painted(), std::vector<std::string>{"Leyendo del fichero 6144 bytes."});
}

// A live label's news is the latest text of a turn, said once the events are handled, and only
// while its window shows.
TEST(Controls, LiveLabelAnnouncesTheLatestTextOfATurn) {
    TestForm form;
    Driver driver(form);
    form.status->set_caption("Fichero no existente");
    EXPECT_EQ(driver.announced(), std::vector<std::string>{});  // hidden
    driver.show();
    driver.announced();
    form.status->set_caption("Leyendo del fichero 6144 bytes.");
    form.status->set_caption("6 KBytes / 1.00 segundos=6 KB/s");
    EXPECT_EQ(driver.announced(), std::vector<std::string>{"6 KBytes / 1.00 segundos=6 KB/s"});
    EXPECT_EQ(driver.announced(), std::vector<std::string>{});
}

// ---- Edit fields

TEST(Controls, EditNotifiesEveryChangeOnce) {
    TestForm form;
    Driver driver(form);
    std::vector<std::string> seen;
    form.on_field_change = [&] { seen.push_back(form.field->text()); };

    form.field->set_text("500");  // unchanged: no notification
    form.field->set_text("12");
    driver.focus(*form.field);
    driver.place_caret(*form.field, 2);
    driver.type(*form.field, "3");
    driver.press(*form.field, Key::Backspace);
    EXPECT_EQ(seen, (std::vector<std::string>{"12", "123", "12"}));
}

// ---- The spin button

TEST(Controls, SpinNeverTakesTheFocus) {
    TestForm form;
    Driver driver(form);
    driver.show(true);
    ASSERT_TRUE(driver.has_focus(*form.field));  // the first tab stop, once the window is active
    EXPECT_FALSE(driver.takes_focus(*form.spin));
    driver.click_at(*form.spin, kUpHalf.x, kUpHalf.y);
    EXPECT_TRUE(driver.has_focus(*form.field));
    EXPECT_EQ(form.ups, 1);
    // Tab walks the tab stops in their order and passes over the spin button.
    for (const TControl* next :
         std::vector<const TControl*>{form.button, form.other_button, form.field}) {
        driver.press(Key::Tab);
        EXPECT_TRUE(driver.has_focus(*next)) << next->name();
    }
}

// Without the events handled in between, no repeat can come: only the release counts.
TEST(Controls, SpinStepsOnAReleaseInsideThePressedHalf) {
    TestForm form;
    Driver driver(form);
    driver.show(true);
    for (const SpinClickCase& row : kSpinClicks) {
        SCOPED_TRACE(row.name);
        form.ups = form.downs = 0;
        driver.mouse_down(*form.spin, row.press.x, row.press.y, row.left_button);
        if (row.left_button) driver.mouse_move(*form.spin, row.release.x, row.release.y);
        driver.mouse_up(*form.spin, row.release.x, row.release.y, row.left_button);
        EXPECT_EQ(form.ups, row.ups);
        EXPECT_EQ(form.downs, row.downs);
    }
}

TEST(Controls, SpinRepeatsAfter400ThenEvery100Milliseconds) {
    TestForm form;
    Driver driver(form);
    driver.show(true);
    const auto pressed = std::chrono::steady_clock::now();
    driver.mouse_down(*form.spin, kDownHalf.x, kDownHalf.y);
    driver.wait(350);
    EXPECT_EQ(form.downs, 0) << "a repeat before 400 ms";
    driver.wait(650);
    const int repeats = form.downs;
    const auto held = std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::steady_clock::now() - pressed)
                          .count();
    EXPECT_LE(repeats, most_repeats(held)) << repeats << " repeats in " << held << " ms";
    // Timers may fire late on a busy machine, so fewer are allowed, within reason.
    EXPECT_GE(repeats, 3) << repeats << " repeats in " << held << " ms";

    driver.mouse_up(*form.spin, kDownHalf.x, kDownHalf.y);
    EXPECT_EQ(form.downs, repeats + 1);  // the release inside adds one
    driver.wait(300);
    EXPECT_EQ(form.downs, repeats + 1);  // and the repeats have stopped
    EXPECT_EQ(form.ups, 0);
}

TEST(Controls, SpinRepeatsPauseWhileThePointerIsOutside) {
    TestForm form;
    Driver driver(form);
    driver.show(true);
    driver.mouse_down(*form.spin, kUpHalf.x, kUpHalf.y);
    driver.mouse_move(*form.spin, kDownHalf.x, kDownHalf.y);
    driver.wait(700);
    EXPECT_EQ(form.ups, 0);

    driver.mouse_move(*form.spin, kUpHalf.x, kUpHalf.y);
    EXPECT_TRUE(driver.wait_until([&] { return form.ups >= 1; }));

    driver.mouse_move(*form.spin, kOutside.x, kOutside.y);
    driver.wait(0);
    const int before_release = form.ups;
    driver.mouse_up(*form.spin, kOutside.x, kOutside.y);
    EXPECT_EQ(form.ups, before_release);
    EXPECT_EQ(form.downs, 0);
}

}  // namespace
}  // namespace toolkit::testing
