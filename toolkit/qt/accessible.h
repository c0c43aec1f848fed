// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QLabel>
#include <QWidget>

// What assistive technologies (AT-SPI on Linux) are told of the layer's widgets beyond what Qt
// tells of its own.
namespace toolkit::qt {

// Makes the window of a form known as a frame named by its caption; its decorations are
// passed over.
void mark_form_window(QWidget& window);
// A picture that shows nothing a person needs to know.
void mark_decoration(QWidget& widget);
// A label whose changes are news, such as a status line: a status bar to the screen reader.
class LiveLabel : public QLabel {
    Q_OBJECT

public:
    using QLabel::QLabel;
};

// Installs the interfaces for all of the above and for the spin button, once.
void install_accessibility();

}  // namespace toolkit::qt
