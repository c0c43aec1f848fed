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
    connect(&repeat_timer_, &QTimer::timeout, this, &SpinButtonWidget::repeat);
}

SpinButtonWidget::Half SpinButtonWidget::half_at(QPoint point) const {
    return point.y() < height() / 2 ? Half::Up : Half::Down;
}

QRect SpinButtonWidget::rect_of(Half half) const {
    const int middle = height() / 2;
    return half == Half::Up ? QRect(0, 0, width(), middle)
                            : QRect(0, middle, width(), height() - middle);
}

void SpinButtonWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    for (const Half half : {Half::Up, Half::Down})
        paint_half(painter, *this, rect_of(half), half == Half::Up, pressed_ == half && inside_);
}

void SpinButtonWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || pressed_) return;
    pressed_ = half_at(event->position().toPoint());
    inside_ = true;
    update();
    repeat_timer_.start(kFirstRepeatMilliseconds);
}

void SpinButtonWidget::mouseMoveEvent(QMouseEvent* event) {
    if (!pressed_) return;
    const QPoint point = event->position().toPoint();
    const bool inside = rect().contains(point) && half_at(point) == *pressed_;
    if (inside == inside_) return;
    inside_ = inside;
    update();
}

void SpinButtonWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !pressed_) return;
    const QPoint point = event->position().toPoint();
    const bool inside = rect().contains(point) && half_at(point) == *pressed_;
    const Half half = *pressed_;
    end_press();
    if (inside) step(half);
}

void SpinButtonWidget::repeat() {
    // A modal window that came up meanwhile takes the release; the press is over then.
    if (!pressed_ || QApplication::activeModalWidget() != nullptr) return end_press();
    repeat_timer_.start(kRepeatMilliseconds);
    if (inside_) step(*pressed_);
}

void SpinButtonWidget::step(Half half) {
    if (half == Half::Up)
        emit up_clicked();
    else
        emit down_clicked();
}

void SpinButtonWidget::end_press() {
    repeat_timer_.stop();
    pressed_.reset();
    inside_ = false;
    update();
}

void SpinButtonWidget::hideEvent(QHideEvent* event) {
    end_press();
    QWidget::hideEvent(event);
}

void SpinButtonWidget::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange && !isEnabled()) end_press();
    QWidget::changeEvent(event);
}

}  // namespace toolkit::qt
