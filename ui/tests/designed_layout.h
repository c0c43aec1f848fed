// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#pragma once

// The main window as designed at 120 pixels per inch, written out independently of its stored
// layout, for the window tests of every backend.

#include <optional>
#include <string_view>

#include "toolkit/layout.h"
#include "toolkit/scaling.h"

namespace ui::testing {

struct DesignedControl {
    const char* name;  // the control's name, or the text of an unnamed label
    toolkit::ControlKind kind;
    toolkit::Bounds bounds;
    const char* text;
    const char* family;  // nullptr: the window's font
    int font_height;
    std::optional<toolkit::Colour> text_colour;  // none: not checked
    bool underline;
};

namespace colours = toolkit::colours;
using Kind = toolkit::ControlKind;

inline const DesignedControl kDesigned[] = {
    {"Fichero:", Kind::Label, {40, 40, 100, 32}, "Fichero:", "Arial", 28, colours::yellow, true},
    {"estado",
     Kind::Label,
     {32, 305, 506, 32},
     "Esperando la introducción del fichero",
     "Arial Narrow",
     28,
     colours::yellow,
     false},
    {"Estado:", Kind::Label, {24, 256, 95, 32}, "Estado:", "Arial", 28, colours::yellow, true},
    {"segundos", Kind::Label, {17, 145, 122, 32}, "segundos", "Arial", 28, colours::yellow, true},
    {"Image1", Kind::Image, {177, 88, 201, 209}, "", nullptr, 0, {}, false},
    {"Límite en", Kind::Label, {17, 113, 116, 32}, "Límite en", "Arial", 28, colours::yellow, true},
    {"Edit1",
     Kind::Edit,
     {145, 32, 400, 37},
     "Introduce aquí el fichero",
     "MS Sans Serif",
     30,
     colours::red,
     false},
    {"Button1", Kind::Button, {384, 128, 154, 105}, "Empezar", nullptr, 0, {}, false},
    {"Button2", Kind::Button, {384, 248, 154, 49}, "Salir", nullptr, 0, {}, false},
    {"segundos", Kind::Edit, {72, 184, 65, 37}, "999", "MS Sans Serif", 30, {}, false},
    {"SpinButton1", Kind::SpinButton, {145, 168, 24, 57}, "", nullptr, 0, {}, false},
    {"Button3", Kind::Button, {408, 81, 121, 32}, "Buscar fichero", "Arial Narrow", 22, {}, false},
};

// How the layout scales on the densities the tests run at: the window font's pixel height
// there, and the text height it gives with Liberation Sans over the designed 32.
struct Density {
    int font_height;
    int numerator;
    int denominator;

    int scaled(int length) const { return toolkit::mul_div(length, numerator, denominator); }
};

// The face that draws a family of the layout on the test systems: the Liberation faces, metric
// twins of Arial and Arial Narrow, stand in for them (fontconfig on Linux, the prefix's font
// replacements under Wine). nullptr: any face, as "MS Sans Serif" takes the system's sans.
inline const char* drawn_face(std::string_view family) {
    if (family == "Arial") return "Liberation Sans";
    if (family == "Arial Narrow") return "Liberation Sans Narrow";
    return nullptr;
}

inline std::optional<Density> density_of(int pixels_per_inch) {
    switch (pixels_per_inch) {
        case 120:
            return Density{28, 1, 1};
        case 96:
            return Density{22, 25, 32};
        case 144:
            return Density{34, 38, 32};
        case 192:
            return Density{45, 51, 32};
        default:
            return std::nullopt;
    }
}

}  // namespace ui::testing
