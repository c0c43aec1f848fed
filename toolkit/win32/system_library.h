// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#pragma once

// DLLs from the system's own folder only. A portable program is often started from a Downloads
// folder, where a DLL named like a system one may lie in wait: the program never loads one from
// its own folder or from the current folder.

#include <windows.h>

namespace toolkit::win32 {

// Restricts every later load of a DLL, the program's and the system's own (the file dialog's,
// for one), to the system folder. Called first thing, before any window exists.
void restrict_library_search();

// The system's DLL `name` (such as L"oleacc.dll") from the system folder; null when it cannot
// be loaded. Callers keep it for the life of the program.
HMODULE system_library(const wchar_t* name);

// Starts COM, from ole32 loaded from the system folder, in a single-threaded apartment on the
// calling thread, the first time it is called; says whether COM runs. Called on the window's
// thread by what needs COM (the file dialog, the accessible objects) when first needed, not
// at start: COM and OLE Automation cost every start about 0.5 MiB under Wine. It stays started
// until the program ends.
bool start_com();

// The function `name` of `library`, as the function type F; null when it has none.
template <typename F>
F function_of(HMODULE library, const char* name) {
    if (library == nullptr) return nullptr;
    // A function's address travels as FARPROC; the cast to its real type goes through void*,
    // which the compiler does not take for a mismatch of function types.
    return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

}  // namespace toolkit::win32
