// Runs the program and closes its window from outside, as a person or a UI-automation client
// would, then returns the program's own exit code, which ctest checks:
//   tarvesco_close_test PROGRAM HOW
// HOW is "salir" (its Salir button pressed), "close-box" (the close request that the close box
// sends), "alt-f4" (the key), or "system-menu" (Close chosen in the system menu).

#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

constexpr DWORD kPatienceMs = 30000;

struct Search {
    DWORD process;
    HWND found;
};

// The program's main window: a top-level window of the process, captioned "Tarvesco".
BOOL CALLBACK match_window(HWND window, LPARAM data) {
    auto& search = *reinterpret_cast<Search*>(data);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    wchar_t caption[64] = {};
    GetWindowTextW(window, caption, 64);
    if (process != search.process || !IsWindowVisible(window) ||
        std::wcscmp(caption, L"Tarvesco") != 0)
        return TRUE;
    search.found = window;
    return FALSE;
}

BOOL CALLBACK match_salir(HWND child, LPARAM found) {
    wchar_t text[16] = {};
    GetWindowTextW(child, text, 16);
    if (std::wcscmp(text, L"Salir") != 0) return TRUE;
    *reinterpret_cast<HWND*>(found) = child;
    return FALSE;
}

int fail(const char* why) {
    std::fprintf(stderr, "%s\n", why);
    return 2;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 3)
        return fail("usage: tarvesco_close_test PROGRAM salir|close-box|alt-f4|system-menu");
    const std::wstring how = argv[2];
    std::wstring command_line = std::wstring(L"\"") + argv[1] + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION program{};
    if (!CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &program))
        return fail("the program did not start");
    CloseHandle(program.hThread);

    Search search{program.dwProcessId, nullptr};
    for (DWORD waited = 0; search.found == nullptr && waited < kPatienceMs; waited += 50) {
        if (WaitForSingleObject(program.hProcess, 50) == WAIT_OBJECT_0)
            return fail("the program ended before its window showed");
        EnumWindows(match_window, reinterpret_cast<LPARAM>(&search));
    }
    if (search.found == nullptr) {
        TerminateProcess(program.hProcess, 3);
        return fail("no window captioned Tarvesco showed");
    }
    const HWND window = search.found;

    if (how == L"salir") {
        HWND salir = nullptr;
        EnumChildWindows(window, match_salir, reinterpret_cast<LPARAM>(&salir));
        if (salir == nullptr) return fail("no Salir button");
        PostMessageW(salir, BM_CLICK, 0, 0);
    } else if (how == L"close-box") {
        PostMessageW(window, WM_CLOSE, 0, 0);
    } else if (how == L"alt-f4") {
        // Alt held down: the context bit of a system key.
        PostMessageW(window, WM_SYSKEYDOWN, VK_F4, 1 | (1 << 29));
    } else if (how == L"system-menu") {
        PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    } else {
        TerminateProcess(program.hProcess, 3);
        return fail("unknown way to close");
    }

    // Closing ends the program at once, without asking anything.
    if (WaitForSingleObject(program.hProcess, kPatienceMs) != WAIT_OBJECT_0) {
        TerminateProcess(program.hProcess, 3);
        return fail("the program did not end after its window was closed");
    }
    DWORD exit_code = 1;
    GetExitCodeProcess(program.hProcess, &exit_code);
    CloseHandle(program.hProcess);
    std::printf("the program ended with exit code %lu\n", exit_code);
    return static_cast<int>(exit_code);
}
