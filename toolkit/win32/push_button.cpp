// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#include "toolkit/win32/push_button.h"

#include <windows.h>
// Built on windows.h:
#include <commctrl.h>

#include <utility>

namespace toolkit::win32 {

// Passes the BN_CLICKED notice of a BUTTON child on to the stored callback, which is set before
// the window exists so that it is in place for the first notice.
void PushButton::create(CreateArgs args) {
    clicked_ = std::move(args.clicked);
    create_window(args.child, "push button", WC_BUTTONW, args.caption,
                  BS_PUSHBUTTON | (args.tab_stop ? WS_TABSTOP : 0));
}

std::optional<LRESULT> PushButton::notified(UINT message, WPARAM wparam, LPARAM) {
    if (message != WM_COMMAND) return std::nullopt;
    // An empty std::function would throw if called.
    if (HIWORD(wparam) == BN_CLICKED && clicked_) clicked_();
    return 0;
}

}  // namespace toolkit::win32
