// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

// Looks at an installed Tarvesco from outside, the way Windows itself sees it, for
// packaging/tests/test_windows_packages.py. Prints one "name=value" line per fact, in UTF-8:
//   probe resources PROGRAM          the version information and the first icon group
//   probe shortcut LINK              where a shortcut points, its folder, text and icon
//   probe entries NAME               the Add or Remove Programs entries called NAME, in the
//                                    registry's 64-bit and 32-bit views, one "Entry" each:
//                                    view|product code|DisplayVersion|Publisher|
//                                    InstallLocation|Comments|Size|NoModify
//   probe product-icon NAME          the icon Windows Installer keeps for the product NAME
//   probe start PROGRAM CAPTION MS   starts the program, waits up to MS milliseconds for its
//                                    top-level window CAPTION, closes it as the Close button
//                                    does, and reports the exit code
// Exits 0 when it could look, 1 with a message on standard error when it could not.

#include <windows.h>
// After windows.h, which these need.
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <cstdint>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "win32/text.h"
#include "win32/top_level_windows.h"

namespace {

void write(HANDLE stream, const std::string& bytes) {
    DWORD written = 0;
    WriteFile(stream, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

void fact(const std::wstring& name, const std::wstring& value) {
    write(GetStdHandle(STD_OUTPUT_HANDLE),
          win32::to_utf8(name) + "=" + win32::to_utf8(value) + "\n");
}

int fail(const std::wstring& message) {
    write(GetStdHandle(STD_ERROR_HANDLE), "probe: " + win32::to_utf8(message) + "\n");
    return 1;
}

std::wstring hex4(unsigned value) {
    wchar_t text[8];
    std::swprintf(text, 8, L"%04x", value & 0xFFFFu);
    return text;
}

// The icon group's directory as it is stored in a resource (GRPICONDIR, GRPICONDIRENTRY).
#pragma pack(push, 2)
struct IconGroupEntry {
    BYTE width;
    BYTE height;
    BYTE colours;
    BYTE reserved;
    WORD planes;
    WORD bits;
    DWORD bytes;
    WORD id;
};
struct IconGroupHeader {
    WORD reserved;
    WORD type;
    WORD count;
};
#pragma pack(pop)

BOOL CALLBACK firstName(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR found) {
    auto* result = reinterpret_cast<std::wstring*>(found);
    *result = IS_INTRESOURCE(name) ? L"#" + std::to_wstring(reinterpret_cast<std::uintptr_t>(name))
                                   : std::wstring(name);
    return FALSE;
}

int resources(const std::wstring& program) {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(program.c_str(), &ignored);
    std::vector<BYTE> info(size);
    if (size == 0 || !GetFileVersionInfoW(program.c_str(), 0, size, info.data())) {
        return fail(L"no version information in " + program);
    }
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    if (VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length)) {
        fact(L"FixedFileVersion", std::to_wstring(HIWORD(fixed->dwFileVersionMS)) + L"." +
                                      std::to_wstring(LOWORD(fixed->dwFileVersionMS)) + L"." +
                                      std::to_wstring(HIWORD(fixed->dwFileVersionLS)) + L"." +
                                      std::to_wstring(LOWORD(fixed->dwFileVersionLS)));
    }
    WORD* translation = nullptr;
    if (!VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation",
                        reinterpret_cast<void**>(&translation), &length) ||
        length < 2 * sizeof(WORD)) {
        return fail(L"no translation in the version information");
    }
    const std::wstring block = hex4(translation[0]) + hex4(translation[1]);
    fact(L"Translation", block);
    for (const wchar_t* name :
         {L"CompanyName", L"FileDescription", L"FileVersion", L"InternalName", L"LegalCopyright",
          L"OriginalFilename", L"ProductName", L"ProductVersion"}) {
        wchar_t* value = nullptr;
        const std::wstring path = L"\\StringFileInfo\\" + block + L"\\" + name;
        if (VerQueryValueW(info.data(), path.c_str(), reinterpret_cast<void**>(&value), &length)) {
            fact(name, std::wstring(value, length > 0 ? length - 1 : 0));
        }
    }

    HMODULE image = LoadLibraryExW(program.c_str(), nullptr,
                                   LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (image == nullptr) return fail(L"cannot read the resources of " + program);
    // The shell shows the first icon group in the resource directory's order.
    std::wstring first;
    EnumResourceNamesW(image, RT_GROUP_ICON, firstName, reinterpret_cast<LONG_PTR>(&first));
    fact(L"FirstIconGroup", first);
    if (!first.empty()) {
        const wchar_t* name =
            first[0] == L'#' ? MAKEINTRESOURCEW(std::stoi(first.substr(1))) : first.c_str();
        HRSRC found = FindResourceW(image, name, RT_GROUP_ICON);
        const auto* header =
            found ? static_cast<const IconGroupHeader*>(LockResource(LoadResource(image, found)))
                  : nullptr;
        if (header == nullptr) {
            FreeLibrary(image);
            return fail(L"cannot read the icon group");
        }
        const auto* entries = reinterpret_cast<const IconGroupEntry*>(header + 1);
        for (WORD i = 0; i < header->count; ++i) {
            const int width = entries[i].width == 0 ? 256 : entries[i].width;
            const int height = entries[i].height == 0 ? 256 : entries[i].height;
            fact(L"Icon", std::to_wstring(width) + L"x" + std::to_wstring(height) + L" " +
                              std::to_wstring(entries[i].bits) + L"-bit");
        }
    }
    FreeLibrary(image);
    return 0;
}

int shortcut(const std::wstring& link) {
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return fail(L"no COM");
    IShellLinkW* shell_link = nullptr;
    IPersistFile* file = nullptr;
    int result = 1;
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                   reinterpret_cast<void**>(&shell_link))) &&
        SUCCEEDED(shell_link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))) &&
        SUCCEEDED(file->Load(link.c_str(), STGM_READ))) {
        // Long enough for any path the shell link format holds.
        std::vector<wchar_t> text(32768);
        const int capacity = static_cast<int>(text.size());
        if (SUCCEEDED(shell_link->GetPath(text.data(), capacity, nullptr, SLGP_RAWPATH))) {
            fact(L"Target", text.data());
        }
        if (SUCCEEDED(shell_link->GetArguments(text.data(), capacity))) {
            fact(L"Arguments", text.data());
        }
        if (SUCCEEDED(shell_link->GetWorkingDirectory(text.data(), capacity))) {
            fact(L"WorkingDirectory", text.data());
        }
        if (SUCCEEDED(shell_link->GetDescription(text.data(), capacity))) {
            fact(L"Description", text.data());
        }
        int index = 0;
        if (SUCCEEDED(shell_link->GetIconLocation(text.data(), capacity, &index))) {
            fact(L"Icon", std::wstring(text.data()) + L"," + std::to_wstring(index));
        }
        result = 0;
    } else {
        fail(L"cannot read the shortcut " + link);
    }
    if (file != nullptr) file->Release();
    if (shell_link != nullptr) shell_link->Release();
    CoUninitialize();
    return result;
}

// The process's visible top-level window with this caption, or null.
HWND window_of(DWORD process, const std::wstring& caption) {
    for (const HWND window : win32::top_level_windows_of(process)) {
        wchar_t text[256] = {};
        GetWindowTextW(window, text, 256);
        if (IsWindowVisible(window) && caption == text) return window;
    }
    return nullptr;
}

int start(const std::wstring& program, const std::wstring& caption, DWORD limit) {
    const std::wstring folder = program.substr(0, program.find_last_of(L'\\'));
    std::wstring command_line = L"\"" + program + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        folder.c_str(), &startup, &process)) {
        return fail(L"cannot start " + program + L": error " + std::to_wstring(GetLastError()));
    }
    CloseHandle(process.hThread);
    const ULONGLONG started = GetTickCount64();
    HWND found = nullptr;
    while (found == nullptr && GetTickCount64() - started < limit) {
        if (WaitForSingleObject(process.hProcess, 50) == WAIT_OBJECT_0) break;
        found = window_of(process.dwProcessId, caption);
    }
    if (found == nullptr) {
        TerminateProcess(process.hProcess, 1);
        CloseHandle(process.hProcess);
        return fail(L"no visible window \"" + caption + L"\" of " + program);
    }
    fact(L"WindowAfterMs", std::to_wstring(GetTickCount64() - started));
    wchar_t class_name[256] = {};
    GetClassNameW(found, class_name, 256);
    fact(L"WindowClass", class_name);
    fact(L"TopLevel", GetAncestor(found, GA_PARENT) == GetDesktopWindow() ? L"yes" : L"no");
    // What the Close button and Alt+F4 send.
    PostMessageW(found, WM_SYSCOMMAND, SC_CLOSE, 0);
    DWORD code = STILL_ACTIVE;
    if (WaitForSingleObject(process.hProcess, limit) == WAIT_OBJECT_0) {
        GetExitCodeProcess(process.hProcess, &code);
    } else {
        TerminateProcess(process.hProcess, 1);
        CloseHandle(process.hProcess);
        return fail(L"the program did not end after its window was closed");
    }
    CloseHandle(process.hProcess);
    fact(L"ExitCode", std::to_wstring(code));
    return 0;
}

// A value of a registry key as text: strings as they are, numbers in decimal; empty when absent.
std::wstring value_of(HKEY key, const wchar_t* name) {
    DWORD type = 0;
    DWORD size = 0;
    if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return {};
    std::vector<BYTE> data(size + sizeof(wchar_t));
    if (RegQueryValueExW(key, name, nullptr, &type, data.data(), &size) != ERROR_SUCCESS) return {};
    if (type == REG_DWORD && size == sizeof(DWORD)) {
        DWORD number = 0;
        std::memcpy(&number, data.data(), sizeof number);
        return std::to_wstring(number);
    }
    if (type != REG_SZ && type != REG_EXPAND_SZ) return {};
    std::wstring text(size / sizeof(wchar_t), L'\0');
    std::memcpy(text.data(), data.data(), text.size() * sizeof(wchar_t));
    return text.substr(0, text.find(L'\0'));
}

// Calls `found` with each subkey of `path` (in the registry view `view`) whose value `name_value`
// is `name`, and its own name.
template <typename Found>
void each_subkey_named(const wchar_t* path, REGSAM view, const wchar_t* name_value,
                       const std::wstring& name, Found found) {
    HKEY parent = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, KEY_READ | view, &parent) != ERROR_SUCCESS)
        return;
    wchar_t subkey[256];
    for (DWORD index = 0;; ++index) {
        DWORD length = 256;
        if (RegEnumKeyExW(parent, index, subkey, &length, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
            break;
        HKEY key = nullptr;
        if (RegOpenKeyExW(parent, subkey, 0, KEY_READ | view, &key) != ERROR_SUCCESS) continue;
        if (value_of(key, name_value) == name) found(key, std::wstring(subkey));
        RegCloseKey(key);
    }
    RegCloseKey(parent);
}

// The Add or Remove Programs entries called `name`, in the registry's 64-bit and 32-bit views.
int entries(const std::wstring& name) {
    for (const auto& [view, label] :
         {std::pair{KEY_WOW64_64KEY, L"64-bit"}, std::pair{KEY_WOW64_32KEY, L"32-bit"}}) {
        each_subkey_named(
            L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall", view, L"DisplayName", name,
            [&](HKEY key, const std::wstring& code) {
                std::wstring line = std::wstring(label) + L"|" + code;
                for (const wchar_t* value : {L"DisplayVersion", L"Publisher", L"InstallLocation",
                                             L"Comments", L"Size", L"NoModify"})
                    line += L"|" + value_of(key, value);
                fact(L"Entry", line);
            });
    }
    return 0;
}

// The icon that Windows Installer keeps for the installed product called `name`.
int product_icon(const std::wstring& name) {
    each_subkey_named(
        L"Software\\Classes\\Installer\\Products", KEY_WOW64_64KEY, L"ProductName", name,
        [](HKEY key, const std::wstring&) { fact(L"ProductIcon", value_of(key, L"ProductIcon")); });
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const std::wstring command = argc > 1 ? argv[1] : L"";
    if (command == L"resources" && argc == 3) return resources(argv[2]);
    if (command == L"shortcut" && argc == 3) return shortcut(argv[2]);
    if (command == L"entries" && argc == 3) return entries(argv[2]);
    if (command == L"product-icon" && argc == 3) return product_icon(argv[2]);
    if (command == L"start" && argc == 5) {
        return start(argv[2], argv[3], static_cast<DWORD>(std::wcstoul(argv[4], nullptr, 10)));
    }
    return fail(
        L"usage: probe resources PROGRAM | shortcut LINK | entries NAME | product-icon NAME | "
        L"start PROGRAM CAPTION MS");
}
