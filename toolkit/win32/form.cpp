// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#include "toolkit/form.h"

#include <windows.h>

#include <algorithm>

#include "toolkit/scaling.h"
#include "toolkit/tab_chain.h"
#include "toolkit/win32/creation.h"
#include "toolkit/win32/edit_field.h"
#include "toolkit/win32/label.h"
#include "toolkit/win32/native.h"
#include "toolkit/win32/picture.h"
#include "toolkit/win32/push_button.h"
#include "toolkit/win32/spin_button.h"

namespace toolkit {

namespace {

constexpr wchar_t kFormClass[] = L"TarvescoForm";
// A dialog border: a caption bar whose only button is Close, a fixed size, no caption icon.
constexpr DWORD kFormStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD kFormExStyle = WS_EX_DLGMODALFRAME;

ATOM form_class = 0;  // registered by the first form made

LRESULT CALLBACK form_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

TForm::Native* native_of(HWND window) {
    return reinterpret_cast<TForm::Native*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

void lay_out(TForm::Native& form, int pixels_per_inch);
SIZE outer_size_at(const TForm::Native& form, int pixels_per_inch);

// WM_GETDPISCALEDSIZE, which Windows 10 1703 and later send; the headers for Windows 7 leave it
// out.
constexpr UINT kGetDpiScaledSize = 0x02E4;

// What the window procedure does while the form's window exists.
LRESULT handle(TForm::Native& form, UINT message, WPARAM wparam, LPARAM lparam) {
    const HWND window = form.window;
    switch (message) {
        case WM_ERASEBKGND: {
            RECT client{};
            GetClientRect(window, &client);
            FillRect(reinterpret_cast<HDC>(wparam), &client, form.background);
            return 1;
        }
        case WM_GETFONT:
            return reinterpret_cast<LRESULT>(form.font);
        // Around a button's corners the window shows through.
        case WM_CTLCOLORBTN:
            return reinterpret_cast<LRESULT>(form.background);
        // What a child tells its form goes back to the child's own class. Enter and Escape
        // come as IDOK and IDCANCEL from no control: they do nothing.
        case WM_COMMAND:
        case WM_DRAWITEM:
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLOREDIT: {
            const HWND child = message == WM_DRAWITEM
                                   ? reinterpret_cast<const DRAWITEMSTRUCT*>(lparam)->hwndItem
                                   : reinterpret_cast<HWND>(lparam);
            if (TControl* control = form.control_of(child))
                if (const auto answer =
                        control->native().control->notified(message, wparam, lparam))
                    return *answer;
            if (message == WM_COMMAND) return 0;
            break;
        }
        // Enter goes to the default button, which for the dialog manager is the focused push
        // button if there is one: so Enter clicks that button, and only that one.
        case DM_GETDEFID: {
            const TControl* focused = form.control_of(GetFocus());
            if (focused == nullptr || !focused->native().control->presses_on_enter()) return 0;
            return MAKELRESULT(GetDlgCtrlID(focused->native().handle), DC_HASDEFID);
        }
        // Asked, before a move to a monitor of another density, the size the window will take
        // there: its layout does not scale in proportion, so the rectangle that the system
        // suggests next must come from here.
        case kGetDpiScaledSize: {
            const auto dpi = static_cast<UINT>(wparam);
            const SIZE outer = outer_size_at(form, static_cast<int>(dpi));
            if (outer.cx == 0) return FALSE;
            *reinterpret_cast<SIZE*>(lparam) = outer;
            return TRUE;
        }
        // Moved to a monitor of another density: laid out again as if built there, then
        // placed where the system suggests.
        case WM_DPICHANGED: {
            lay_out(form, HIWORD(wparam));
            const RECT& suggested = *reinterpret_cast<const RECT*>(lparam);
            SetWindowPos(window, nullptr, suggested.left, suggested.top,
                         suggested.right - suggested.left, suggested.bottom - suggested.top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
            RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
            return 0;
        }
        // The focus leaves with the window and comes back with it to the same control.
        case WM_ACTIVATE:
            if (LOWORD(wparam) == WA_INACTIVE) {
                const HWND focus = GetFocus();
                if (focus != nullptr && IsChild(window, focus)) form.focus = focus;
            } else if (form.focus != nullptr && IsWindow(form.focus)) {
                SetFocus(form.focus);
                return 0;
            }
            break;
        case WM_SETFOCUS:
            if (form.focus != nullptr && IsWindow(form.focus)) SetFocus(form.focus);
            return 0;
        case WM_DESTROY:
            if (form.ends_program) PostQuitMessage(0);
            return 0;
        case WM_NCDESTROY:
            form.window = nullptr;
            SetWindowLongPtrW(window, GWLP_USERDATA, 0);
            break;
        default:
            break;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

LRESULT CALLBACK form_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NCCREATE) {
        auto* form =
            static_cast<TForm::Native*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
        form->window = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
    }
    TForm::Native* form = native_of(window);
    if (form == nullptr) return DefWindowProcW(window, message, wparam, lparam);
    return handle(*form, message, wparam, lparam);
}

RECT window_rect(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect;
}

RECT client_rect(HWND window) {
    RECT rect{};
    GetClientRect(window, &rect);
    return rect;
}

void move_window(HWND window, int left, int top) {
    SetWindowPos(window, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Puts `window` in the Z order right before `next`, which the dialog manager and assistive
// technologies take as "comes before".
void place_before(HWND window, HWND next) {
    const HWND previous = GetWindow(next, GW_HWNDPREV);
    if (previous == window) return;
    SetWindowPos(window, previous != nullptr ? previous : HWND_TOP, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// The scale of the form's layout at a density.
Scale scale_at(const WindowDesign& design, int pixels_per_inch) {
    return form_scale(design.pixels_per_inch, design.font.height, design.text_height,
                      pixels_per_inch, [&](int font_height) {
                          const win32::GdiObject font = win32::make_font(design.font, font_height);
                          return win32::text_height(font.font());
                      });
}

// A control's own font at the form's scale, kept with the form's fonts; none: the form's.
HFONT font_of(TForm::Native& form, const ControlDesign& design,
              std::vector<win32::GdiObject>& fonts) {
    if (!design.font) return form.font;
    fonts.push_back(win32::make_font(*design.font, form.scale(design.font->height)));
    return fonts.back().font();
}

// The window's outer size on a monitor of that density, frame included as the system draws it
// there; 0 by 0 where the system cannot say (before Windows 10 1607).
SIZE outer_size_at(const TForm::Native& form, int pixels_per_inch) {
    using AdjustForDpi = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
    static const auto adjust_for_dpi = reinterpret_cast<AdjustForDpi>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"user32.dll"), "AdjustWindowRectExForDpi")));
    if (adjust_for_dpi == nullptr) return {0, 0};
    const Scale scale = scale_at(form.design, pixels_per_inch);
    RECT outer{0, 0, scale(form.design.client_width), scale(form.design.client_height)};
    if (!adjust_for_dpi(&outer, kFormStyle, FALSE, kFormExStyle,
                        static_cast<UINT>(pixels_per_inch)))
        return {0, 0};
    return {outer.right - outer.left, outer.bottom - outer.top};
}

// Lays the built form out again at another density, as building it there would have.
void lay_out(TForm::Native& form, int pixels_per_inch) {
    form.pixels_per_inch = pixels_per_inch;
    form.scale = scale_at(form.design, pixels_per_inch);
    std::vector<win32::GdiObject> fonts;
    fonts.push_back(win32::make_font(form.design.font, form.scale.font_height));
    form.font = fonts.back().font();
    SendMessageW(form.window, WM_SETFONT, reinterpret_cast<WPARAM>(form.font), FALSE);
    for (std::size_t i = 0; i < form.controls.size(); ++i) {
        const ControlDesign& design = form.designs[i];
        TControl::Native& native = form.controls[i]->native();
        native.font = font_of(form, design, fonts);
        const Bounds bounds = form.scale(design.bounds);
        SetWindowPos(native.handle, nullptr, bounds.left, bounds.top, bounds.width, bounds.height,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        SendMessageW(native.handle, WM_SETFONT, reinterpret_cast<WPARAM>(native.font), FALSE);
        native.control->rescaled(native.font, form.scale);
    }
    form.fonts = std::move(fonts);  // the old ones go once no window uses them
}

}  // namespace

namespace win32 {

void dispatch(MSG& message) {
    const HWND root = message.hwnd != nullptr ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
    if (root != nullptr && form_class != 0 &&
        GetClassLongPtrW(root, GCW_ATOM) == static_cast<ULONG_PTR>(form_class) &&
        IsDialogMessageW(root, &message))
        return;
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

}  // namespace win32

TForm::Native::~Native() {
    if (window != nullptr) {
        ends_program = false;  // a form destroyed by its owner ends nothing
        DestroyWindow(window);
    }
}

void TForm::Native::create(const CreateArgs& args) {
    const std::string what = win32::described("form", args.name);
    if (form_class == 0)
        form_class = win32::register_window_class(kFormClass, form_procedure, what);
    window = win32::create_window({.window_class = kFormClass,
                                   .text = args.caption,
                                   .style = kFormStyle,
                                   .ex_style = kFormExStyle,
                                   .bounds = args.bounds,
                                   .create_param = this},
                                  what);
    SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    // The system menu of a dialog: Move and Close.
    const HMENU menu = GetSystemMenu(window, FALSE);
    for (const UINT command : {SC_RESTORE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE})
        DeleteMenu(menu, command, MF_BYCOMMAND);
}

TControl* TForm::Native::control_of(HWND child) const {
    if (child == nullptr || GetParent(child) != window) return nullptr;
    const int index = GetDlgCtrlID(child) - kFirstControlId;
    if (index < 0 || index >= static_cast<int>(controls.size())) return nullptr;
    TControl* control = controls[static_cast<std::size_t>(index)];
    return control->native().handle == child ? control : nullptr;
}

TForm::TForm() : TComponent("") {}

TForm::~TForm() {
    // The windows go first: their messages reach into the components.
    native_.reset();
    components_.clear();
}

std::string TForm::caption() const { return win32::to_utf8(win32::window_text(native_->window)); }

int TForm::left() const { return window_rect(native_->window).left; }
int TForm::top() const { return window_rect(native_->window).top; }

int TForm::width() const {
    const RECT rect = window_rect(native_->window);
    return rect.right - rect.left;
}

int TForm::height() const {
    const RECT rect = window_rect(native_->window);
    return rect.bottom - rect.top;
}

void TForm::set_left(int left) { move_window(native_->window, left, top()); }
void TForm::set_top(int top) { move_window(native_->window, left(), top); }

int TForm::client_width() const { return client_rect(native_->window).right; }
int TForm::client_height() const { return client_rect(native_->window).bottom; }
int TForm::pixels_per_inch() const { return native_->pixels_per_inch; }

void TForm::show() {
    ShowWindow(native_->window, SW_SHOW);
    UpdateWindow(native_->window);
}

// Posted, so that a handler that closes the form returns first.
void TForm::close() {
    if (native_->window != nullptr) PostMessageW(native_->window, WM_CLOSE, 0, 0);
}

void TForm::build_window(const WindowDesign& design) {
    native_ = std::make_unique<Native>();
    Native& form = *native_;
    form.design = design;
    // The form scales itself, by how much taller a line of its text is on this screen.
    const HDC screen = GetDC(nullptr);
    form.pixels_per_inch = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    form.scale = scale_at(design, form.pixels_per_inch);
    form.fonts.push_back(win32::make_font(design.font, form.scale.font_height));
    form.font = form.fonts.back().font();
    form.text_colour = win32::resolve(design.font.colour);
    form.colour = win32::resolve(design.colour);
    form.gdi_objects.emplace_back(CreateSolidBrush(form.colour));
    form.background = form.gdi_objects.back().brush();

    RECT outer{0, 0, form.scale(design.client_width), form.scale(design.client_height)};
    AdjustWindowRectEx(&outer, kFormStyle, FALSE, kFormExStyle);
    const int width = outer.right - outer.left;
    const int height = outer.bottom - outer.top;
    // The system knows the frame before the window exists: centred once, for good.
    const Bounds bounds =
        design.position == WindowPosition::ScreenCentre
            ? centred(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), width, height)
            : Bounds{.left = design.left, .top = design.top, .width = width, .height = height};
    form.create({.name = design.name, .caption = win32::to_wide(design.caption), .bounds = bounds});
}

namespace {

// What every control of one form is built with: where each goes, in what font, and the form's
// shared parts. Each control's class makes the control itself.
struct Builder {
    TForm::Native& form;

    // The control's own font, scaled with the layout (none: the window's), its place and its
    // child window id, the next.
    win32::ChildArgs child_args(const ControlDesign& design, TControl::Native& native) const {
        native.font = font_of(form, design, form.fonts);
        native.text_colour = design.font ? win32::resolve(design.font->colour) : form.text_colour;
        return {.parent = form.window,
                .id = TForm::Native::kFirstControlId + static_cast<int>(form.controls.size()),
                .bounds = form.scale(design.bounds),
                .font = native.font,
                .name = design.name.empty() ? design.text : design.name};
    }

    static bool tab_stop(const ControlDesign& design) { return design.tab_order >= 0; }

    static std::unique_ptr<TControl::Native> new_native() {
        return std::make_unique<TControl::Native>();
    }

    // Each of them takes the control's class once it has made its window.
    template <class Control>
    static void keep(TControl::Native& native, std::unique_ptr<Control> control) {
        native.handle = control->handle();
        native.control = std::move(control);
    }

    std::unique_ptr<TControl> label(const ControlDesign& design) const {
        auto native = new_native();
        const std::wstring caption = win32::to_wide(design.text);
        win32::Label::CreateArgs args{.child = child_args(design, *native), .caption = caption};
        args.look.text_colour = native->text_colour;
        args.look.background_colour = form.colour;
        args.look.background = form.background;
        if (design.background) {
            args.look.background_colour = win32::resolve(*design.background);
            form.gdi_objects.emplace_back(CreateSolidBrush(args.look.background_colour));
            args.look.background = form.gdi_objects.back().brush();
        }
        if (!design.auto_size) args.tooltip = &tooltip();
        args.live = design.live;
        auto label = std::make_unique<win32::Label>();
        label->create(args);
        keep(*native, std::move(label));
        return std::make_unique<TLabel>(std::string(design.name), std::move(native));
    }

    std::unique_ptr<TControl> edit(const ControlDesign& design) const {
        auto edit = std::make_unique<TEdit>(std::string(design.name), new_native());
        TEdit* raw = edit.get();
        const std::wstring text = win32::to_wide(design.text);
        const std::wstring accessible_name = win32::to_wide(design.accessible_name);
        win32::EditField::CreateArgs args{.child = child_args(design, raw->native()),
                                          .text = text,
                                          .text_colour = raw->native().text_colour,
                                          .tab_stop = tab_stop(design),
                                          .scale = form.scale,
                                          .accessible_name = accessible_name};
        args.changed = [raw] { call_handler(raw->on_change, *raw); };
        args.arrow_key = [raw](SpinHalf half) { return raw->arrow_key(half); };
        auto field = std::make_unique<win32::EditField>();
        field->create(std::move(args));
        keep(raw->native(), std::move(field));
        return edit;
    }

    std::unique_ptr<TControl> button(const ControlDesign& design) const {
        auto button = std::make_unique<TButton>(std::string(design.name), new_native());
        TButton* raw = button.get();
        const std::wstring caption = win32::to_wide(design.text);
        win32::PushButton::CreateArgs args{.child = child_args(design, raw->native()),
                                           .caption = caption,
                                           .tab_stop = tab_stop(design)};
        args.clicked = [raw] { call_handler(raw->on_click, *raw); };
        auto push_button = std::make_unique<win32::PushButton>();
        push_button->create(std::move(args));
        keep(raw->native(), std::move(push_button));
        return button;
    }

    std::unique_ptr<TControl> image(const ControlDesign& design) const {
        auto native = new_native();
        const std::wstring accessible_name = win32::to_wide(design.accessible_name);
        auto picture_box = std::make_unique<win32::PictureBox>();
        picture_box->create({.child = child_args(design, *native),
                             .picture = design.picture,
                             .background = form.background,
                             .accessible_name = accessible_name});
        keep(*native, std::move(picture_box));
        return std::make_unique<TImage>(std::string(design.name), std::move(native));
    }

    std::unique_ptr<TControl> spin_button(const ControlDesign& design) const {
        auto spin_button = std::make_unique<TSpinButton>(std::string(design.name), new_native());
        TSpinButton* raw = spin_button.get();
        const std::wstring step_up_name = win32::to_wide(design.step_up_name);
        const std::wstring step_down_name = win32::to_wide(design.step_down_name);
        win32::SpinButton::CreateArgs args{.child = child_args(design, raw->native()),
                                           .step_up_name = step_up_name,
                                           .step_down_name = step_down_name};
        args.up_clicked = [raw] { raw->step(SpinHalf::Up); };
        args.down_clicked = [raw] { raw->step(SpinHalf::Down); };
        auto steps = std::make_unique<win32::SpinButton>();
        steps->create(std::move(args));
        keep(raw->native(), std::move(steps));
        return spin_button;
    }

    // The form's tooltip, made when the first label needs it.
    const win32::Tooltip& tooltip() const {
        if (form.tooltip == nullptr) {
            auto tooltip = std::make_unique<win32::Tooltip>();
            tooltip->create({.owner = form.window, .form_name = form.design.name});
            form.tooltip = std::move(tooltip);
        }
        return *form.tooltip;
    }
};

}  // namespace

// Every kind but the dialog, which the form adds itself.
TComponent& TForm::build_control(const ControlDesign& design) {
    const Builder builder{*native_};
    std::unique_ptr<TControl> control;
    switch (design.kind) {
        case ControlKind::Label:
            control = builder.label(design);
            break;
        case ControlKind::Edit:
            control = builder.edit(design);
            break;
        case ControlKind::Button:
            control = builder.button(design);
            break;
        case ControlKind::Image:
            control = builder.image(design);
            break;
        case ControlKind::SpinButton:
            control = builder.spin_button(design);
            break;
        case ControlKind::OpenDialog:
            break;
    }
    native_->controls.push_back(control.get());
    native_->designs.push_back(design);
    components_.push_back(std::move(control));
    return *components_.back();
}

void TForm::finish_building(std::span<const Built> built) {
    Native& form = *native_;
    const auto handle_of = [](const Built& control) -> HWND {
        if (control.design.kind == ControlKind::OpenDialog) return nullptr;
        return static_cast<const TControl&>(control.component).native().handle;
    };
    // The dialog manager walks the tab stops in Z order.
    std::vector<HWND> handles;
    std::vector<int> tab_orders;
    for (const Built& control : built) {
        const HWND handle = handle_of(control);
        const bool tab_stop =
            handle != nullptr && (GetWindowLongW(handle, GWL_STYLE) & WS_TABSTOP) != 0;
        handles.push_back(handle);
        tab_orders.push_back(tab_stop ? control.design.tab_order : -1);
    }
    const std::vector<std::size_t> chain = tab_chain(tab_orders);
    for (std::size_t i = 1; i < chain.size(); ++i)
        SetWindowPos(handles[chain[i]], handles[chain[i - 1]], 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // A caption comes right before the control it names, in reading order, which is how
    // assistive technologies relate a label to a field.
    for (const Built& control : built) {
        const HWND captioned = handle_of(control);
        if (captioned == nullptr || control.design.name.empty()) continue;
        std::vector<HWND> captions;
        for (const Built& label : built)
            if (label.design.caption_of == control.design.name)
                captions.push_back(handle_of(label));
        std::stable_sort(captions.begin(), captions.end(), [](HWND a, HWND b) {
            const RECT first = window_rect(a);
            const RECT second = window_rect(b);
            return first.top != second.top ? first.top < second.top : first.left < second.left;
        });
        for (const HWND label : captions) place_before(label, captioned);
    }
    // A spin button is named after the field whose value it steps.
    for (const Built& control : built) {
        if (control.design.associate.empty()) continue;
        for (const Built& field : built)
            if (field.design.name == control.design.associate)
                static_cast<TControl&>(control.component)
                    .native()
                    .as<win32::SpinButton>()
                    .set_accessible_name(win32::to_wide(field.design.accessible_name));
    }
    // It takes the focus once the window is shown and active.
    if (!chain.empty()) form.focus = handles[chain.front()];
    // The focus rectangle shows from the start, not only once the keyboard has been used.
    SendMessageW(form.window, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
}

}  // namespace toolkit
