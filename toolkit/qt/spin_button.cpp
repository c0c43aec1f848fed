// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#include "toolkit/qt/spin_button.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QStyle>
#include <QStyleOptionButton>
#include <utility>

namespace toolkit::qt {

namespace {

QRect to_qrect(Bounds bounds) { return {bounds.left, bounds.top, bounds.width, bounds.height}; }

void paint_half(QPainter& painter, const QWidget& widget, Bounds half, SpinHalf direction,
                bool sunken) {
    QStyleOptionButton option;
    // initFrom() takes the state and palette from the widget but also its whole rectangle, so the
    // half's rectangle must be set after it.
    option.initFrom(&widget);
    option.rect = to_qrect(half);
    option.state |= sunken ? QStyle::State_Sunken : QStyle::State_Raised;
    widget.style()->drawControl(QStyle::CE_PushButtonBevel, &option, &painter, &widget);

    QPolygon triangle;
    for (const Point corner : spin_arrow(half, direction, sunken))
        triangle << QPoint(corner.x, corner.y);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawPolygon(triangle);
}

}  // namespace

SpinButton::SpinButton(QWidget* parent, QString step_up_name, QString step_down_name)
    : QWidget(parent),
      step_up_name_(std::move(step_up_name)),
      step_down_name_(std::move(step_down_name)) {
    // A click here leaves the focus where it was, for example in the field being stepped.
    setFocusPolicy(Qt::NoFocus);
    repeat_timer_.setObjectName("repeat");
    repeat_timer_.setTimerType(Qt::PreciseTimer);
    // Each timeout fires once, and a further repeat comes only if press_ starts the timer again
    // through start_timer().
    repeat_timer_.setSingleShot(true);
    // A modal window that came up meanwhile takes the release; the press is over then.
    connect(&repeat_timer_, &QTimer::timeout, this,
            [this] { press_.repeat(QApplication::activeModalWidget() == nullptr); });
}

// Takes widget coordinates. While a button is held Qt keeps sending moves from outside the widget,
// and those give none.
std::optional<SpinHalf> SpinButton::half_at(QPoint point) const {
    return spin_half_at(width(), height(), point.x(), point.y());
}

void SpinButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Both halves are drawn on each paint, with the sunken state read from press_ at that moment.
    for (const SpinHalf half : {SpinHalf::Up, SpinHalf::Down})
        paint_half(painter, *this, spin_half_bounds(width(), height(), half), half,
                   press_.sunken(half));
}

void SpinButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) press_.press(half_at(event->position().toPoint()));
}

// Without mouse tracking, Qt sends moves only while a button is held.
void SpinButton::mouseMoveEvent(QMouseEvent* event) {
    press_.move(half_at(event->position().toPoint()));
}

void SpinButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) press_.release(half_at(event->position().toPoint()));
}

// Called by press_ as its driver and by step_up() and step_down(), so both raise the same signals.
void SpinButton::step(SpinHalf half) {
    if (half == SpinHalf::Up)
        emit up_clicked();
    else
        emit down_clicked();
}

// A hidden widget may not get the release, so the press ends here.
void SpinButton::hideEvent(QHideEvent* event) {
    press_.end();
    QWidget::hideEvent(event);
}

void SpinButton::changeEvent(QEvent* event) {
    // isEnabled() already gives the new state here. A disabled widget gets no mouse events, so the
    // release would not come; enabling it ends nothing.
    if (event->type() == QEvent::EnabledChange && !isEnabled()) press_.end();
    QWidget::changeEvent(event);
}

}  // namespace toolkit::qt
