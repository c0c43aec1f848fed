// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#include "win32/top_level_windows.h"

namespace win32 {

namespace {

struct Search {
    DWORD process_id;
    std::vector<HWND> found;
};

// A function of its own rather than a lambda: on i686 the callback must be stdcall.
BOOL CALLBACK collect(HWND window, LPARAM parameter) {
    auto& search = *reinterpret_cast<Search*>(parameter);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == search.process_id) search.found.push_back(window);
    return TRUE;
}

}  // namespace

std::vector<HWND> top_level_windows_of(DWORD process_id) {
    Search search{process_id, {}};
    EnumWindows(collect, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

}  // namespace win32
