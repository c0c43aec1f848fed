// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

// A form that the system will not build whole is never shown: the program's start reports what
// could not be made in the standard error report and ends with an error. Each case is a program
// of its own, this one run again as
//   creation_test --taken=CLASS       a window class of that name registered before the form's
//   creation_test --refused=CLASS[#N] the Nth window of that class (the first) refused
// which builds its form as a program's start does, and is watched from here as a person sees it.

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <string_view>

#include "toolkit/application.h"
#include "toolkit/form.h"
#include "toolkit/layout.h"
#include "win32/text.h"
#include "win32/top_level_windows.h"

namespace {

// ---- The program whose form cannot be built: one control of each kind

class CreationForm : public toolkit::TForm {
public:
    CreationForm();

    toolkit::TLabel* status = nullptr;
    toolkit::TImage* picture = nullptr;
    toolkit::TEdit* field = nullptr;
    toolkit::TButton* button = nullptr;
    toolkit::TSpinButton* spin = nullptr;
};

using toolkit::ControlKind;

inline constexpr toolkit::ControlSpec<CreationForm> kControls[] = {
    // It keeps its size: the form's tooltip is made for it, before it.
    {.design = {.kind = ControlKind::Label,
                .name = "status",
                .bounds = {.left = 10, .top = 10, .width = 200, .height = 32},
                .text = "Esperando"},
     .field = &CreationForm::status},
    {.design = {.kind = ControlKind::Image,
                .name = "picture",
                .bounds = {.left = 10, .top = 50, .width = 40, .height = 40}},
     .field = &CreationForm::picture},
    {.design = {.kind = ControlKind::Edit,
                .name = "field",
                .bounds = {.left = 60, .top = 50, .width = 100, .height = 37},
                .text = "1",
                .tab_order = 0},
     .field = &CreationForm::field},
    {.design = {.kind = ControlKind::Button,
                .name = "button",
                .bounds = {.left = 10, .top = 100, .width = 100, .height = 40},
                .text = "Pulsar",
                .tab_order = 1},
     .field = &CreationForm::button},
    {.design = {.kind = ControlKind::SpinButton,
                .name = "spin",
                .bounds = {.left = 170, .top = 50, .width = 24, .height = 58},
                .associate = "field",
                .step_up_name = "Aumentar",
                .step_down_name = "Disminuir"},
     .field = &CreationForm::spin},
};

inline constexpr toolkit::FormSpec<CreationForm> kLayout{
    .window =
        {
            .name = "Creation",
            .caption = "Creation",
            .left = 50,
            .top = 50,
            .client_width = 300,
            .client_height = 150,
            .colour = toolkit::colours::blue,
            .font = {.family = "Arial", .height = 28, .colour = toolkit::colours::yellow},
            .pixels_per_inch = 120,
            .text_height = 32,
        },
    .controls = kControls,
};
static_assert(toolkit::is_consistent(kLayout));

CreationForm::CreationForm() { load(kLayout); }

// What the hook refuses, once: the `nth` window of class `refused`.
std::wstring refused;
int nth = 1;
HHOOK hook = nullptr;

// A refusal from a computer-based-training hook, as the system makes one: no window. The
// code it leaves is one that a real refusal might give.
LRESULT CALLBACK refuse(int code, WPARAM wparam, LPARAM lparam) {
    if (code == HCBT_CREATEWND && !refused.empty()) {
        wchar_t class_name[64] = {};
        GetClassNameW(reinterpret_cast<HWND>(wparam), class_name, 64);
        if (lstrcmpiW(class_name, refused.c_str()) == 0 && --nth == 0) {
            refused.clear();
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return 1;
        }
    }
    return CallNextHookEx(hook, code, wparam, lparam);
}

LRESULT CALLBACK other_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    return DefWindowProcW(window, message, wparam, lparam);
}

// The program: one creation made to fail as `how` says, then the form built as a program's
// start builds it; its exit code.
int run_program(std::wstring_view how, int& argc, char** argv) {
    toolkit::Application application(argc, argv);
    constexpr std::wstring_view kTaken = L"--taken=";
    constexpr std::wstring_view kRefused = L"--refused=";
    std::wstring other_class;
    if (how.substr(0, kTaken.size()) == kTaken) {
        // Another part of the program that registered a class of that name first, its own way.
        other_class = how.substr(kTaken.size());
        WNDCLASSEXW window_class{};
        window_class.cbSize = sizeof window_class;
        window_class.lpfnWndProc = other_procedure;
        window_class.hInstance = GetModuleHandleW(nullptr);
        window_class.lpszClassName = other_class.c_str();
        if (RegisterClassExW(&window_class) == 0) return 3;
    } else if (how.substr(0, kRefused.size()) == kRefused) {
        refused = how.substr(kRefused.size());
        if (const auto mark = refused.find(L'#'); mark != std::wstring::npos) {
            nth = std::stoi(refused.substr(mark + 1));
            refused.resize(mark);
        }
        hook = SetWindowsHookExW(WH_CBT, refuse, nullptr, GetCurrentThreadId());
        if (hook == nullptr) return 3;
    } else {
        return 3;
    }
    return application.run<CreationForm>();
}

// ---- The cases, each watched from outside

std::wstring class_of(HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

std::wstring text_of(HWND window) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

struct FailureCase {
    const char* name;
    const wchar_t* how;
    const char* report;  // the text of the error report
};

void PrintTo(const FailureCase& row, std::ostream* out) { *out << row.name; }

class CreationFailure : public testing::TestWithParam<FailureCase> {};

// The program shows nothing but the error report, with its title as caption and one OK button;
// once it is closed, the program ends with its error code.
TEST_P(CreationFailure, IsReportedAndEndsTheProgram) {
    const FailureCase& row = GetParam();
    std::wstring program(MAX_PATH, L'\0');
    program.resize(GetModuleFileNameW(nullptr, program.data(), MAX_PATH));
    std::wstring command_line = L"\"" + program + L"\" " + row.how;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               nullptr, &startup, &process));
    CloseHandle(process.hThread);

    // Slow where the program runs emulated.
    constexpr DWORD kPatienceMs = 60000;
    HWND box = nullptr;
    for (DWORD waited = 0; box == nullptr && waited < kPatienceMs; waited += 50) {
        if (WaitForSingleObject(process.hProcess, 50) == WAIT_OBJECT_0) break;
        for (const HWND window : win32::top_level_windows_of(process.dwProcessId))
            if (class_of(window) == L"#32770" && IsWindowVisible(window)) box = window;
    }
    // What was built of the form is gone before the report comes up.
    for (const HWND window : win32::top_level_windows_of(process.dwProcessId))
        EXPECT_NE(class_of(window), L"TarvescoForm") << "the form's window stands with the report";
    if (box == nullptr) {
        DWORD exit_code = 0;
        GetExitCodeProcess(process.hProcess, &exit_code);
        TerminateProcess(process.hProcess, 3);
        CloseHandle(process.hProcess);
        FAIL() << "no error report; the program's exit code: " << exit_code;
    }
    EXPECT_EQ(win32::to_utf8(text_of(box)), "creation_test");
    EXPECT_EQ(win32::to_utf8(text_of(GetDlgItem(box, 0xFFFF))), row.report);
    EXPECT_NE(GetDlgItem(box, IDOK), nullptr);
    EXPECT_EQ(GetDlgItem(box, IDCANCEL), nullptr);
    PostMessageW(box, WM_COMMAND, IDOK, 0);

    const bool ended = WaitForSingleObject(process.hProcess, kPatienceMs) == WAIT_OBJECT_0;
    DWORD exit_code = 0;
    GetExitCodeProcess(process.hProcess, &exit_code);
    if (!ended) TerminateProcess(process.hProcess, 3);
    CloseHandle(process.hProcess);
    ASSERT_TRUE(ended) << "the program did not end once the report was closed";
    EXPECT_EQ(exit_code, static_cast<DWORD>(toolkit::Application::kNotBuilt));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, CreationFailure,
    testing::Values(
        FailureCase{"form_class_taken", L"--taken=TarvescoForm",
                    "Cannot register the window class TarvescoForm for the form \"Creation\": "
                    "system error 1410."},
        FailureCase{"spin_button_class_taken", L"--taken=TarvescoSpinButton",
                    "Cannot register the window class TarvescoSpinButton for the spin button "
                    "\"spin\": system error 1410."},
        FailureCase{"form_refused", L"--refused=TarvescoForm",
                    "Cannot create the form \"Creation\" (window class TarvescoForm): system "
                    "error 8."},
        FailureCase{"tooltip_refused", L"--refused=tooltips_class32",
                    "Cannot create the tooltip of the form \"Creation\" (window class "
                    "tooltips_class32): system error 8."},
        FailureCase{"label_refused", L"--refused=Static",
                    "Cannot create the label \"status\" (window class Static): system error 8."},
        FailureCase{"picture_refused", L"--refused=Static#2",
                    "Cannot create the picture \"picture\" (window class Static): system error "
                    "8."},
        FailureCase{"edit_field_refused", L"--refused=Edit",
                    "Cannot create the edit field \"field\" (window class Edit): system error 8."},
        FailureCase{"push_button_refused", L"--refused=Button",
                    "Cannot create the push button \"button\" (window class Button): system "
                    "error 8."},
        FailureCase{"spin_button_refused", L"--refused=TarvescoSpinButton",
                    "Cannot create the spin button \"spin\" (window class TarvescoSpinButton): "
                    "system error 8."}),
    [](const testing::TestParamInfo<FailureCase>& row) { return std::string(row.param.name); });

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string_view(argv[1]).substr(0, 2) == "--" &&
        std::string_view(argv[1]).substr(0, 7) != "--gtest")
        return run_program(win32::to_wide(argv[1]), argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
