// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QLabel>
#include <QObject>
#include <QString>
#include <QWidget>

// What assistive technologies (AT-SPI on Linux) are told of the layer's widgets beyond what Qt
// tells of its own.
namespace toolkit::qt {

// Makes the window of a form known as a frame named by its caption; its decorations are
// passed over. Gives it its announcer.
void mark_form_window(QWidget& window);
// A picture that shows nothing a person needs to know.
void mark_decoration(QWidget& widget);
// A label whose changes are news, such as a status line: a status bar to the screen reader.
class LiveLabel : public QLabel {
    Q_OBJECT

public:
    using QLabel::QLabel;
};

// What a form's window says to the screen reader of its own accord, such as the outcome of a
// measurement or a stepped value: a notification, which Orca speaks when it is shown, whatever
// has the focus. It is a child of the window, after its controls.
class Announcer : public QObject {
    Q_OBJECT

public:
    explicit Announcer(QWidget& window);

    // Says `news` once the event loop runs again: then only the latest news of the turn is
    // said, so a text that the same handler replaces is never heard, and none is said while a
    // modal window, which speaks for itself, has come up in between, nor while the window is
    // hidden.
    void announce_later(const QString& news);
    // The last news said: the notification's name.
    const QString& news() const { return news_; }

signals:
    // As the notification is shown.
    void announced(const QString& news);

private:
    void announce();

    QWidget& window_;
    QString news_;
    QString pending_;
    bool scheduled_ = false;
};

// The announcer of the window that `control` is on; none before mark_form_window.
Announcer* announcer_of(const QWidget& control);

// Installs the interfaces for all of the above and for the spin button, once.
void install_accessibility();

}  // namespace toolkit::qt
