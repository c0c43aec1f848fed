// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#pragma once

#include <windows.h>

#include <optional>
#include <string_view>

#include "toolkit/win32/child_control.h"
#include "toolkit/win32/tooltip.h"

namespace toolkit::win32 {

// The behaviour behind TLabel, on a standard STATIC child window: opaque, filled with its own
// colour, on one line, clipped, "&" shown as it is; one that sizes itself fits each new
// caption, and one that keeps its size shows its whole text as its tooltip while the text is
// clipped.
class Label : public ChildControl {
public:
    struct Look {
        COLORREF text_colour = 0;
        COLORREF background_colour = 0;
        HBRUSH background = nullptr;  // owned by the form, as the font is
    };

    struct CreateArgs {
        ChildArgs child{};
        std::wstring_view caption{};
        Look look{};
        // The form's, for a label that keeps its size; none for one that sizes itself.
        const Tooltip* tooltip = nullptr;
        // Each new caption is news that assistive technologies pass on, as a status line's.
        bool live = false;
    };

    // Makes the label. Throws CreationError where the system made none.
    void create(const CreateArgs& args);

    void set_caption(std::wstring_view caption);
    COLORREF background_colour() const { return look_.background_colour; }
    // The tooltip's window; null for a label that sizes itself.
    HWND tooltip() const { return tooltip_ != nullptr ? tooltip_->handle() : nullptr; }

    std::optional<LRESULT> notified(UINT message, WPARAM wparam, LPARAM lparam) override;
    void rescaled(HFONT font, const Scale& scale) override;

private:
    void fit_caption() const;
    void update_whole_text_tip() const;

    HFONT font_ = nullptr;
    Look look_{};
    const Tooltip* tooltip_ = nullptr;
    bool fitted_ = false;  // sized itself to a caption set since it was built
};

}  // namespace toolkit::win32
