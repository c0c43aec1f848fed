// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "toolkit/caret.h"
#include "toolkit/controls.h"
#include "toolkit/win32/child_control.h"

namespace toolkit::win32 {

// The behaviour behind TEdit, on a standard EDIT child window: a change notification for every
// change of the text, typed, pasted or set by the program, raised before the change returns;
// the selection rule of toolkit/caret.h, on UTF-16 units as the EDIT control counts them; and
// Ctrl+A selecting the whole text.
class EditField : public ChildControl {
public:
    struct CreateArgs {
        ChildArgs child{};
        std::wstring_view text{};
        COLORREF text_colour = 0;
        bool tab_stop = false;  // reached with Tab
        Scale scale{};          // the form's, for the margins
        // What assistive technologies call it: what its caption labels say together.
        std::wstring_view accessible_name{};
        // Called on every change of the text.
        std::function<void()> changed{};
        // Offered the Up and Down keys first: says whether it took them.
        std::function<bool(SpinHalf)> arrow_key{};
    };

    EditField() = default;
    ~EditField() override;

    // Makes the field. Throws CreationError where the system made none.
    void create(CreateArgs args);

    std::wstring text() const;
    // Sets the text by the caret rule; nothing happens when it is the text already.
    void set_text(std::wstring_view text);

    // The EDIT control's EN_CHANGE notifications and its colours.
    std::optional<LRESULT> notified(UINT message, WPARAM wparam, LPARAM lparam) override;
    // Its margins, which its font resets.
    void rescaled(HFONT font, const Scale& scale) override;

private:
    static LRESULT CALLBACK subclass_procedure(HWND window, UINT message, WPARAM wparam,
                                               LPARAM lparam, UINT_PTR id, DWORD_PTR self);
    LRESULT handle_message(UINT message, WPARAM wparam, LPARAM lparam);
    void on_changed();
    Selection selection() const;
    void select(Selection selection);

    COLORREF text_colour_ = 0;
    std::function<void()> changed_;
    std::function<bool(SpinHalf)> arrow_key_;
    // The text as the last change left it, and the selection as that change, or the user
    // before the message being handled, left it.
    std::wstring settled_text_;
    Selection settled_;
    int depth_ = 0;  // messages of this control being handled, one inside another
    int changes_in_progress_ = 0;
    unsigned changes_ = 0;  // counts notifications, to tell whether setting the text raised one
};

}  // namespace toolkit::win32
