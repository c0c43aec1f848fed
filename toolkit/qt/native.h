// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#pragma once

// What the Qt backend keeps behind the toolkit's types; for the backend and for tests that
// drive the real widgets.

#include <QFont>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "toolkit/controls.h"
#include "toolkit/form.h"
#include "toolkit/scaling.h"

namespace toolkit {

struct TControl::Native {
    QWidget* widget = nullptr;  // owned by the form's window
    bool auto_size = false;     // labels
};

struct TForm::Native {
    std::unique_ptr<QWidget> window;
    // While the window keeps to the centre of the screen: the outer size it was centred for,
    // and where that put it. A window manager that frames it otherwise than assumed makes it
    // centred again for the real size; a move the form did not make (the user's) ends it.
    std::optional<QSize> centred_for;
    QPoint centred_at;
    // Whether the window has stood there since: until then a move reports one of the window
    // system's placings, not the user's, and the window is put back (a few times at most, in
    // case the window manager will not have it there).
    bool centre_reached = false;
    int placings_left = 0;
    QObject* frame_watch = nullptr;  // what keeps it centred; a child of the window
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

// The height of one line of text, from the font's ascent and descent each rounded up, as the
// layouts' designed text heights were measured.
int text_height(const QFont& font);

}  // namespace qt
}  // namespace toolkit
