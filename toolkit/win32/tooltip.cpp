// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#include "toolkit/win32/tooltip.h"

#include <windows.h>
// Built on windows.h:
#include <commctrl.h>

#include "toolkit/win32/creation.h"

namespace toolkit::win32 {

// Makes a tooltip window, then adds, retexts or removes tools on it, asking the window itself
// whether it knows a tool, so that no list is kept here; create must come before set_tip.
void Tooltip::create(const CreateArgs& args) {
    window_ = create_window({.window_class = TOOLTIPS_CLASSW,
                             .style = WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                             .ex_style = WS_EX_TOPMOST,
                             .bounds = {CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT},
                             .parent = args.owner},
                            "the tooltip of " + described("form", args.form_name));
}

void Tooltip::set_tip(HWND tool_window, std::wstring tip) const {
    TTTOOLINFOW tool{};
    // The size without lpReserved: common controls before version 6 refuse the longer structure.
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    // uId holds a window handle, and the tooltip subclasses that window to see the mouse, so
    // nobody has to relay messages.
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = GetParent(tool_window);
    tool.uId = reinterpret_cast<UINT_PTR>(tool_window);
    // The query writes into its argument; the copy keeps tool as filled in above.
    TTTOOLINFOW found = tool;
    const bool present =
        SendMessageW(window_, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&found)) != FALSE;
    if (tip.empty()) {
        if (present) SendMessageW(window_, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
        return;
    }
    tool.lpszText = tip.data();
    SendMessageW(window_, present ? TTM_UPDATETIPTEXTW : TTM_ADDTOOLW, 0,
                 reinterpret_cast<LPARAM>(&tool));
}

}  // namespace toolkit::win32
