// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>
#include <QTimer>
#include <QWidget>
#include <optional>

#include "toolkit/controls.h"
#include "toolkit/spin_press.h"

namespace toolkit::qt {

// The widget behind TSpinButton: an up half above a down half, each a small push button with
// a black triangle, pressed as toolkit::SpinPress says.
class SpinButton : public QWidget, private SpinPress::Driver {
    Q_OBJECT

public:
    // `step_up_name` and `step_down_name`: what assistive technologies call the two steps.
    SpinButton(QWidget* parent, QString step_up_name, QString step_down_name);

    const QString& step_up_name() const { return step_up_name_; }
    const QString& step_down_name() const { return step_down_name_; }
    // One step, as a click on that half makes it; for assistive technologies.
    void step_up() { step(SpinHalf::Up); }
    void step_down() { step(SpinHalf::Down); }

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
    std::optional<SpinHalf> half_at(QPoint point) const;  // none: outside the widget

    // Qt gives the widget the mouse by itself from the press to the release.
    void start_timer(int milliseconds) override { repeat_timer_.start(milliseconds); }
    void stop_timer() override { repeat_timer_.stop(); }
    void take_capture() override {}
    void release_capture() override {}
    void repaint() override { update(); }
    void step(SpinHalf half) override;

    QString step_up_name_;
    QString step_down_name_;
    SpinPress press_{*this};
    QTimer repeat_timer_{this};
};

}  // namespace toolkit::qt
