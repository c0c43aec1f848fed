// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#include "toolkit/controls.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <cmath>

#include "toolkit/qt/accessible.h"
#include "toolkit/qt/edit_field.h"
#include "toolkit/qt/native.h"

namespace toolkit {

namespace qt {

// Backs the toolkit's label, edit and button with Qt widgets. The getters read straight from the
// widget held in Native, so no second copy of geometry or text can go stale. Setting a label's
// caption changes the text first, then either resizes the label or renews its tooltip, and last
// queues an announcement if the label is live. An edit's text is set through EditField, which
// applies the caret rule. The static casts check nothing: they rely on each control holding the
// widget kind that the form's builder gave it.
void show_clipped_text_as_tooltip(QWidget& widget) {
    auto& label = static_cast<QLabel&>(widget);
    const QFontMetricsF metrics(label.font());
    const bool clipped = metrics.horizontalAdvance(label.text()) > label.contentsRect().width();
    label.setToolTip(clipped ? label.text() : QString());
}

}  // namespace qt

// Where Native is complete: a constructor may destroy what it has made, so it needs Native's
// destructor as well.
TControl::TControl(std::string name, std::unique_ptr<Native> native)
    : TComponent(std::move(name)), native_(std::move(native)) {}

TControl::~TControl() = default;

int TControl::left() const { return native_->widget->x(); }
int TControl::top() const { return native_->widget->y(); }
int TControl::width() const { return native_->widget->width(); }
int TControl::height() const { return native_->widget->height(); }

namespace {

QLabel& label_of(const TControl& control) { return static_cast<QLabel&>(*control.native().widget); }

QLineEdit& line_edit_of(const TControl& control) {
    return static_cast<QLineEdit&>(*control.native().widget);
}

}  // namespace

std::string TLabel::caption() const { return qt::to_std_string(label_of(*this).text()); }

void TLabel::set_caption(std::string_view caption) {
    QLabel& label = label_of(*this);
    label.setText(qt::to_qstring(caption));
    // Both branches measure the label's current text, so setText has to come first.
    if (native().auto_size) {
        const QFontMetricsF metrics(label.font());
        // The width is rounded up: text 40.2 px wide gets 41 px, as 40 would cut its last pixel
        // column.
        label.resize(static_cast<int>(std::ceil(metrics.horizontalAdvance(label.text()))),
                     qt::text_height(label.font()));
    } else {
        qt::show_clipped_text_as_tooltip(label);
    }
    // A live label's every new text is news, such as the outcome of a measurement.
    if (qobject_cast<qt::LiveLabel*>(&label) != nullptr) {
        if (qt::Announcer* announcer = qt::announcer_of(label))
            announcer->announce_later(label.text());
    }
}

void TLabel::repaint() { label_of(*this).repaint(); }

std::string TEdit::text() const { return qt::to_std_string(line_edit_of(*this).text()); }

void TEdit::set_text(std::string_view text) {
    // Goes through EditField rather than QLineEdit's own setText, which would put the caret at the
    // end and drop the selection.
    static_cast<qt::EditField&>(*native().widget).set_text(qt::to_qstring(text));
}

void TEdit::announce_value() {
    const QLineEdit& field = line_edit_of(*this);
    if (qt::Announcer* announcer = qt::announcer_of(field)) announcer->announce_later(field.text());
}

std::string TButton::caption() const {
    return qt::to_std_string(static_cast<QAbstractButton&>(*native().widget).text());
}

}  // namespace toolkit
