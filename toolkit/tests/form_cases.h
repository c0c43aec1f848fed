// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#pragma once

// Cases that every backend's tests drive the test form with (test_form.h), each through its
// own system's events.

#include "toolkit/caret.h"

namespace toolkit::testing {

// Points in the test form's spin button (24 × 58): the middle of each half, and one beside it.
struct Point {
    int x;
    int y;
};
inline constexpr Point kUpHalf{12, 14};
inline constexpr Point kDownHalf{12, 43};
inline constexpr Point kOutside{40, 14};

// A press and a release with no repeat in between: only the release counts.
struct SpinClickCase {
    const char* name;
    Point press;
    Point release;
    bool left_button;
    int ups;
    int downs;
};
inline constexpr SpinClickCase kSpinClicks[] = {
    {"up half", kUpHalf, kUpHalf, true, 1, 0},
    {"down half", kDownHalf, kDownHalf, true, 0, 1},
    {"top pixel row", {0, 0}, {23, 28}, true, 1, 0},
    {"bottom pixel row", {23, 57}, {0, 29}, true, 0, 1},
    {"released in the other half", kUpHalf, kDownHalf, true, 0, 0},
    {"released outside", kDownHalf, kOutside, true, 0, 0},
    {"right button", kUpHalf, kUpHalf, false, 0, 0},
};

// The most repeats a half held for `held_ms` can have made, since timers never fire early.
constexpr int most_repeats(long long held_ms) {
    return held_ms < 400 ? 0 : 1 + static_cast<int>((held_ms - 400) / 100);
}

// Keys typed over a selection in the field (equal ends: a bare caret), whose handler takes
// numbers up to 999 in plain form and puts anything else back to the last taken: what the field
// shows then, and its selection. A refused key leaves the field as the person left it.
struct RewriteCase {
    const char* name;
    const char* start;
    Selection selected;
    const char* typed;
    const char* shown;
    Selection selected_after;
};
inline constexpr RewriteCase kRewrites[] = {
    {"refused at the end", "500", {3, 3}, "0", "500", {3, 3}},
    {"refused in the middle", "500", {1, 1}, "7", "500", {1, 1}},
    {"refused at the start", "500", {0, 0}, "-", "500", {0, 0}},
    {"accepted and shortened", "5", {0, 0}, "00", "5", {0, 0}},
    {"accepted as typed", "5", {1, 1}, "0", "50", {2, 2}},
    {"refused over the whole text", "500", {0, 3}, "-", "500", {0, 3}},
    {"refused over a selection made leftwards", "500", {3, 1}, "-", "500", {3, 1}},
    {"refused, then a digit replaces the selection", "500", {0, 3}, "-7", "7", {1, 1}},
};

}  // namespace toolkit::testing
