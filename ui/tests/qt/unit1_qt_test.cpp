// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

// What only the Qt backend has of the main window: how Qt draws its text and focus, the
// accessibility tree that AT-SPI hands screen readers, centring under an X window manager, and
// a socket among the files.

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>
#include <QWindow>
#include <QtTest>
#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "toolkit/qt/native.h"
#include "toolkit/tests/driver.h"
#include "ui/Unit1.h"
#include "ui/tests/designed_layout.h"
#include "ui/tests/temporary_file.h"

// For failure messages.
void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace ui::testing {
namespace {

using toolkit::testing::Driver;

// The widget class that shows each kind of control.
const char* widget_class(toolkit::ControlKind kind) {
    switch (kind) {
        case toolkit::ControlKind::Label:
        case toolkit::ControlKind::Image:
            return "QLabel";
        case toolkit::ControlKind::Edit:
            return "QLineEdit";
        case toolkit::ControlKind::Button:
            return "QPushButton";
        case toolkit::ControlKind::SpinButton:
            return "toolkit::qt::SpinButton";
        case toolkit::ControlKind::OpenDialog:
            break;
    }
    return "";
}

QWidget& window_of(const TForm1& form) { return *form.native().window; }
QLabel& estado_of(const TForm1& form) {
    return static_cast<QLabel&>(*form.estado->native().widget);
}

// The status line's text on the baseline the layout has for it, 26 px below the line's top at
// 120 dpi, whatever line metrics the font asks the system for: drawn again at that baseline by
// hand, it gives the same pixels.
TEST(QtDrawing, StatusTextOnItsDesignedBaseline) {
    TForm1 form;
    if (form.pixels_per_inch() != 120) GTEST_SKIP() << "the baseline is known at 120 dpi";
    QLabel& estado = estado_of(form);
    QImage expected(estado.size(), QImage::Format_RGB32);
    expected.fill(estado.palette().color(QPalette::Window));
    {
        QPainter painter(&expected);
        painter.setFont(estado.font());
        painter.setPen(estado.palette().color(QPalette::WindowText));
        painter.drawText(QPoint(0, 26), estado.text());
    }
    EXPECT_TRUE(estado.grab().toImage().convertToFormat(QImage::Format_RGB32) == expected);
}

// The focus rectangle is dotted in the caption's colour, along the band where its top edge
// runs; without the focus there are no such dots. At every density.
TEST(Layout, FocusRectangleInTheCaptionColour) {
    TForm1 form;
    Driver driver(form);
    driver.show(true);
    const auto dots_along_the_top = [](QWidget& button) {
        const QImage image = button.grab().toImage();
        const QRgb ink = button.palette().color(QPalette::ButtonText).rgb();
        const int band = std::max(1, button.logicalDpiY() / 96) * 4;
        int dots = 0;
        for (int y = 1; y <= band; ++y)
            for (int x = band; x < image.width() - band; ++x)
                if (image.pixel(x, y) == ink) ++dots;
        return dots;
    };
    for (const toolkit::TButton* control : {form.Button1, form.Button2, form.Button3}) {
        QWidget& button = *control->native().widget;
        driver.focus(*form.Edit1);
        const int unfocused = dots_along_the_top(button);
        driver.focus(*control);
        ASSERT_TRUE(button.hasFocus());
        const int focused = dots_along_the_top(button);
        EXPECT_EQ(unfocused, 0) << control->name();
        EXPECT_GE(focused, button.width() / 3) << control->name();
    }
}

// The program's icon, and the picture loaded from its 24 bits into the screen's format at its
// own size, so that the box shows its top-left part.
TEST(Layout, IconAndPicture) {
    TForm1 form;
    ASSERT_FALSE(QApplication::windowIcon().isNull());
    EXPECT_EQ(QApplication::windowIcon().availableSizes().value(0), QSize(32, 32));
    auto* image = qobject_cast<QLabel*>(form.Image1->native().widget);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->pixmap().size(), QSize(205, 241));
    EXPECT_EQ(image->pixmap().depth(), 32);
}

// Under a window manager, which frames the window only once it is mapped, the window is centred
// by its real outer size; once the user has moved it, it stays where it was put, whatever
// becomes of its frame (here: unframed and framed again).
TEST(Placement, CentredUnderAWindowManagerUntilTheUserMovesIt) {
    if (QGuiApplication::platformName() != "xcb")
        GTEST_SKIP() << "needs a window manager on X11 (the test unit1_test_window_manager)";
    TForm1 form;
    QWidget& window = window_of(form);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.windowHandle()));
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    const auto centre = [&] {
        const QSize outer = window.frameGeometry().size();
        return QPoint(screen.width() / 2 - outer.width() / 2,
                      screen.height() / 2 - outer.height() / 2);
    };
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return window.frameGeometry().size() != window.size(); }, 5000))
        << "never framed";
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.frameGeometry().topLeft() == centre(); }, 5000))
        << "at " << window.frameGeometry().left() << "," << window.frameGeometry().top()
        << ", not centred at " << centre().x() << "," << centre().y();

    // The user drags it: a move that the form did not make.
    const QPoint dragged = centre() + QPoint(-97, 61);
    window.move(dragged);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.frameGeometry().topLeft() == dragged; }, 5000))
        << "not where it was dragged";

    // Unframed and framed again, it stays where the user put it, give or take the frame that
    // the window manager puts around it once more; centred, it would be far from there.
    const QMargins frame = window.windowHandle()->frameMargins();
    window.hide();
    QTest::qWait(300);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.windowHandle()));
    QTest::qWait(500);
    const QPoint shift = window.frameGeometry().topLeft() - dragged;
    EXPECT_TRUE(std::abs(shift.x()) <= frame.left() + frame.right() &&
                std::abs(shift.y()) <= frame.top() + frame.bottom())
        << "moved by " << shift.x() << "," << shift.y();
}

// The tree AT-SPI hands a screen reader: the window as a frame, every control but the picture, a
// decoration, and the limit's second caption, which is said with its first; each read by its text;
// the fields related to their captions; then the window's announcer, last.
TEST(ScreenReader, TreeOfTheWindow) {
    TForm1 form;
    form.show();
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&window_of(form));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->role(), QAccessible::Window);
    for (const DesignedControl& expected : kDesigned) {
        SCOPED_TRACE(expected.name);
        QWidget* widget = nullptr;
        for (QWidget* child : window_of(form).findChildren<QWidget*>()) {
            auto* label = qobject_cast<QLabel*>(child);
            const bool named =
                child->objectName() == expected.name ||
                (child->objectName().isEmpty() && label && label->text() == expected.name);
            if (named && child->inherits(widget_class(expected.kind))) widget = child;
        }
        ASSERT_NE(widget, nullptr);
        QAccessibleInterface* control = QAccessible::queryAccessibleInterface(widget);
        ASSERT_NE(control, nullptr);
        const QString text(expected.text);
        const bool second_caption = qobject_cast<QLabel*>(widget) && text == "segundos";
        const bool decoration = widget == form.Image1->native().widget || second_caption;
        EXPECT_EQ(window->indexOfChild(control) >= 0, !decoration);
        if (text.isEmpty() || second_caption) continue;
        const auto part = qobject_cast<QLineEdit*>(widget) ? QAccessible::Value : QAccessible::Name;
        EXPECT_EQ(control->text(part), text == "Límite en" ? "Límite en segundos" : text);
    }
    EXPECT_EQ(window->childCount(), static_cast<int>(std::size(kDesigned)) - 2 + 1);
    QAccessibleInterface* announcer = window->child(window->childCount() - 1);
    EXPECT_EQ(announcer->role(), QAccessible::Notification);
    EXPECT_EQ(announcer->parent(), window);

    const auto captions_of = [](const toolkit::TControl& field) {
        QStringList captions;
        const auto relations = QAccessible::queryAccessibleInterface(field.native().widget)
                                   ->relations(QAccessible::Label);
        for (const auto& [caption, relation] : relations)
            captions << caption->text(QAccessible::Name);
        captions.sort();
        return captions;
    };
    EXPECT_EQ(captions_of(*form.Edit1), QStringList{"Fichero:"});
    // Orca reads a field's first caption only: the two are one, read in order.
    EXPECT_EQ(captions_of(*form.segundos), QStringList{"Límite en segundos"});
}

// Through the real files: a name that exists but cannot be opened as a file, whoever runs the
// test.
TEST(Run, SocketCannotBeOpened) {
    const TemporaryFile folder("placeholder", 0);
    ASSERT_TRUE(folder.made());
    const std::string socket_path = folder.native_path().parent_path() / "s";
    const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(socket_path.size(), sizeof address.sun_path);
    std::copy(socket_path.begin(), socket_path.end(), address.sun_path);
    ASSERT_EQ(::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

    TForm1 form;
    Driver driver(form);
    driver.show();
    form.Edit1->set_text(socket_path);
    const toolkit::testing::Report report = driver.click_for_report(*form.Button1);
    ::close(socket);
    EXPECT_EQ(report.text, "I/O error 55.");
    EXPECT_EQ(driver.text(*form.estado), "Esperando la introducción del fichero");
}

}  // namespace
}  // namespace ui::testing
