#pragma once

// What the Qt backend keeps behind the toolkit's types; for the backend and for tests that
// drive the real widgets.

#include <QFont>
#include <QSize>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "toolkit/controls.h"
#include "toolkit/form.h"

namespace toolkit {

struct TControl::Native {
    QWidget* widget = nullptr;  // owned by the form's window
    bool auto_size = false;     // labels
};

struct TForm::Native {
    std::unique_ptr<QWidget> window;
    // The outer size the window was centred for, while it stands centred; a window manager
    // that frames it otherwise than assumed makes it centred again for the real size.
    std::optional<QSize> centred_for;
    QObject* frame_watch = nullptr;  // what keeps it centred; a child of the window
    int pixels_per_inch = 96;
    // The layout's scale factor: the form font's text height on this screen over the designed.
    int scale_numerator = 1;
    int scale_denominator = 1;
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
