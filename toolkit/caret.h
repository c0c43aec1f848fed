// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#pragma once

#include <algorithm>

namespace toolkit {

// The selection of an edit field: the end that stays put and the end where the caret is, which
// moves when the selection is extended. Equal ends: a bare caret, nothing selected.
struct Selection {
    int anchor = 0;
    int caret = 0;

    friend constexpr bool operator==(const Selection&, const Selection&) = default;
};

// Where the selection goes when the program replaces the text of an edit field (the field
// decides, not the form). A text put back as it was before the user's last edit
// (`settled_again`) gets the selection back as it was then, both ends and which end the caret
// is at: a person whose keystroke was refused finds the field as they left it, and the next key
// replaces what was selected. Any other text gets a bare caret as far from the end as the caret
// was, which suits typing at the end. Lengths and positions count what the backend's field
// counts.
constexpr Selection selection_after_replacing(int old_length, int old_caret, int new_length,
                                              bool settled_again, Selection settled) {
    if (settled_again)
        return {std::clamp(settled.anchor, 0, new_length),
                std::clamp(settled.caret, 0, new_length)};
    const int caret = std::clamp(new_length - (old_length - old_caret), 0, new_length);
    return {caret, caret};
}

}  // namespace toolkit
