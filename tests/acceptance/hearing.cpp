// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

// Listens to the Windows program as a screen reader does, from another process:
//   tarvesco_hearing PROGRAM
// It hooks the program's WinEvents out of context and, for each value change and live-region
// change, reads the accessible object from the event at once, as a screen reader does before it
// speaks. It checks that each step of the time limit (the spin button's actions, Up and Down in
// the field) raises a value change whose object reads the new value; that each outcome of a
// test (a missing file, a result) raises one live-region change whose object reads it, and the
// reading text none; that a failure after the reading text raises none, the error report
// speaking for itself; and the names a screen reader reads for the spin button and its halves.
// What it cannot see under Wine: the live setting (Polite) itself, which only UI Automation
// clients read, through the annotation; and what a real screen reader makes of the events.

#include <windows.h>
// After windows.h, which these need.
#include <oleacc.h>

#include <cstdio>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "tests/acceptance/client.h"

namespace {

using namespace acceptance;

// Windows 8's event, which the headers show only to programs for Windows 8 and later.
constexpr DWORD kLiveRegionChanged = 0x8019;

int failures = 0;

bool check(bool passed, const std::string& what, const std::string& detail = {}) {
    std::printf("%s: %s%s%s\n", passed ? "ok" : "FAILED", what.c_str(), detail.empty() ? "" : ": ",
                detail.c_str());
    std::fflush(stdout);
    if (!passed) ++failures;
    return passed;
}

// One event as a screen reader takes it: the window it came from and what its object reads,
// the value for a value change and the name for a live-region change.
struct Heard {
    DWORD event = 0;
    HWND window = nullptr;
    std::wstring text;
};

std::vector<Heard>& heard() {
    static std::vector<Heard> events;
    return events;
}

std::optional<std::wstring> read(IAccessible* object, VARIANT child, bool value) {
    BSTR text = nullptr;
    const HRESULT result =
        value ? object->get_accValue(child, &text) : object->get_accName(child, &text);
    if (result != S_OK || text == nullptr) return std::nullopt;
    std::wstring read_text(text, SysStringLen(text));
    SysFreeString(text);
    return read_text;
}

void CALLBACK on_event(HWINEVENTHOOK, DWORD event, HWND window, LONG object_id, LONG child_id,
                       DWORD, DWORD) {
    IAccessible* object = nullptr;
    VARIANT child{};
    if (FAILED(AccessibleObjectFromEvent(window, static_cast<DWORD>(object_id),
                                         static_cast<DWORD>(child_id), &object, &child)) ||
        object == nullptr) {
        heard().push_back({event, window, L"(no object)"});
        return;
    }
    const auto text = read(object, child, event == EVENT_OBJECT_VALUECHANGE);
    object->Release();
    heard().push_back({event, window, text.value_or(L"(nothing)")});
}

// Hands the hooked events that arrived to on_event, for `milliseconds`.
void pump(DWORD milliseconds) {
    const DWORD end = GetTickCount() + milliseconds * time_scale();
    do {
        MSG message{};
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
        Sleep(10);
    } while (static_cast<LONG>(end - GetTickCount()) > 0);
}

// The events of one kind from `window` that arrive within a few seconds of the action, and up
// to a second after the first: a screen reader would speak each.
std::vector<std::wstring> hear(DWORD event, HWND window) {
    const auto matching = [&] {
        std::vector<std::wstring> texts;
        for (const Heard& one : heard())
            if (one.event == event && one.window == window) texts.push_back(one.text);
        return texts;
    };
    const DWORD end = GetTickCount() + 5000 * time_scale();
    while (matching().empty() && static_cast<LONG>(end - GetTickCount()) > 0) pump(20);
    pump(1000);
    std::vector<std::wstring> texts = matching();
    heard().clear();
    return texts;
}

std::string shown(const std::vector<std::wstring>& texts) {
    std::string list;
    for (const std::wstring& text : texts)
        list += (list.empty() ? "\"" : ", \"") + to_utf8(text) + "\"";
    return list.empty() ? "nothing" : list;
}

struct Controls {
    HWND edit1 = nullptr;
    HWND segundos = nullptr;
    HWND empezar = nullptr;
    HWND salir = nullptr;
    HWND spin = nullptr;
    HWND status = nullptr;
};

Controls find_controls(HWND main) {
    Controls controls;
    for (const HWND child : children_of(main)) {
        const std::wstring kind = class_of(child);
        const std::wstring text = text_of(child).value_or(L"");
        if (kind == L"Edit") (text == L"999" ? controls.segundos : controls.edit1) = child;
        if (kind == L"Button" && text == L"Empezar") controls.empezar = child;
        if (kind == L"Button" && text == L"Salir") controls.salir = child;
        if (kind == L"TarvescoSpinButton") controls.spin = child;
        if (kind == L"Static" && text == L"Esperando la introducción del fichero")
            controls.status = child;
    }
    return controls;
}

IAccessible* accessible_object(HWND window) {
    IAccessible* object = nullptr;
    if (FAILED(AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT),
                                          __uuidof(IAccessible),
                                          reinterpret_cast<void**>(&object))))
        return nullptr;
    return object;
}

VARIANT child_id(LONG id) {
    VARIANT child{};
    child.vt = VT_I4;
    child.lVal = id;
    return child;
}

// The spin button is named after the field it steps; its halves after their steps, whose
// default actions step the limit.
void check_steps(const Controls& controls) {
    IAccessible* spin = accessible_object(controls.spin);
    if (!check(spin != nullptr, "the spin button answers with an accessible object")) return;
    const auto name = read(spin, child_id(CHILDID_SELF), false);
    const auto up = read(spin, child_id(1), false);
    const auto down = read(spin, child_id(2), false);
    check(name == L"Límite en segundos", "the spin button is named \"Límite en segundos\"",
          to_utf8(name.value_or(L"no name")));
    check(up == L"Aumentar" && down == L"Disminuir",
          "its halves are named \"Aumentar\" and \"Disminuir\"",
          to_utf8(up.value_or(L"-") + L", " + down.value_or(L"-")));

    struct Step {
        const char* how;
        LONG half;  // 1 up, 2 down: the spin button's child; 0: a key in the field
        WPARAM key;
        const wchar_t* value;
    };
    const Step steps[] = {
        {"the action Aumentar", 1, 0, L"1"},     {"the action Disminuir", 2, 0, L"999"},
        {"Up in the field", 0, VK_UP, L"1"},     {"Up in the field again", 0, VK_UP, L"2"},
        {"Down in the field", 0, VK_DOWN, L"1"},
    };
    heard().clear();
    for (const Step& step : steps) {
        if (step.half != 0) {
            spin->accDoDefaultAction(child_id(step.half));
        } else {
            PostMessageW(controls.segundos, WM_KEYDOWN, step.key, 1);
            PostMessageW(controls.segundos, WM_KEYUP, step.key, 0xC0000001);
        }
        const std::vector<std::wstring> values = hear(EVENT_OBJECT_VALUECHANGE, controls.segundos);
        bool all_new = !values.empty();
        for (const std::wstring& value : values) all_new = all_new && value == step.value;
        check(all_new,
              std::string(step.how) + ": the field's value change reads " + to_utf8(step.value),
              shown(values));
    }
    spin->Release();
}

// Each outcome once, read from the status line's object; the reading text never.
void check_outcomes(const Program& program, const Controls& controls) {
    set_text(controls.edit1, L"C:\\no\\existe\\datos.bin");
    heard().clear();
    {
        const Press press(controls.empezar);
        press.wait(10000);
    }
    const auto missing = hear(kLiveRegionChanged, controls.status);
    check(missing == std::vector<std::wstring>{L"Fichero no existente"},
          "a missing file: one live-region change, reading \"Fichero no existente\"",
          shown(missing));

    wchar_t folder[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH + 1, folder);
    const std::wstring tiny = std::wstring(folder) + L"tarvesco-hearing-tiny.bin";
    const std::wstring data = std::wstring(folder) + L"tarvesco-hearing.bin";
    const auto write = [](const std::wstring& path, DWORD chunk, int chunks) {
        const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
        const std::vector<char> bytes(chunk, 'x');
        DWORD written = 0;
        for (int i = 0; i < chunks; ++i) WriteFile(file, bytes.data(), chunk, &written, nullptr);
        CloseHandle(file);
    };
    write(tiny, 100, 1);
    // Large enough that reading it takes a measurable time, even from the cache.
    write(data, 6144 * 64, 128);

    // No whole record: the reading text, then as a rule no tick of the clock and the report
    // of the zero elapsed time. The reading text is never said; the report speaks alone.
    set_text(controls.edit1, tiny);
    heard().clear();
    HWND report = nullptr;
    {
        const Press press(controls.empezar);
        wait_until([&] { return press.done() || (report = find_dialog_of(program.id())); }, 20000);
        if (report != nullptr) {
            pump(1000);  // while the report is up
            PostMessageW(report, WM_COMMAND, IDOK, 0);
        }
        check(press.wait(10000), "a file with no whole record: the test ends");
    }
    const auto after_failure = hear(kLiveRegionChanged, controls.status);
    if (report != nullptr)
        check(after_failure.empty(), "a failure: no live-region change, the report speaks",
              shown(after_failure));
    else  // the clock ticked: a result of nothing read
        check(after_failure.size() == 1 && after_failure.front().starts_with(L"0 KBytes"),
              "no whole record and a tick: one live-region change, reading the result",
              shown(after_failure));

    set_text(controls.edit1, data);
    heard().clear();
    {
        const Press press(controls.empezar);
        press.wait(30000);
    }
    const auto result = hear(kLiveRegionChanged, controls.status);
    const std::wregex line(LR"(^49152 KBytes / \d+\.\d\d segundos=\d+ KB/s$)");
    check(result.size() == 1 && std::regex_match(result.front(), line),
          "a run: one live-region change, reading the result line", shown(result));
    DeleteFileW(tiny.c_str());
    DeleteFileW(data.c_str());
}

int check_program(const std::wstring& program_file) {
    const Program program(program_file);
    if (!check(program.started(), "the program starts")) return 1;
    const HWND main = program.wait_for_window(L"Tarvesco", 30000);
    if (!check(main != nullptr, "a window captioned \"Tarvesco\" shows")) return 1;
    const Controls controls = find_controls(main);
    if (!check(controls.edit1 && controls.segundos && controls.empezar && controls.salir &&
                   controls.spin && controls.status,
               "the fields, buttons, spin button and status line are found"))
        return 1;

    const HWINEVENTHOOK values =
        SetWinEventHook(EVENT_OBJECT_VALUECHANGE, EVENT_OBJECT_VALUECHANGE, nullptr, on_event,
                        program.id(), 0, WINEVENT_OUTOFCONTEXT);
    const HWINEVENTHOOK live = SetWinEventHook(kLiveRegionChanged, kLiveRegionChanged, nullptr,
                                               on_event, program.id(), 0, WINEVENT_OUTOFCONTEXT);
    if (!check(values != nullptr && live != nullptr, "the program's WinEvents are hooked"))
        return 1;
    check_steps(controls);
    check_outcomes(program, controls);
    UnhookWinEvent(values);
    UnhookWinEvent(live);

    PostMessageW(controls.salir, BM_CLICK, 0, 0);
    const auto code = program.wait_for_exit(10000);
    check(code == 0u, "Salir ends the program with exit code 0",
          code ? "exit code " + std::to_string(*code) : "still running");
    return failures == 0 ? 0 : 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    SetConsoleOutputCP(CP_UTF8);
    if (argc != 2) {
        std::fprintf(stderr, "usage: tarvesco_hearing PROGRAM\n");
        return 2;
    }
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    const int result = check_program(argv[1]);
    std::printf("%s\n", result == 0 ? "all checks passed" : "some checks FAILED");
    return result;
}
