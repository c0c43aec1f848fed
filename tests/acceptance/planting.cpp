// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

// Checks that the Windows program never runs a DLL planted beside it or in its current folder,
// as one can be in a Downloads folder:
//   tarvesco_planting PROGRAM FAKE...
// First it reads the program's headers: its import table may name only DLLs that Windows always
// takes from its own folder (comctl32 comes through the manifest), and ASLR, high-entropy
// addresses (64-bit) and DEP stay on. Then it copies the program into a folder of its own with
// each FAKE (a DLL named as one the program loads at run time, which leaves "NAME.loaded"
// beside itself when loaded), puts the same fakes into the folder it starts the program in, and
// has Wine prefer DLLs found on the search path for those names, as Windows does for DLLs that
// it does not always take from its own folder. It starts the program, opens and cancels the
// file dialog, asks every control for its accessible object as a screen reader does, runs a
// test and quits. No fake may have been loaded, and the accessible objects must still answer.

#include <windows.h>
// After windows.h, which these need.
#include <oleacc.h>

#include <algorithm>
#include <cstdio>
#include <cwctype>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tests/acceptance/client.h"

namespace {

using namespace acceptance;

int failures = 0;

bool check(bool passed, const std::string& what, const std::string& detail = {}) {
    std::printf("%s: %s%s%s\n", passed ? "ok" : "FAILED", what.c_str(), detail.empty() ? "" : ": ",
                detail.c_str());
    std::fflush(stdout);
    if (!passed) ++failures;
    return passed;
}

std::wstring lower(std::wstring text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](wchar_t c) { return static_cast<wchar_t>(std::towlower(c)); });
    return text;
}

std::wstring file_name_of(const std::wstring& path) {
    return path.substr(path.find_last_of(L"\\/") + 1);
}

// ---- the program's headers ----

// What the program may import: DLLs that Windows always takes from its own folder (its
// KnownDLLs), and comctl32 through the manifest. Nothing more: COM, OLE Automation, the
// accessibility library and the file dialog's are loaded when first needed, so that a start
// does not pay for them.
const std::set<std::wstring> kExpectedImports = {L"comctl32.dll", L"gdi32.dll", L"kernel32.dll",
                                                 L"msvcrt.dll", L"user32.dll"};

struct Headers {
    bool is_64_bit = false;
    WORD dll_characteristics = 0;
    std::vector<std::wstring> imports;  // static and delay-loaded, lower case
};

std::vector<char> read_file(const std::wstring& path) {
    std::vector<char> bytes;
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return bytes;
    char chunk[65536];
    DWORD got = 0;
    while (ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got > 0)
        bytes.insert(bytes.end(), chunk, chunk + got);
    CloseHandle(file);
    return bytes;
}

// The PE headers of a program file and the DLL names of its import tables.
std::optional<Headers> read_headers(const std::wstring& path) {
    const std::vector<char> bytes = read_file(path);
    const auto at = [&](std::size_t offset, std::size_t size) -> const char* {
        return offset <= bytes.size() && size <= bytes.size() - offset ? bytes.data() + offset
                                                                       : nullptr;
    };
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(at(0, sizeof(IMAGE_DOS_HEADER)));
    if (dos == nullptr || dos->e_magic != IMAGE_DOS_SIGNATURE) return std::nullopt;
    const auto nt_offset = static_cast<std::size_t>(dos->e_lfanew);
    const auto* nt =
        reinterpret_cast<const IMAGE_NT_HEADERS32*>(at(nt_offset, sizeof(IMAGE_NT_HEADERS64)));
    if (nt == nullptr || nt->Signature != IMAGE_NT_SIGNATURE) return std::nullopt;

    Headers headers;
    headers.is_64_bit = nt->OptionalHeader.Magic == IMAGE_NT_OPTIONAL_HDR64_MAGIC;
    const IMAGE_DATA_DIRECTORY* directories = nullptr;
    if (headers.is_64_bit) {
        const auto* nt64 = reinterpret_cast<const IMAGE_NT_HEADERS64*>(nt);
        headers.dll_characteristics = nt64->OptionalHeader.DllCharacteristics;
        directories = nt64->OptionalHeader.DataDirectory;
    } else {
        headers.dll_characteristics = nt->OptionalHeader.DllCharacteristics;
        directories = nt->OptionalHeader.DataDirectory;
    }

    const std::size_t sections_offset = nt_offset + offsetof(IMAGE_NT_HEADERS32, OptionalHeader) +
                                        nt->FileHeader.SizeOfOptionalHeader;
    const WORD section_count = nt->FileHeader.NumberOfSections;
    const auto* sections = reinterpret_cast<const IMAGE_SECTION_HEADER*>(
        at(sections_offset, section_count * sizeof(IMAGE_SECTION_HEADER)));
    if (sections == nullptr) return std::nullopt;
    const auto file_offset = [&](DWORD rva) -> std::optional<std::size_t> {
        for (WORD i = 0; i < section_count; ++i) {
            const IMAGE_SECTION_HEADER& section = sections[i];
            if (rva >= section.VirtualAddress &&
                rva < section.VirtualAddress + section.SizeOfRawData)
                return std::size_t{section.PointerToRawData} + (rva - section.VirtualAddress);
        }
        return std::nullopt;
    };
    const auto name_at = [&](DWORD rva) -> std::optional<std::wstring> {
        const auto offset = file_offset(rva);
        if (!offset || at(*offset, 1) == nullptr) return std::nullopt;
        std::wstring name;
        for (std::size_t i = *offset; i < bytes.size() && bytes[i] != '\0'; ++i)
            name += static_cast<wchar_t>(std::towlower(static_cast<unsigned char>(bytes[i])));
        return name;
    };

    // Both tables are arrays ended by an entry whose name is 0; the name's place differs.
    const struct {
        int directory;
        std::size_t entry_size;
        std::size_t name_offset;
    } tables[] = {
        {IMAGE_DIRECTORY_ENTRY_IMPORT, sizeof(IMAGE_IMPORT_DESCRIPTOR),
         offsetof(IMAGE_IMPORT_DESCRIPTOR, Name)},
        {IMAGE_DIRECTORY_ENTRY_DELAY_IMPORT, 8 * sizeof(DWORD), sizeof(DWORD)},
    };
    for (const auto& table : tables) {
        const IMAGE_DATA_DIRECTORY& directory = directories[table.directory];
        if (directory.VirtualAddress == 0) continue;
        const auto start = file_offset(directory.VirtualAddress);
        if (!start) return std::nullopt;
        for (std::size_t entry = *start;; entry += table.entry_size) {
            const char* name_field = at(entry + table.name_offset, sizeof(DWORD));
            if (name_field == nullptr) return std::nullopt;
            DWORD name_rva = 0;
            std::copy_n(name_field, sizeof name_rva, reinterpret_cast<char*>(&name_rva));
            if (name_rva == 0) break;
            const auto name = name_at(name_rva);
            if (!name) return std::nullopt;
            headers.imports.push_back(*name);
        }
    }
    return headers;
}

void check_headers(const std::wstring& program) {
    const auto headers = read_headers(program);
    if (!check(headers.has_value(), "the program's PE headers can be read")) return;
    std::string strangers;
    for (const std::wstring& name : headers->imports)
        if (!kExpectedImports.contains(name)) strangers += to_utf8(name) + " ";
    check(strangers.empty(),
          "the import tables name only comctl32, gdi32, kernel32, msvcrt and user32", strangers);

    const struct {
        WORD flag;
        const char* name;
        bool wanted;
    } flags[] = {
        {IMAGE_DLLCHARACTERISTICS_DYNAMIC_BASE, "ASLR (dynamic base)", true},
        {IMAGE_DLLCHARACTERISTICS_NX_COMPAT, "DEP (NX compatible)", true},
        {IMAGE_DLLCHARACTERISTICS_HIGH_ENTROPY_VA, "high-entropy addresses", headers->is_64_bit},
    };
    for (const auto& flag : flags) {
        if (flag.wanted)
            check((headers->dll_characteristics & flag.flag) != 0,
                  std::string("the program asks for ") + flag.name);
    }
}

// ---- the program run beside planted DLLs ----

class Folder {
public:
    explicit Folder(std::wstring path) : path_(std::move(path)) {
        CreateDirectoryW(path_.c_str(), nullptr);
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    ~Folder() {
        WIN32_FIND_DATAW found{};
        const HANDLE search = FindFirstFileW((path_ + L"\\*").c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            do {
                DeleteFileW(file(found.cFileName).c_str());
            } while (FindNextFileW(search, &found));
            FindClose(search);
        }
        RemoveDirectoryW(path_.c_str());
    }

    const std::wstring& path() const { return path_; }
    std::wstring file(const std::wstring& name) const { return path_ + L"\\" + name; }
    bool holds(const std::wstring& name) const {
        return GetFileAttributesW(file(name).c_str()) != INVALID_FILE_ATTRIBUTES;
    }

private:
    std::wstring path_;
};

std::wstring temporary_path() {
    wchar_t base[MAX_PATH + 1];
    const DWORD length = GetTempPathW(MAX_PATH + 1, base);
    return std::wstring(base, length) + L"tarvesco-planting-" +
           std::to_wstring(GetCurrentProcessId());
}

// Has Wine look for these names on the search path first when it starts the program, as Windows
// does for any DLL that is not a KnownDLL, and for nothing else: Wine's own DLLs load theirs in
// their own way. Windows itself ignores the setting; it is taken back when this goes.
class PreferPlanted {
public:
    PreferPlanted(const std::wstring& program, const std::vector<std::wstring>& names)
        : key_(L"Software\\Wine\\AppDefaults\\" + program), names_(names) {
        HKEY overrides = nullptr;
        if (RegCreateKeyExW(HKEY_CURRENT_USER, (key_ + L"\\DllOverrides").c_str(), 0, nullptr, 0,
                            KEY_SET_VALUE, nullptr, &overrides, nullptr) != ERROR_SUCCESS)
            return;
        const std::wstring order = L"native,builtin";
        for (const std::wstring& name : names_)
            RegSetValueExW(overrides, stem(name).c_str(), 0, REG_SZ,
                           reinterpret_cast<const BYTE*>(order.c_str()),
                           static_cast<DWORD>((order.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(overrides);
    }
    PreferPlanted(const PreferPlanted&) = delete;
    PreferPlanted& operator=(const PreferPlanted&) = delete;
    ~PreferPlanted() {
        for (const std::wstring& name : names_)
            RegDeleteKeyValueW(HKEY_CURRENT_USER, (key_ + L"\\DllOverrides").c_str(),
                               stem(name).c_str());
        // Each key only once nothing else is left in it.
        RegDeleteKeyW(HKEY_CURRENT_USER, (key_ + L"\\DllOverrides").c_str());
        RegDeleteKeyW(HKEY_CURRENT_USER, key_.c_str());
    }

private:
    static std::wstring stem(const std::wstring& name) { return name.substr(0, name.size() - 4); }

    std::wstring key_;
    std::vector<std::wstring> names_;
};

struct Controls {
    HWND edit1 = nullptr;
    HWND segundos = nullptr;
    HWND empezar = nullptr;
    HWND salir = nullptr;
    HWND buscar = nullptr;
    std::vector<HWND> all;
};

Controls find_controls(HWND main) {
    Controls controls;
    controls.all = children_of(main);
    for (const HWND child : controls.all) {
        const std::wstring kind = lower(class_of(child));
        const std::wstring text = text_of(child).value_or(L"");
        if (kind == L"edit") (text == L"999" ? controls.segundos : controls.edit1) = child;
        if (kind == L"button" && text == L"Empezar") controls.empezar = child;
        if (kind == L"button" && text == L"Salir") controls.salir = child;
        if (kind == L"button" && text == L"Buscar fichero") controls.buscar = child;
    }
    return controls;
}

// The client object a screen reader asks a window for, as WM_GETOBJECT answers it; null when
// there is none. The caller releases it.
IAccessible* accessible_object(HWND window) {
    IAccessible* object = nullptr;
    if (FAILED(AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT),
                                          __uuidof(IAccessible),
                                          reinterpret_cast<void**>(&object))))
        return nullptr;
    return object;
}

// The name a screen reader reads for a window's client object; nothing when it has none.
std::optional<std::wstring> accessible_name(HWND window) {
    IAccessible* object = accessible_object(window);
    if (object == nullptr) return std::nullopt;
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR name = nullptr;
    std::optional<std::wstring> result;
    if (object->get_accName(self, &name) == S_OK && name != nullptr) {
        result = std::wstring(name, SysStringLen(name));
        SysFreeString(name);
    }
    object->Release();
    return result;
}

void check_accessibility(HWND main, const Controls& controls) {
    int answered = 0;
    std::vector<HWND> windows = controls.all;
    windows.push_back(main);
    for (const HWND window : windows) {
        if (IAccessible* object = accessible_object(window)) {
            ++answered;
            object->Release();
        }
    }
    check(answered == static_cast<int>(windows.size()),
          "every control and the window answer with an accessible object",
          std::to_string(answered) + " of " + std::to_string(windows.size()));
    // The fields' names are the program's own answers, laid over the system's objects.
    const auto fichero = accessible_name(controls.edit1);
    const auto limite = accessible_name(controls.segundos);
    check(fichero == L"Fichero", "the path field is named \"Fichero\"",
          fichero ? to_utf8(*fichero) : "no name");
    check(limite == L"Límite en segundos", "the time-limit field is named \"Límite en segundos\"",
          limite ? to_utf8(*limite) : "no name");
}

void check_file_dialog(const Program& program, const Controls& controls) {
    const Press press(controls.buscar);
    HWND dialog = nullptr;
    const bool shown =
        wait_until([&] { return (dialog = find_dialog_of(program.id())) != nullptr; }, 20000);
    if (check(shown, "\"Buscar fichero\" opens the file dialog"))
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    check(press.wait(20000), "the file dialog closes on Cancel");
}

void check_run(const Program& program, const Controls& controls, const Folder& folder) {
    // Large enough that reading it takes a measurable time, even from the cache.
    constexpr DWORD kChunk = 6144 * 64;
    constexpr int kChunks = 128;
    const std::wstring data = folder.file(L"datos.bin");
    {
        const HANDLE file = CreateFileW(data.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
        const std::vector<char> bytes(kChunk, 'x');
        DWORD written = 0;
        for (int i = 0; i < kChunks; ++i) WriteFile(file, bytes.data(), kChunk, &written, nullptr);
        CloseHandle(file);
    }
    set_text(controls.edit1, data);
    const Press press(controls.empezar);
    HWND report = nullptr;
    wait_until([&] { return press.done() || (report = find_dialog_of(program.id())) != nullptr; },
               60000);
    if (report != nullptr) {
        check(false, "a test runs without an error report", to_utf8(kept_text(report)));
        PostMessageW(report, WM_COMMAND, IDOK, 0);
    }
    check(press.wait(10000), "a test runs to its end");
    const std::wregex result(LR"(^49152 KBytes / \d+\.\d\d segundos=\d+ KB/s$)");
    bool shown = false;
    for (const HWND child : controls.all)
        shown = shown || std::regex_match(kept_text(child), result);
    check(shown, "the status line shows the result of reading 49152 KBytes");
}

int check_program(const std::wstring& program_file, const std::vector<std::wstring>& fakes) {
    check_headers(program_file);

    const Folder root(temporary_path());
    const Folder beside(root.file(L"programa"));
    const Folder current(root.file(L"actual"));
    const std::wstring program = beside.file(file_name_of(program_file));
    if (!check(CopyFileW(program_file.c_str(), program.c_str(), FALSE) != 0,
               "the program is copied to " + to_utf8(beside.path())))
        return 1;
    std::vector<std::wstring> names;
    for (const std::wstring& fake : fakes) {
        const std::wstring name = lower(file_name_of(fake));
        names.push_back(name);
        if (!check(
                CopyFileW(fake.c_str(), beside.file(name).c_str(), FALSE) != 0 &&
                    CopyFileW(fake.c_str(), current.file(name).c_str(), FALSE) != 0,
                "a fake " + to_utf8(name) + " lies beside the program and in its current folder"))
            return 1;
    }
    const PreferPlanted preferred(file_name_of(program), names);

    {
        const Program running(program, current.path());
        if (!check(running.started(), "the program starts")) return 1;
        const HWND main = running.wait_for_window(L"Tarvesco", 30000);
        if (!check(main != nullptr, "a window captioned \"Tarvesco\" shows")) return 1;
        const Controls controls = find_controls(main);
        if (!check(controls.edit1 && controls.segundos && controls.empezar && controls.salir &&
                       controls.buscar,
                   "the fields and buttons are found"))
            return 1;
        check_file_dialog(running, controls);
        check_accessibility(main, controls);
        check_run(running, controls, root);
        PostMessageW(controls.salir, BM_CLICK, 0, 0);
        const auto code = running.wait_for_exit(10000);
        check(code == 0u, "Salir ends the program with exit code 0",
              code ? "exit code " + std::to_string(*code) : "still running");
    }

    for (const std::wstring& name : names) {
        const std::wstring marker = name + L".loaded";
        check(!beside.holds(marker), "the " + to_utf8(name) + " beside the program never ran");
        check(!current.holds(marker), "the " + to_utf8(name) + " in the current folder never ran");
    }
    return failures == 0 ? 0 : 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    SetConsoleOutputCP(CP_UTF8);
    if (argc < 3) {
        std::fprintf(stderr, "usage: tarvesco_planting PROGRAM FAKE...\n");
        return 2;
    }
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    const int result = check_program(argv[1], std::vector<std::wstring>(argv + 2, argv + argc));
    std::printf("%s\n", result == 0 ? "all checks passed" : "some checks FAILED");
    return result;
}
