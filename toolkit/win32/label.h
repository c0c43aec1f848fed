// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#pragma once

#include <windows.h>

#include <optional>
#include <string_view>

#include "toolkit/win32/child_control.h"

namespace toolkit::win32 {

// The behaviour behind TLabel, on a standard STATIC child window: opaque, filled with its own
// colour; one that sizes itself fits each new caption, and one that keeps its size shows its
// whole text as its tooltip while the text is clipped.
class Label : public ChildControl {
public:
    struct Look {
        HFONT font = nullptr;  // owned by the form, as the brush is
        COLORREF text_colour = 0;
        COLORREF background_colour = 0;
        HBRUSH background = nullptr;
    };

    // `tooltip`: the form's, for a label that keeps its size; null for one that sizes itself.
    Label(HWND label, Look look, HWND tooltip);

    void set_caption(std::wstring_view caption);
    COLORREF background_colour() const { return look_.background_colour; }
    HWND tooltip() const { return tooltip_; }

    std::optional<LRESULT> notified(UINT message, WPARAM wparam, LPARAM lparam) override;
    void rescaled(HFONT font, const Scale& scale) override;

private:
    void fit_caption() const;
    void update_whole_text_tip() const;

    HWND label_;
    Look look_;
    HWND tooltip_;
    bool fitted_ = false;  // sized itself to a caption set since it was built
};

}  // namespace toolkit::win32
