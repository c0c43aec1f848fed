#pragma once

#include <QWidget>

namespace toolkit::qt {

// The widget behind TSpinButton: an up half above a down half, each a small push button with
// a black triangle.
class SpinButtonWidget : public QWidget {
    Q_OBJECT

public:
    explicit SpinButtonWidget(QWidget* parent);

signals:
    void up_clicked();
    void down_clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace toolkit::qt
