// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#pragma once

#include <algorithm>

namespace toolkit {

// Where the caret goes when the program replaces the text of an edit field (the field decides,
// not the form). A text put back as it was before the user's last edit (`settled_again`) gets
// the caret back where it was then, so a person who typed a refused character finds the caret
// where it stood; any other text keeps the caret as far from the end as it was, which suits
// typing at the end. Lengths and positions count what the backend's field counts.
constexpr int caret_after_replacing(int old_length, int old_caret, int new_length,
                                    bool settled_again, int settled_caret) {
    if (settled_again) return std::clamp(settled_caret, 0, new_length);
    return std::clamp(new_length - (old_length - old_caret), 0, new_length);
}

}  // namespace toolkit
