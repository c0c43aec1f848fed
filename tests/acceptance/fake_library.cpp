// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

// A stand-in for the system's accessibility library, planted where a program must never load
// it from: when loaded it leaves "NAME.loaded" beside itself. It exports what the program asks
// of the real one, so that a program that did load it would still start.

#include <windows.h>

#include <string>

BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID) {
    if (reason != DLL_PROCESS_ATTACH) return TRUE;
    std::wstring path(32768, L'\0');
    path.resize(GetModuleFileNameW(self, path.data(), static_cast<DWORD>(path.size())));
    const HANDLE marker = CreateFileW((path + L".loaded").c_str(), GENERIC_WRITE, 0, nullptr,
                                      CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (marker != INVALID_HANDLE_VALUE) CloseHandle(marker);
    return TRUE;
}

extern "C" {

__declspec(dllexport) HRESULT WINAPI CreateStdAccessibleObject(HWND, LONG, REFIID, void** out) {
    if (out != nullptr) *out = nullptr;
    return E_FAIL;
}

__declspec(dllexport) LRESULT WINAPI LresultFromObject(REFIID, WPARAM, IUnknown*) { return 0; }

}  // extern "C"
