// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#pragma once

// What the Qt backend keeps behind the toolkit's types; for the backend and for tests that
// drive the real widgets.

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "toolkit/controls.h"
#include "toolkit/form.h"
#include "toolkit/scaling.h"

namespace toolkit {

namespace qt {
class Centring;
}

struct TControl::Native {
    QWidget* widget = nullptr;  // owned by the form's window
    bool auto_size = false;     // labels
};

struct TForm::Native {
    std::unique_ptr<QWidget> window;
    // What places a window centred on the screen, until it is first shown; a child of the
    // window. None: the window stands where it was designed.
    qt::Centring* centring = nullptr;
    int pixels_per_inch = 96;
    Scale scale;  // the layout's, on this screen
};

namespace qt {

inline QString to_qstring(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::string to_std_string(const QString& text) { return text.toStdString(); }

// A label that shows only part of its text offers the whole of it as its tooltip.
void show_clipped_text_as_tooltip(QWidget& label);

// The colour a layout colour stands for on this system.
QColor resolve(Colour colour);

// A font of the layout at `pixel_height` (its character height, the em size).
QFont make_font(const Font& font, int pixel_height);

// The height of one line of text, from the font's ascent and descent each rounded up, as the
// layouts' designed text heights were measured.
int text_height(const QFont& font);

// How far below where Qt draws it a line of text in `font` stands in the layout. Qt follows a
// font that asks for its typographic line metrics (the OS/2 table's USE_TYPO_METRICS flag, which
// Debian 13's Liberation Sans Narrow sets and Debian 12's did not); the layouts were designed
// with a font's ordinary ones (hhea), which put a line of that face 6 px lower at 28 px. Zero
// for a font that does not ask. `centred`: for a line centred in its box rather than at its top.
int designed_line_offset(const QFont& font, bool centred);

// The picture in `file`, of the image `format` ("BMP", "ICO").
QPixmap pixmap_from(std::span<const std::uint8_t> file, const char* format);

}  // namespace qt
}  // namespace toolkit
