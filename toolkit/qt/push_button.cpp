// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#include "toolkit/qt/push_button.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPen>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <algorithm>

#include "toolkit/qt/native.h"

namespace toolkit::qt {

PushButton::PushButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {
    // No button is the window's default: Enter clicks the focused one, and only that.
    setAutoDefault(false);
}

void PushButton::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const auto modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (enter && modifiers == Qt::NoModifier && !event->isAutoRepeat()) {
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

void PushButton::paintEvent(QPaintEvent*) {
    // The button as the style draws it, its caption where the layout has it.
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString caption = option.text;
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);
    option.text = caption;
    option.rect = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    option.rect.translate(0, designed_line_offset(font(), true));
    painter.drawControl(QStyle::CE_PushButtonLabel, option);
    if (!hasFocus()) return;
    // One dot on, one off, in the caption's colour; thicker and further in on denser screens.
    const int unit = std::max(1, logicalDpiY() / 96);
    QPen pen(palette().color(QPalette::ButtonText), unit, Qt::CustomDashLine);
    pen.setDashPattern({1, 1});
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const int inset = 3 * unit;
    painter.drawRect(rect().adjusted(inset, inset, -inset - unit, -inset - unit));
}

}  // namespace toolkit::qt
