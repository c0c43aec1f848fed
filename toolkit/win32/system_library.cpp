// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#include "toolkit/win32/system_library.h"

#include <objbase.h>

#include <string>

namespace toolkit::win32 {

void restrict_library_search() {
    // Windows 8, and Windows 7 with its loader update, know the restriction; it is looked up
    // rather than imported, so that the program still starts where it is missing.
    using SetDefaultDllDirectoriesFunction = BOOL(WINAPI*)(DWORD);
    const auto set_default_directories = function_of<SetDefaultDllDirectoriesFunction>(
        GetModuleHandleW(L"kernel32.dll"), "SetDefaultDllDirectories");
    if (set_default_directories == nullptr ||
        !set_default_directories(LOAD_LIBRARY_SEARCH_SYSTEM32)) {
        // Without it, at least the current folder leaves the search.
        SetDllDirectoryW(L"");
    }
}

HMODULE system_library(const wchar_t* name) {
    HMODULE library = LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (library == nullptr && GetLastError() == ERROR_INVALID_PARAMETER) {
        // A system that does not know the flag: the DLL by its full path in the system folder.
        std::wstring path(MAX_PATH, L'\0');
        const UINT length = GetSystemDirectoryW(path.data(), static_cast<UINT>(path.size()));
        if (length == 0 || length >= path.size()) return nullptr;
        path.resize(length);
        path += L'\\';
        path += name;
        library = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    }
    return library;
}

bool start_com() {
    static const bool started = [] {
        using Initialise = HRESULT(WINAPI*)(LPVOID, DWORD);
        const auto initialise =
            function_of<Initialise>(system_library(L"ole32.dll"), "CoInitializeEx");
        return initialise != nullptr &&
               SUCCEEDED(initialise(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE));
    }();
    return started;
}

}  // namespace toolkit::win32
