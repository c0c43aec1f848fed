// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#pragma once

// A process's windows, as the checks and benchmarks that drive a program from outside find
// them.

#include <windows.h>

#include <vector>

namespace win32 {

// The process's top-level windows, shown or not, owned or not, from the top of the Z order.
std::vector<HWND> top_level_windows_of(DWORD process_id);

}  // namespace win32
