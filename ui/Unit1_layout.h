// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#pragma once

// The stored layout of TForm1: the window and every control on it, as designed at 120 pixels
// per inch, in the order they were placed.

#include "toolkit/layout.h"
#include "ui/Image1_bmp.h"  // generated from picture/Image1.bmp
#include "ui/Unit1.h"
#include "ui/tarvesco_ico.h"  // generated from picture/tarvesco.ico

namespace ui {

namespace layout_fonts {
using toolkit::Font;
namespace colours = toolkit::colours;
// Describes the main window as compile-time data rather than as code that builds it. The fonts
// feed the table of controls, where an entry can pair a design with the TForm1 member that
// receives the control and the handlers that its events call. The form's record then joins that
// table to the window's own properties and to FormCreate. Controls refer to one another by name,
// so renaming one means changing the strings that point to it as well.
inline constexpr Font kWindow{.family = "Arial", .height = 28, .colour = colours::yellow};
// The window's font with an underline, for the auto-sized captions. Its values are written out, so
// a change to kWindow does not reach it.
inline constexpr Font kCaption{
    .family = "Arial", .height = 28, .colour = colours::yellow, .underline = true};
// The narrow face gets more of a message into estado, which has no auto_size and keeps its width
// of 506.
inline constexpr Font kStatus{.family = "Arial Narrow", .height = 28, .colour = colours::yellow};
inline constexpr Font kPath{.family = "MS Sans Serif", .height = 30, .colour = colours::red};
inline constexpr Font kSeconds{
    .family = "MS Sans Serif", .height = 30, .colour = colours::window_text};
// At 22 the caption fits a button only 32 high; Button1 and Button2 name no font and take the
// window's, at 28.
inline constexpr Font kBrowse{.family = "Arial Narrow", .height = 22, .colour = colours::yellow};
}  // namespace layout_fonts

// Tab order comes from tab_order, not from the place in the table. The label reading "segundos"
// has no name, so "segundos" in caption_of and associate means the edit. That edit has two
// captions, read together as "Límite en segundos". Its text "999" must match the starting value of
// limite, kLongestLimit. Image1's box, 201 by 209, shows only the top-left part of a picture of
// 205 by 241. ui/tests/designed_layout.h repeats the names, bounds, texts and fonts by hand, so a
// change to them here is needed there too.
inline constexpr toolkit::ControlSpec<TForm1> kForm1Controls[] = {
    {.design = {.kind = toolkit::ControlKind::Label,
                .bounds = {.left = 40, .top = 40, .width = 100, .height = 32},
                .text = "Fichero:",
                .font = layout_fonts::kCaption,
                .auto_size = true,
                .caption_of = "Edit1"}},
    {.design = {.kind = toolkit::ControlKind::Label,
                .name = "estado",
                .bounds = {.left = 32, .top = 305, .width = 506, .height = 32},
                .text = "Esperando la introducción del fichero",
                .font = layout_fonts::kStatus,
                .background = toolkit::colours::info_text,
                .live = true},
     .field = &TForm1::estado},
    {.design = {.kind = toolkit::ControlKind::Label,
                .bounds = {.left = 24, .top = 256, .width = 95, .height = 32},
                .text = "Estado:",
                .font = layout_fonts::kCaption,
                .auto_size = true}},
    {.design = {.kind = toolkit::ControlKind::Label,
                .bounds = {.left = 17, .top = 145, .width = 122, .height = 32},
                .text = "segundos",
                .font = layout_fonts::kCaption,
                .auto_size = true,
                .caption_of = "segundos"}},
    {.design = {.kind = toolkit::ControlKind::Image,
                .name = "Image1",
                .bounds = {.left = 177, .top = 88, .width = 201, .height = 209},
                .picture = kImage1Bmp},
     .field = &TForm1::Image1},
    {.design = {.kind = toolkit::ControlKind::Label,
                .bounds = {.left = 17, .top = 113, .width = 116, .height = 32},
                .text = "Límite en",
                .font = layout_fonts::kCaption,
                .auto_size = true,
                .caption_of = "segundos"}},
    {.design = {.kind = toolkit::ControlKind::Edit,
                .name = "Edit1",
                .bounds = {.left = 145, .top = 32, .width = 400, .height = 37},
                .text = "Introduce aquí el fichero",
                .font = layout_fonts::kPath,
                .tab_order = 0,
                .accessible_name = "Fichero"},
     .field = &TForm1::Edit1},
    {.design = {.kind = toolkit::ControlKind::Button,
                .name = "Button1",
                .bounds = {.left = 384, .top = 128, .width = 154, .height = 105},
                .text = "Empezar",
                .tab_order = 1},
     .field = &TForm1::Button1,
     .on_click = &TForm1::Button1Click},
    {.design = {.kind = toolkit::ControlKind::Button,
                .name = "Button2",
                .bounds = {.left = 384, .top = 248, .width = 154, .height = 49},
                .text = "Salir",
                .tab_order = 2},
     .field = &TForm1::Button2,
     .on_click = &TForm1::Button2Click},
    {.design = {.kind = toolkit::ControlKind::Edit,
                .name = "segundos",
                .bounds = {.left = 72, .top = 184, .width = 65, .height = 37},
                .text = "999",
                .font = layout_fonts::kSeconds,
                .tab_order = 3,
                .accessible_name = "Límite en segundos"},
     .field = &TForm1::segundos,
     .on_change = &TForm1::segundosChange},
    {.design = {.kind = toolkit::ControlKind::SpinButton,
                .name = "SpinButton1",
                .bounds = {.left = 145, .top = 168, .width = 24, .height = 57},
                .tab_order = 4,
                .associate = "segundos",
                .step_up_name = "Aumentar",
                .step_down_name = "Disminuir"},
     .field = &TForm1::SpinButton1,
     .on_up_click = &TForm1::SpinButton1UpClick,
     .on_down_click = &TForm1::SpinButton1DownClick},
    {.design = {.kind = toolkit::ControlKind::Button,
                .name = "Button3",
                .bounds = {.left = 408, .top = 81, .width = 121, .height = 32},
                .text = "Buscar fichero",
                .font = layout_fonts::kBrowse,
                .tab_order = 5},
     .field = &TForm1::Button3,
     .on_click = &TForm1::Button3Click},
    {.design = {.kind = toolkit::ControlKind::OpenDialog,
                .name = "OpenDialog1",
                .text = "Elige un fichero",
                .initial_dir = "."},
     .field = &TForm1::OpenDialog1},
};

// ScreenCentre places the window by its outer size, so left and top do not decide where it opens.
// text_height is what lengths scale against: where the window font's text is 25 high instead of
// 32, as in the tests at 96 pixels per inch, Button1's width of 154 becomes 154 * 25 / 32, about
// 120, and not the 123 that 96 / 120 would give.
inline constexpr toolkit::FormSpec<TForm1> kForm1Layout{
    .window =
        {
            .name = "Form1",
            .caption = "Tarvesco",
            .position = toolkit::WindowPosition::ScreenCentre,
            .left = 129,
            .top = 99,
            .client_width = 554,
            .client_height = 348,
            .colour = toolkit::colours::blue,
            .font = layout_fonts::kWindow,
            .pixels_per_inch = 120,
            .text_height = 32,
            .icon = kTarvescoIco,
        },
    .on_create = &TForm1::FormCreate,
    .controls = kForm1Controls,
};

// Evaluated by the compiler, so a layout that breaks the toolkit's rules stops the build instead
// of failing when the form loads; everything the layout refers to must therefore stay constexpr.
static_assert(toolkit::is_consistent(kForm1Layout));

}  // namespace ui
