// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#include "toolkit/win32/push_button.h"

namespace toolkit::win32 {

std::optional<LRESULT> PushButton::notified(UINT message, WPARAM wparam, LPARAM) {
    if (message != WM_COMMAND) return std::nullopt;
    if (HIWORD(wparam) == BN_CLICKED && clicked_) clicked_();
    return 0;
}

}  // namespace toolkit::win32
