#include "toolkit/qt/spin_button.h"

#include <QPainter>
#include <QPolygon>
#include <QStyleOptionButton>

namespace toolkit::qt {

namespace {

void paint_half(QPainter& painter, const QWidget& widget, QRect half, bool up) {
    QStyleOptionButton option;
    option.initFrom(&widget);
    option.rect = half;
    option.state |= QStyle::State_Raised;
    widget.style()->drawControl(QStyle::CE_PushButtonBevel, &option, &painter, &widget);

    // A triangle as wide as a third of the half, centred on it.
    const int width = std::max(3, half.width() / 3) | 1;
    const int height = width / 2 + 1;
    const int left = half.center().x() - width / 2;
    const int top = half.center().y() - height / 2;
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
}

void SpinButtonWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const int middle = height() / 2;
    paint_half(painter, *this, QRect(0, 0, width(), middle), true);
    paint_half(painter, *this, QRect(0, middle, width(), height() - middle), false);
}

}  // namespace toolkit::qt
