// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#include "toolkit/qt/spin_button.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QStyle>
#include <QStyleOptionButton>
#include <algorithm>

namespace toolkit::qt {

namespace {

void paint_half(QPainter& painter, const QWidget& widget, QRect half, bool up, bool sunken) {
    QStyleOptionButton option;
    option.initFrom(&widget);
    option.rect = half;
    option.state |= sunken ? QStyle::State_Sunken : QStyle::State_Raised;
    widget.style()->drawControl(QStyle::CE_PushButtonBevel, &option, &painter, &widget);

    // An odd width keeps the tip on a whole pixel.
    const int width = std::max(3, half.width() / 3) | 1;
    const int height = width / 2 + 1;
    const int shift = sunken ? 1 : 0;
    const int left = half.center().x() - width / 2 + shift;
    const int top = half.center().y() - height / 2 + shift;
    QPolygon triangle;
    if (up)
        triangle << QPoint(left, top + height) << QPoint(left + width, top + height)
                 << QPoint(left + width / 2, top);
    else
        triangle << QPoint(left, top) << QPoint(left + width, top)
                 << QPoint(left + width / 2, top + height);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawPolygon(triangle);
}

}  // namespace

SpinButtonWidget::SpinButtonWidget(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
    repeat_timer_.setObjectName("repeat");
    repeat_timer_.setTimerType(Qt::PreciseTimer);
    repeat_timer_.setSingleShot(true);
    // A modal window that came up meanwhile takes the release; the press is over then.
    connect(&repeat_timer_, &QTimer::timeout, this,
            [this] { press_.repeat(QApplication::activeModalWidget() == nullptr); });
}

std::optional<SpinHalf> SpinButtonWidget::half_at(QPoint point) const {
    if (!rect().contains(point)) return std::nullopt;
    return point.y() < height() / 2 ? SpinHalf::Up : SpinHalf::Down;
}

QRect SpinButtonWidget::rect_of(SpinHalf half) const {
    const int middle = height() / 2;
    return half == SpinHalf::Up ? QRect(0, 0, width(), middle)
                                : QRect(0, middle, width(), height() - middle);
}

void SpinButtonWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    for (const SpinHalf half : {SpinHalf::Up, SpinHalf::Down})
        paint_half(painter, *this, rect_of(half), half == SpinHalf::Up, press_.sunken(half));
}

void SpinButtonWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) press_.press(half_at(event->position().toPoint()));
}

void SpinButtonWidget::mouseMoveEvent(QMouseEvent* event) {
    press_.move(half_at(event->position().toPoint()));
}

void SpinButtonWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) press_.release(half_at(event->position().toPoint()));
}

void SpinButtonWidget::step(SpinHalf half) {
    if (half == SpinHalf::Up)
        emit up_clicked();
    else
        emit down_clicked();
}

void SpinButtonWidget::hideEvent(QHideEvent* event) {
    press_.end();
    QWidget::hideEvent(event);
}

void SpinButtonWidget::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange && !isEnabled()) press_.end();
    QWidget::changeEvent(event);
}

}  // namespace toolkit::qt
