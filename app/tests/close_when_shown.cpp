// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

// Linked into a copy of the program for the exit-code tests: once the window is up, closes it
// the way TARVESCO_TEST_CLOSE says, so that ctest sees the program's own exit code. "salir"
// clicks the Salir button; "close-box" sends the window system's close request, as the close
// box, Alt+F4 and the system menu's Close do.

#include <QApplication>
#include <QByteArray>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <QtTest>
#include <cstdio>
#include <cstdlib>

#include "toolkit/tests/environment.h"

namespace {

// Before the program's main makes its application object.
const bool environment_set = (toolkit::testing::use_test_environment(), true);

QWidget* shown_main_window() {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == "Form1" && window->isVisible()) return window;
    return nullptr;
}

void close_when_shown() {
    const QByteArray how = qgetenv("TARVESCO_TEST_CLOSE");
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, qApp, [poll, how] {
        QWidget* window = shown_main_window();
        if (window == nullptr) return;
        poll->stop();
        if (how == "salir") {
            QTest::mouseClick(window->findChild<QPushButton*>("Button2"), Qt::LeftButton);
        } else if (how == "close-box") {
            window->windowHandle()->close();
        } else {
            std::fprintf(stderr, "unknown TARVESCO_TEST_CLOSE: %s\n", how.constData());
            std::_Exit(2);
        }
    });
    poll->start(10);
    // Closing must end the program at once, without asking anything.
    QTimer::singleShot(60000, qApp, [] {
        std::fputs("the program did not end after its window was closed\n", stderr);
        std::_Exit(3);
    });
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(close_when_shown)
