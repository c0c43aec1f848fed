// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QPushButton>

namespace toolkit::qt {

// The widget behind TButton. A focused button is clicked by Enter (either key) as well as by
// Space, and shows its focus as a dotted rectangle inside its face, which stands out on any
// window colour, at any density.
class PushButton : public QPushButton {
public:
    PushButton(const QString& text, QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace toolkit::qt
