// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

// The windowing layer on Windows: its neutral rules where Windows has its own, and what only the
// Win32 backend's controls have, on a small form of their own, driven through real messages on
// the display. The checks both backends share are in toolkit/tests/controls_test.cpp, built
// into this program.

#include <gtest/gtest.h>
#include <windows.h>
// Built on windows.h:
#include <commctrl.h>
#include <oleacc.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "toolkit/application.h"
#include "toolkit/form.h"
#include "toolkit/scaling.h"
#include "toolkit/tests/form_cases.h"
#include "toolkit/tests/rules.h"
#include "toolkit/tests/test_form.h"
#include "toolkit/win32/label.h"
#include "toolkit/win32/native.h"
#include "toolkit/win32/spin_button.h"
#include "toolkit/win32/tests/support.h"

namespace {

using toolkit::Selection;
using toolkit::TObject;
using toolkit::win32::to_wide;
namespace testing_support = toolkit::testing;

// ---- The neutral rules where Windows has its own: its paths, its MulDiv

struct TitleCase {
    const char* name;
    const char* program_file;
    const char* title;
};

void PrintTo(const TitleCase& row, std::ostream* out) { *out << row.name; }

class ApplicationTitleTest : public testing::TestWithParam<TitleCase> {};

TEST_P(ApplicationTitleTest, FromTheProgramFile) {
    EXPECT_EQ(toolkit::application_title(GetParam().program_file), GetParam().title);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ApplicationTitleTest,
    testing::Values(
        TitleCase{"plain name", "C:\\Archivos\\tarvesco.exe", "tarvesco"},
        TitleCase{"upper case with extension", "C:\\Archivos\\TARVESCO.EXE", "Tarvesco"},
        TitleCase{"cut at the first dot", "C:\\x\\my.prog.v2.exe", "my"},
        TitleCase{"dot in a folder name", "C:\\a.b\\run.exe", "run"},
        TitleCase{"forward slashes", "C:/x/Prueba.exe", "Prueba"},
        TitleCase{"drive-relative", "D:PRUEBA.EXE", "Prueba"},
        TitleCase{"network share", "\\\\servidor\\compartido\\Tarvesco.exe", "Tarvesco"},
        TitleCase{"non-ASCII letters", "C:\\x\\ÁRBOL.EXE", "Árbol"},
        TitleCase{"nothing before the dot", "C:\\x\\.oculto", ""}),
    [](const testing::TestParamInfo<TitleCase>& row) {
        std::string name = row.param.name;
        for (char& character : name)
            if (character == ' ' || character == '-') character = '_';
        return name;
    });

TEST(ApplicationTitle, OfThisProgram) { EXPECT_EQ(toolkit::application_title(), "toolkit_test"); }

// Our rule and the platform's own function, row by row: the layout scales as Windows would.
TEST(Scaling, MulDivAsWindowsMulDiv) {
    for (const testing_support::MulDivRow& row : testing_support::kMulDivRows)
        EXPECT_EQ(toolkit::mul_div(row.number, row.numerator, row.denominator),
                  MulDiv(row.number, row.numerator, row.denominator))
            << row.number << " * " << row.numerator << " / " << row.denominator;
}

// ---- The controls, on a small form

using toolkit::testing::TestForm;

HWND window_of(const TestForm& form) { return form.native().window; }

HWND handle_of(const toolkit::TControl* control) { return control->native().handle; }

std::wstring text_of(HWND window) { return toolkit::win32::window_text(window); }

using testing_support::kUpHalf;

class ToolkitTest : public testing::Test {
protected:
    TestForm form;
};

// For what needs the window on the screen with the keyboard focus. Kept to the tests that do:
// under Wine without a window manager, taking a shown window down waits for one, 2 s.
class ShownToolkitTest : public ToolkitTest {
protected:
    void SetUp() override {
        form.show();
        ASSERT_TRUE(testing_support::activate(window_of(form)));
        testing_support::handle_messages();
    }
};

TEST_F(ShownToolkitTest, WindowHasADialogBorderAndTheDesignedClientArea) {
    const HWND window = window_of(form);
    EXPECT_EQ(form.client_width(), 400);
    EXPECT_EQ(form.client_height(), 200);
    const LONG style = GetWindowLongW(window, GWL_STYLE);
    EXPECT_TRUE(style & WS_CAPTION);
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_FALSE(style & WS_MINIMIZEBOX);
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);
    EXPECT_FALSE(style & WS_THICKFRAME);  // not resizable
    EXPECT_TRUE(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_DLGMODALFRAME);
    // No caption icon: none of its own, none of its class.
    EXPECT_EQ(SendMessageW(window, WM_GETICON, ICON_SMALL, 0), 0);
    EXPECT_EQ(SendMessageW(window, WM_GETICON, ICON_BIG, 0), 0);
    EXPECT_EQ(GetClassLongPtrW(window, GCLP_HICON), 0u);
    EXPECT_EQ(GetClassLongPtrW(window, GCLP_HICONSM), 0u);
    // The system menu closes, and offers neither size nor maximise.
    const HMENU menu = GetSystemMenu(window, FALSE);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(GetMenuState(menu, SC_CLOSE, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED), 0u);
    for (const UINT command : {SC_SIZE, SC_MAXIMIZE, SC_MINIMIZE}) {
        const UINT state = GetMenuState(menu, command, MF_BYCOMMAND);
        EXPECT_TRUE(state == static_cast<UINT>(-1) || (state & (MF_GRAYED | MF_DISABLED)))
            << "command " << command;
    }
    // The outer size is the client area with the frame the system adds for this style.
    RECT outer{0, 0, 400, 200};
    AdjustWindowRectEx(&outer, static_cast<DWORD>(style), FALSE,
                       static_cast<DWORD>(GetWindowLongW(window, GWL_EXSTYLE)));
    EXPECT_EQ(form.width(), outer.right - outer.left);
    EXPECT_EQ(form.height(), outer.bottom - outer.top);
    EXPECT_EQ(form.TForm::caption(), "Prueba");
    EXPECT_EQ(form.left(), 50);
    form.set_left(-30);
    form.set_top(70);
    EXPECT_EQ(form.left(), -30);
    EXPECT_EQ(form.top(), 70);
}

TEST_F(ShownToolkitTest, LabelsAreOpaqueOnTheirColoursAndShowAmpersands) {
    const HWND status = handle_of(form.status);
    const LONG style = GetWindowLongW(status, GWL_STYLE);
    EXPECT_EQ(style & SS_TYPEMASK, SS_LEFTNOWORDWRAP);  // left-aligned, one line, clipped
    EXPECT_TRUE(style & SS_NOPREFIX);
    EXPECT_EQ(form.status->native().as<toolkit::win32::Label>().background_colour(),
              GetSysColor(COLOR_INFOTEXT));
    EXPECT_EQ(form.caption->native().as<toolkit::win32::Label>().background_colour(),
              RGB(0, 0, 255));
    EXPECT_EQ(form.status->native().text_colour, RGB(255, 255, 0));

    form.status->set_caption("A & B");
    form.status->repaint();
    // The label's whole rectangle is filled: its corner far from the text has its background.
    const HDC context = GetDC(status);
    EXPECT_EQ(GetPixel(context, 299, 31), GetSysColor(COLOR_INFOTEXT));
    ReleaseDC(status, context);
    EXPECT_EQ(form.status->caption(), "A & B");
}

// A clipped text is offered whole as the label's tooltip; one that fits has none.
TEST_F(ToolkitTest, ClippedLabelShowsItsWholeTextAsTooltip) {
    const auto& native = form.status->native();
    const HWND tooltip = native.as<toolkit::win32::Label>().tooltip();
    ASSERT_NE(tooltip, nullptr);
    const auto tip_of = [&]() -> std::wstring {
        TTTOOLINFOW tool{};
        tool.cbSize = TTTOOLINFOW_V2_SIZE;
        tool.hwnd = window_of(form);
        tool.uId = reinterpret_cast<UINT_PTR>(native.handle);
        std::wstring text(1024, L'\0');
        tool.lpszText = text.data();
        if (!SendMessageW(tooltip, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&tool)))
            return L"(none)";
        SendMessageW(tooltip, TTM_GETTEXTW, text.size(), reinterpret_cast<LPARAM>(&tool));
        return text.c_str();
    };
    EXPECT_EQ(tip_of(), L"(none)");
    const std::string long_text = "16957446 KBytes / 12.01 segundos=1411826 KB/s, y algo más";
    form.status->set_caption(long_text);
    ASSERT_GT(toolkit::win32::text_width(native.font, to_wide(long_text)), 300);
    EXPECT_EQ(tip_of(), to_wide(long_text));
    EXPECT_EQ(text_of(native.handle), to_wide(long_text));  // the whole text, also clipped
    form.status->set_caption("Corto");
    EXPECT_EQ(tip_of(), L"(none)");
}

TEST_F(ToolkitTest, EditKeepsUnicodeAndLongTexts) {
    const std::string text =
        "C:\\Дані\\数据\\ficheros de prueba\\" + std::string(400, 'x') + ".bin";
    form.field->set_text(text);
    EXPECT_EQ(form.field->text(), text);
}

TEST_F(ToolkitTest, CtrlASelectsTheWholeText) {
    const HWND field = handle_of(form.field);
    SetFocus(field);
    SendMessageW(field, EM_SETSEL, 1, 1);
    SendMessageW(field, WM_CHAR, 0x01, 1);  // what Ctrl+A types
    DWORD start = 0;
    DWORD end = 0;
    SendMessageW(field, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 3u);
    EXPECT_EQ(form.field->text(), "500");
}

// While it exists, the field gets a message of the kind the EDIT control sends itself between
// changing its text and telling its form of the change: Wine 10 sends WM_IME_NOTIFY there after
// it inserts a typed character, and so can Windows with an input method. It comes from the
// form's side, just before the form hears of the change.
class MessageBeforeTheChangeIsTold {
public:
    MessageBeforeTheChangeIsTold(HWND form, HWND field) : form_(form), field_(field) {
        SetWindowSubclass(form_, interpose, kId, reinterpret_cast<DWORD_PTR>(this));
    }
    MessageBeforeTheChangeIsTold(const MessageBeforeTheChangeIsTold&) = delete;
    MessageBeforeTheChangeIsTold& operator=(const MessageBeforeTheChangeIsTold&) = delete;
    ~MessageBeforeTheChangeIsTold() { RemoveWindowSubclass(form_, interpose, kId); }

private:
    static constexpr UINT_PTR kId = 0x9B;
    static LRESULT CALLBACK interpose(HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                                      UINT_PTR, DWORD_PTR self) {
        const HWND field = reinterpret_cast<MessageBeforeTheChangeIsTold*>(self)->field_;
        if (message == WM_COMMAND && HIWORD(wparam) == EN_CHANGE &&
            reinterpret_cast<HWND>(lparam) == field)
            SendMessageW(field, WM_IME_NOTIFY, IMN_SETCOMPOSITIONWINDOW, 0);
        return DefSubclassProc(window, message, wparam, lparam);
    }

    HWND form_;
    HWND field_;
};

// The ends of an edit control's selection, the first first.
std::pair<int, int> ordered_selection(HWND edit) {
    DWORD start = 0;
    DWORD end = 0;
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return {static_cast<int>(start), static_cast<int>(end)};
}

std::pair<int, int> in_order(Selection selection) {
    return std::minmax(selection.anchor, selection.caret);
}

// Shift+Left, which moves the caret's end of the selection one character back.
void shift_left(HWND edit) {
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    const BYTE shift = keys[VK_SHIFT];
    keys[VK_SHIFT] = 0x80;
    SetKeyboardState(keys);
    SendMessageW(edit, WM_KEYDOWN, VK_LEFT, 1);
    keys[VK_SHIFT] = shift;
    SetKeyboardState(keys);
}

// A handler that rewrites the text, as a field that only takes some texts does; with the
// control's messages as this system sends them, and with one more sent in between.
TEST_F(ToolkitTest, RewriteFromTheHandlerSettlesAndPlacesTheCaret) {
    const HWND field = handle_of(form.field);
    for (const bool interposed : {false, true}) {
        std::optional<MessageBeforeTheChangeIsTold> interposer;
        if (interposed) interposer.emplace(window_of(form), field);
        for (const testing_support::RewriteCase& row : testing_support::kRewrites) {
            SCOPED_TRACE(std::string(row.name) + (interposed ? ", a message in between" : ""));
            form.on_field_change = [] {};
            form.field->set_text(row.start);
            int calls = 0;
            // Takes numbers up to 999 in plain form; anything else gives way to the last taken.
            std::string last_taken = row.start;
            form.on_field_change = [&] {
                ++calls;
                const std::string text = form.field->text();
                char* end = nullptr;
                const long value = std::strtol(text.c_str(), &end, 10);
                if (!text.empty() && *end == '\0' && value > 0 && value < 1000)
                    last_taken = std::to_string(value);
                form.field->set_text(last_taken);
            };
            SetFocus(field);
            SendMessageW(field, EM_SETSEL, static_cast<WPARAM>(row.selected.anchor),
                         static_cast<LPARAM>(row.selected.caret));
            testing_support::handle_messages();  // the selection as the person leaves it
            for (const char* key = row.typed; *key != 0; ++key)
                SendMessageW(field, WM_CHAR, static_cast<WPARAM>(*key), 1);

            EXPECT_EQ(form.field->text(), row.shown);
            const Selection after = row.selected_after;
            EXPECT_EQ(ordered_selection(field), in_order(after));
            // The control tells its selection in order; Shift+Left shows which end moves.
            shift_left(field);
            EXPECT_EQ(ordered_selection(field),
                      in_order({after.anchor, std::max(after.caret - 1, 0)}))
                << "after Shift+Left";
            // Each key: the change, and at most one rewrite.
            EXPECT_LE(calls, 2 * static_cast<int>(std::string_view(row.typed).size()));
        }
    }
}

// Enter (either key) and Space click the focused push button, and only that one; Escape does
// nothing. The keys go through the thread's queue, where the dialog manager takes them.
TEST_F(ShownToolkitTest, KeyboardClicksTheFocusedButton) {
    int clicks = 0;
    form.on_button_click = [&] { ++clicks; };
    const HWND button = handle_of(form.button);
    const HWND other = handle_of(form.other_button);
    struct Key {
        const char* name;
        UINT code;
        bool extended;
    };
    for (const Key key : {Key{"Enter", VK_RETURN, false}, Key{"keypad Enter", VK_RETURN, true},
                          Key{"Space", VK_SPACE, false}}) {
        SetFocus(button);
        testing_support::press_key(button, key.code, key.extended);
        EXPECT_EQ(clicks, 1) << key.name;
        EXPECT_EQ(form.other_clicks, 0) << key.name;
        SetFocus(other);
        testing_support::press_key(other, key.code, key.extended);
        EXPECT_EQ(clicks, 1) << key.name;
        EXPECT_EQ(form.other_clicks, 1) << key.name;
        clicks = 0;
        form.other_clicks = 0;
    }
    // Enter in the edit field clicks nothing.
    SetFocus(handle_of(form.field));
    testing_support::press_key(handle_of(form.field), VK_RETURN);
    for (const HWND focused : {handle_of(form.field), button}) {
        SetFocus(focused);
        testing_support::press_key(focused, VK_ESCAPE);
        EXPECT_TRUE(IsWindowVisible(window_of(form)));
    }
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(form.other_clicks, 0);
}

// The focused button shows the system's dotted rectangle from the start, not only after Alt.
TEST_F(ShownToolkitTest, FocusedButtonLooksDifferent) {
    const HWND button = handle_of(form.button);
    EXPECT_EQ(SendMessageW(button, WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS, 0);
    SetFocus(handle_of(form.field));
    const std::vector<COLORREF> unfocused = testing_support::painted_pixels(button);
    SetFocus(button);
    const std::vector<COLORREF> focused = testing_support::painted_pixels(button);
    ASSERT_EQ(unfocused.size(), focused.size());
    int different = 0;
    for (std::size_t i = 0; i < focused.size(); ++i)
        if (focused[i] != unfocused[i]) ++different;
    // A dotted rectangle inside the face: about half of its outline's pixels.
    EXPECT_GE(different, (100 + 40) / 2) << "pixels that differ with the focus";
}

// The spin button refuses the focus even when asked for it.
TEST_F(ShownToolkitTest, SpinRefusesTheFocusWhenAsked) {
    ASSERT_EQ(GetFocus(), handle_of(form.field));
    SetFocus(handle_of(form.spin));
    EXPECT_EQ(GetFocus(), handle_of(form.field));
}

// A press of the left button holds the mouse until its release, wherever that comes.
TEST_F(ShownToolkitTest, SpinHoldsTheMouseWhilePressed) {
    const HWND spin = handle_of(form.spin);
    for (const testing_support::SpinClickCase& row : testing_support::kSpinClicks) {
        if (!row.left_button) continue;
        testing_support::mouse_down(spin, row.press.x, row.press.y);
        EXPECT_EQ(GetCapture(), spin) << row.name;
        testing_support::mouse_move(spin, row.release.x, row.release.y);
        testing_support::mouse_up(spin, row.release.x, row.release.y);
        EXPECT_EQ(GetCapture(), nullptr) << row.name;
    }
}

// Whatever takes the mouse away (here another window's capture) ends the press: no more steps.
TEST_F(ShownToolkitTest, SpinPressEndsWhenTheCaptureGoes) {
    const HWND spin = handle_of(form.spin);
    testing_support::mouse_down(spin, kUpHalf.x, kUpHalf.y);
    SetCapture(window_of(form));
    ReleaseCapture();
    testing_support::handle_messages_for(600);
    testing_support::mouse_up(spin, kUpHalf.x, kUpHalf.y);
    EXPECT_EQ(form.ups, 0);
}

std::vector<HWND> renamed;  // the windows whose accessible name changed, as reported

void CALLBACK note_name_change(HWINEVENTHOOK, DWORD, HWND window, LONG object, LONG child, DWORD,
                               DWORD) {
    if (object == OBJID_CLIENT && child == CHILDID_SELF) renamed.push_back(window);
}

// A screen reader learns of each new status text from the system's event.
TEST_F(ToolkitTest, NewStatusTextIsAnnounced) {
    const HWINEVENTHOOK hook =
        SetWinEventHook(EVENT_OBJECT_NAMECHANGE, EVENT_OBJECT_NAMECHANGE, nullptr, note_name_change,
                        GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
    ASSERT_NE(hook, nullptr);
    renamed.clear();
    form.status->set_caption("Fichero no existente");
    testing_support::handle_messages_until([] { return !renamed.empty(); }, 2000);
    UnhookWinEvent(hook);
    EXPECT_NE(std::find(renamed.begin(), renamed.end(), handle_of(form.status)), renamed.end());
}

TEST_F(ToolkitTest, AssistiveTechnologiesReadNamesRolesAndActions) {
    const auto field = testing_support::read_accessible(handle_of(form.field));
    ASSERT_TRUE(field.found);
    EXPECT_EQ(field.name, L"Campo");
    EXPECT_EQ(field.role, ROLE_SYSTEM_TEXT);
    EXPECT_EQ(field.value, L"500");
    // The caption comes right before the field it names.
    EXPECT_EQ(GetWindow(handle_of(form.field), GW_HWNDPREV), handle_of(form.caption));

    const auto status = testing_support::read_accessible(handle_of(form.status));
    EXPECT_EQ(status.role, ROLE_SYSTEM_STATUSBAR);
    EXPECT_EQ(status.name, L"Esperando");
    form.status->set_caption("Fichero no existente");
    EXPECT_EQ(testing_support::read_accessible(handle_of(form.status)).name,
              L"Fichero no existente");

    const HWND spin = handle_of(form.spin);
    const auto spin_button = testing_support::read_accessible(spin);
    EXPECT_EQ(spin_button.role, ROLE_SYSTEM_SPINBUTTON);
    EXPECT_EQ(spin_button.children, 2);
    const auto up = testing_support::read_accessible(spin, 1);
    const auto down = testing_support::read_accessible(spin, 2);
    EXPECT_EQ(up.name, L"Aumentar");
    EXPECT_EQ(up.default_action, L"Aumentar");
    EXPECT_EQ(up.role, ROLE_SYSTEM_PUSHBUTTON);
    EXPECT_EQ(down.name, L"Disminuir");
    EXPECT_EQ(down.default_action, L"Disminuir");
    EXPECT_TRUE(testing_support::do_accessible_action(spin, 1));
    EXPECT_TRUE(testing_support::do_accessible_action(spin, 2));
    EXPECT_TRUE(testing_support::do_accessible_action(spin, 2));
    testing_support::handle_messages();
    EXPECT_EQ(form.ups, 1);
    EXPECT_EQ(form.downs, 2);

    EXPECT_EQ(testing_support::read_accessible(window_of(form)).name, L"Prueba");
}

TEST_F(ToolkitTest, CloseDestroysTheWindowOnceTheHandlerReturns) {
    form.on_button_click = [&] { form.close(); };
    SendMessageW(handle_of(form.button), BM_CLICK, 0, 0);
    EXPECT_TRUE(testing_support::handle_messages_until([&] { return window_of(form) == nullptr; }));
    // Only the program's main form ends the message loop.
    MSG message{};
    EXPECT_FALSE(PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));
}

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    toolkit::Application application(argc, argv);
    return RUN_ALL_TESTS();
}
