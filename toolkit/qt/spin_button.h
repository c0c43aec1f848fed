// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QTimer>
#include <QWidget>
#include <optional>

namespace toolkit::qt {

// The widget behind TSpinButton: an up half above a down half, each a small push button with
// a black triangle. A press of the left button in a half steps that half once on a release
// inside it; held there, it repeats the step 400 ms after the press and then every 100 ms.
// While the pointer is outside the half the repeats pause and the button shows raised.
class SpinButtonWidget : public QWidget {
    Q_OBJECT

public:
    static constexpr int kFirstRepeatMilliseconds = 400;
    static constexpr int kRepeatMilliseconds = 100;

    explicit SpinButtonWidget(QWidget* parent);

    // One step, as a click on that half makes it; for assistive technologies.
    void step_up() { step(Half::Up); }
    void step_down() { step(Half::Down); }

signals:
    void up_clicked();
    void down_clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    enum class Half { Up, Down };

    Half half_at(QPoint point) const;
    QRect rect_of(Half half) const;
    void step(Half half);
    void repeat();
    void end_press();

    std::optional<Half> pressed_;  // the half where the left button went down
    bool inside_ = false;          // whether the pointer is in that half now
    QTimer repeat_timer_{this};
};

}  // namespace toolkit::qt
