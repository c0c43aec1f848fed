// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#include "toolkit/qt/push_button.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPen>
#include <algorithm>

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

void PushButton::paintEvent(QPaintEvent* event) {
    QPushButton::paintEvent(event);
    if (!hasFocus()) return;
    // One dot on, one off, in the caption's colour; thicker and further in on denser screens.
    const int unit = std::max(1, logicalDpiY() / 96);
    QPen pen(palette().color(QPalette::ButtonText), unit, Qt::CustomDashLine);
    pen.setDashPattern({1, 1});
    QPainter painter(this);
    painter.setPen(pen);
    const int inset = 3 * unit;
    painter.drawRect(rect().adjusted(inset, inset, -inset - unit, -inset - unit));
}

}  // namespace toolkit::qt
