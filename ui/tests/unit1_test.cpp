// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#include "ui/Unit1.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QAccessible>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFontInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QWindow>
#include <QtTest>
#include <optional>
#include <random>
#include <vector>

#include "speedtest/tests/test_support.h"
#include "toolkit/application.h"
#include "toolkit/qt/native.h"
#include "toolkit/scaling.h"
#include "toolkit/tests/announcements.h"
#include "toolkit/tests/environment.h"
#include "toolkit/tests/modal.h"
#include "ui/tests/designed_layout.h"
#include "ui/tests/window_cases.h"

namespace {

using ui::testing::density_of;
using ui::testing::DesignedControl;
using ui::testing::drawn_face;
using ui::testing::kDesigned;

const QColor kBlue(0, 0, 255);

QColor qt_colour(toolkit::Colour colour) { return {colour.red, colour.green, colour.blue}; }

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

QWidget& window_of(const ui::TForm1& form) { return *form.native().window; }

QWidget* find_control(const ui::TForm1& form, const DesignedControl& expected) {
    for (QWidget* child : window_of(form).findChildren<QWidget*>()) {
        if (!child->inherits(widget_class(expected.kind))) continue;
        if (child->objectName() == expected.name) return child;
        auto* label = qobject_cast<QLabel*>(child);
        if (child->objectName().isEmpty() && label && label->text() == expected.name) return child;
    }
    return nullptr;
}

QString text_of(QWidget& widget) {
    if (auto* label = qobject_cast<QLabel*>(&widget)) return label->text();
    if (auto* edit = qobject_cast<QLineEdit*>(&widget)) return edit->text();
    if (auto* button = qobject_cast<QPushButton*>(&widget)) return button->text();
    return {};
}

QLabel& estado_of(const ui::TForm1& form) {
    return static_cast<QLabel&>(*form.estado->native().widget);
}

// The texts the status line shows each time it is painted.
class PaintRecorder : public QObject {
public:
    explicit PaintRecorder(QLabel& label) : label_(label) { label.installEventFilter(this); }
    std::vector<QString> painted;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &label_ && event->type() == QEvent::Paint) {
            if (painted.empty() || painted.back() != label_.text())
                painted.push_back(label_.text());
        }
        return false;
    }

private:
    QLabel& label_;
};

struct Report {
    bool shown = false;
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = 0;
};

// Presses Empezar; an error report that comes up is read and closed.
Report run_test(ui::TForm1& form) {
    Report report;
    const toolkit::testing::ModalHandler handler([&report](QWidget& modal) {
        auto* box = qobject_cast<QMessageBox*>(&modal);
        if (box == nullptr) return modal.close(), void();
        report = {true, box->windowTitle(), box->text(), box->icon(),
                  static_cast<int>(box->buttons().size())};
        box->accept();
    });
    QTest::mouseClick(form.Button1->native().widget, Qt::LeftButton);
    return report;
}

QLineEdit& segundos_of(const ui::TForm1& form) {
    return static_cast<QLineEdit&>(*form.segundos->native().widget);
}

// Replaces the whole text of the field with `text` as one paste, as a person does with the
// mouse or Ctrl+V.
void paste_over(QLineEdit& field, const QString& text) {
    QApplication::clipboard()->setText(text);
    field.selectAll();
    QTest::keyClick(&field, Qt::Key_V, Qt::ControlModifier);
}

// Types one character as a key press, whatever the character.
void type_key(QLineEdit& field, QChar key) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(key));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(key));
    QApplication::sendEvent(&field, &press);
    QApplication::sendEvent(&field, &release);
}

// What the field must always show: limite, within 1..999, in plain decimal form.
bool shows_limite(const ui::TForm1& form, const QLineEdit& field) {
    return form.limite >= 1 && form.limite <= 999 && field.text() == QString::number(form.limite);
}

QString make_file(const QTemporaryDir& dir, const QString& name, qint64 size) {
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !file.resize(size)) return {};
    return path;
}

}  // namespace

class Unit1Test : public QObject {
    Q_OBJECT

public:
    static void initMain() { toolkit::testing::use_test_environment(); }

private slots:
    // Every control where the layout puts it, with its text, font and colours; on a screen
    // of another density than 120, scaled by the text height found there.
    // The status line's text on the baseline the layout has for it, 26 px below the line's top
    // at 120 dpi, whatever line metrics the font asks the system for: drawn again at that
    // baseline by hand, it gives the same pixels.
    void statusTextOnItsDesignedBaseline() {
        ui::TForm1 form;
        if (form.pixels_per_inch() != 120) QSKIP("the baseline is known at 120 dpi");
        QLabel& estado = estado_of(form);
        QImage expected(estado.size(), QImage::Format_RGB32);
        expected.fill(estado.palette().color(QPalette::Window));
        {
            QPainter painter(&expected);
            painter.setFont(estado.font());
            painter.setPen(estado.palette().color(QPalette::WindowText));
            painter.drawText(QPoint(0, 26), estado.text());
        }
        QCOMPARE(estado.grab().toImage().convertToFormat(QImage::Format_RGB32), expected);
    }

    void layout_data() {
        QTest::addColumn<int>("index");
        for (int i = 0; i < static_cast<int>(std::size(kDesigned)); ++i)
            QTest::newRow(kDesigned[i].name) << i;
    }
    void layout() {
        QFETCH(int, index);
        const DesignedControl& expected = kDesigned[index];
        ui::TForm1 form;
        const auto density = density_of(form.pixels_per_inch());
        if (!density) QSKIP("no expectations for this density");

        QWidget* widget = find_control(form, expected);
        QVERIFY2(widget != nullptr, expected.name);
        const toolkit::Bounds bounds =
            toolkit::scale_bounds(expected.bounds, density->numerator, density->denominator);
        QCOMPARE(widget->geometry(), QRect(bounds.left, bounds.top, bounds.width, bounds.height));
        QCOMPARE(text_of(*widget), QString(expected.text));
        if (expected.family) {
            QCOMPARE(widget->font().family(), QString(expected.family));
            QCOMPARE(widget->font().pixelSize(), density->scaled(expected.font_height));
        } else {
            QCOMPARE(widget->font().family(), "Arial");
            QCOMPARE(widget->font().pixelSize(), density->font_height);
        }
        QCOMPARE(widget->font().underline(), expected.underline);
        // The face actually drawn, as fontconfig resolves the family asked for: a missing face
        // falls back to another family or width without a word.
        if (const char* face = drawn_face(expected.family ? expected.family : "Arial")) {
            const QFontInfo drawn(widget->font());
            QCOMPARE(drawn.family(), QString(face));
            QCOMPARE(drawn.styleName(), "Regular");
        }
        if (expected.text_colour) {
            const auto role =
                qobject_cast<QLineEdit*>(widget) ? QPalette::Text : QPalette::WindowText;
            QCOMPARE(widget->palette().color(role), qt_colour(*expected.text_colour));
        }
        if (auto* label = qobject_cast<QLabel*>(widget); label && label->pixmap().isNull()) {
            QVERIFY(label->autoFillBackground());
            const QColor background = expected.name == QString("estado")
                                          ? QApplication::palette().color(QPalette::ToolTipText)
                                          : kBlue;
            QCOMPARE(label->palette().color(QPalette::Window), background);
            QCOMPARE(label->alignment(), Qt::AlignLeft | Qt::AlignTop);
            QVERIFY(!label->wordWrap());
        }
    }

    void window() {
        ui::TForm1 form;
        const auto density = density_of(form.pixels_per_inch());
        if (!density) QSKIP("no expectations for this density");
        QWidget& window = window_of(form);
        QCOMPARE(window.windowTitle(), "Tarvesco");
        QCOMPARE(form.caption(), "Tarvesco");
        QCOMPARE(window.size(),
                 QSize(toolkit::mul_div(554, density->numerator, density->denominator),
                       toolkit::mul_div(348, density->numerator, density->denominator)));
        QCOMPARE(window.minimumSize(), window.maximumSize());  // not resizable
        const Qt::WindowFlags flags = window.windowFlags();
        QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowContextHelpButtonHint));
        QCOMPARE(window.palette().color(QPalette::Window), kBlue);
        QVERIFY(!QApplication::windowIcon().isNull());
        QCOMPARE(QApplication::windowIcon().availableSizes().value(0), QSize(32, 32));

        // The picture is drawn at its own size, so the box shows its top-left part.
        auto* image = qobject_cast<QLabel*>(form.Image1->native().widget);
        QCOMPARE(image->pixmap().size(), QSize(205, 241));
        QCOMPARE(image->pixmap().depth(), 32);  // loaded from 24 bits into the screen's format
    }

    // Centred by the outer size, halves truncated, and not clamped to the screen.
    void centring() {
        ui::TForm1 form;
        const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
        QCOMPARE(form.left(), screen.width() / 2 - form.width() / 2);
        QCOMPARE(form.top(), screen.height() / 2 - form.height() / 2);
        if (form.width() > screen.width()) QVERIFY(form.left() < 0);

        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(window_of(form).windowHandle()));
        const QRect frame = window_of(form).frameGeometry();
        QCOMPARE(frame.size(), QSize(form.width(), form.height()));
        // The offscreen platform pulls a window that sticks out back a little.
        if (form.left() >= 0) QCOMPARE(frame.topLeft(), QPoint(form.left(), form.top()));
    }

    // Under a window manager, which frames the window only once it is mapped, the window is
    // centred by its real outer size; once the user has moved it, it stays where it was put,
    // whatever becomes of its frame (here: unframed and framed again).
    void centredUnderAWindowManagerUntilTheUserMovesIt() {
        if (QGuiApplication::platformName() != "xcb")
            QSKIP("needs a window manager on X11 (the test unit1_test_window_manager)");
        ui::TForm1 form;
        QWidget& window = window_of(form);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(window.windowHandle()));
        const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
        const auto centre = [&] {
            const QSize outer = window.frameGeometry().size();
            return QPoint(screen.width() / 2 - outer.width() / 2,
                          screen.height() / 2 - outer.height() / 2);
        };
        QTRY_VERIFY_WITH_TIMEOUT(window.frameGeometry().size() != window.size(), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(window.frameGeometry().topLeft(), centre(), 5000);

        // The user drags it: a move that the form did not make.
        const QPoint dragged = centre() + QPoint(-97, 61);
        window.move(dragged);
        QTRY_COMPARE_WITH_TIMEOUT(window.frameGeometry().topLeft(), dragged, 5000);

        // Unframed and framed again, it stays where the user put it, give or take the frame
        // that the window manager puts around it once more; centred, it would be far from there.
        const QMargins frame = window.windowHandle()->frameMargins();
        window.hide();
        QTest::qWait(300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(window.windowHandle()));
        QTest::qWait(500);
        const QPoint shift = window.frameGeometry().topLeft() - dragged;
        QVERIFY2(std::abs(shift.x()) <= frame.left() + frame.right() &&
                     std::abs(shift.y()) <= frame.top() + frame.bottom(),
                 qPrintable(QString("moved by %1,%2").arg(shift.x()).arg(shift.y())));
    }

    void tabOrderSkipsTheSpinButton() {
        ui::TForm1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&window_of(form)));
        QCOMPARE(QApplication::focusWidget(), form.Edit1->native().widget);
        const std::vector<QWidget*> chain = {
            form.Button1->native().widget, form.Button2->native().widget,
            form.segundos->native().widget, form.Button3->native().widget,
            form.Edit1->native().widget};
        for (QWidget* next : chain) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), next);
        }
        QCOMPARE(form.SpinButton1->native().widget->focusPolicy(), Qt::NoFocus);
    }

    // What a screen reader finds: the window as a frame named by its caption, every control
    // but the picture, which is a decoration, with its text; the fields named after their
    // captions and related to them; the status line as a status bar.
    void everyControlIsReadByAScreenReader() {
        ui::TForm1 form;
        form.show();
        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&window_of(form));
        QVERIFY(window != nullptr);
        QCOMPARE(window->role(), QAccessible::Window);
        QCOMPARE(window->text(QAccessible::Name), "Tarvesco");
        for (const DesignedControl& expected : kDesigned) {
            QWidget* widget = find_control(form, expected);
            QAccessibleInterface* control = QAccessible::queryAccessibleInterface(widget);
            QVERIFY2(control != nullptr, expected.name);
            // The limit's second caption is said with its first.
            const QString text(expected.text);
            const bool second_caption = qobject_cast<QLabel*>(widget) && text == "segundos";
            const bool decoration = widget == form.Image1->native().widget || second_caption;
            QCOMPARE(window->indexOfChild(control) >= 0, !decoration);
            if (text.isEmpty() || second_caption) continue;
            const auto part =
                qobject_cast<QLineEdit*>(widget) ? QAccessible::Value : QAccessible::Name;
            QCOMPARE(control->text(part), text == "Límite en" ? "Límite en segundos" : text);
        }
        // Less the picture and the second caption; then the window's announcer, last.
        QCOMPARE(window->childCount(), static_cast<int>(std::size(kDesigned)) - 2 + 1);
        QAccessibleInterface* announcer = window->child(window->childCount() - 1);
        QCOMPARE(announcer->role(), QAccessible::Notification);
        QCOMPARE(announcer->parent(), window);

        const auto captions_of = [](QWidget* field) {
            QStringList captions;
            const auto relations =
                QAccessible::queryAccessibleInterface(field)->relations(QAccessible::Label);
            for (const auto& [caption, relation] : relations)
                captions << caption->text(QAccessible::Name);
            captions.sort();
            return captions;
        };
        QAccessibleInterface* path =
            QAccessible::queryAccessibleInterface(form.Edit1->native().widget);
        QCOMPARE(path->text(QAccessible::Name), "Fichero");
        QCOMPARE(captions_of(form.Edit1->native().widget), QStringList{"Fichero:"});
        QAccessibleInterface* seconds =
            QAccessible::queryAccessibleInterface(form.segundos->native().widget);
        QCOMPARE(seconds->text(QAccessible::Name), "Límite en segundos");
        // Orca reads a field's first caption only: the two are one, read in order.
        QCOMPARE(captions_of(form.segundos->native().widget), QStringList{"Límite en segundos"});

        QAccessibleInterface* status = QAccessible::queryAccessibleInterface(&estado_of(form));
        QCOMPARE(status->role(), QAccessible::StatusBar);
        form.estado->set_caption("Fichero no existente");
        QCOMPARE(status->text(QAccessible::Name), "Fichero no existente");
    }

    // The spin button's two actions step the limit as clicks on its halves do, wrapping round.
    void spinButtonStepsThroughItsActions() {
        ui::TForm1 form;
        QAccessibleInterface* spin =
            QAccessible::queryAccessibleInterface(form.SpinButton1->native().widget);
        QCOMPARE(spin->role(), QAccessible::SpinBox);
        QCOMPARE(spin->text(QAccessible::Name), "Límite en segundos");  // what it steps
        QAccessibleActionInterface* actions = spin->actionInterface();
        QVERIFY(actions != nullptr);
        // AT-SPI hands clients the names themselves, untranslated.
        const QStringList names = actions->actionNames();
        QCOMPARE(names, (QStringList{"Aumentar", "Disminuir"}));
        QCOMPARE(actions->localizedActionName(names[0]), "Aumentar");
        QCOMPARE(actions->localizedActionName(names[1]), "Disminuir");
        form.show();
        toolkit::testing::Announcements heard(window_of(form));
        actions->doAction(names[0]);
        QCOMPARE(form.limite, 1);
        QCOMPARE(segundos_of(form).text(), "1");
        QCOMPARE(heard.said(), QStringList{"1"});
        actions->doAction(names[1]);
        QCOMPARE(heard.said(), QStringList{"999"});
        actions->doAction(names[1]);
        QCOMPARE(form.limite, 998);
        QCOMPARE(segundos_of(form).text(), "998");
        QCOMPARE(heard.said(), QStringList{"998"});
    }

    // The designed rectangle still clips a long result, but its whole text is the tooltip and
    // the accessible name; a text that fits needs no tooltip.
    void clippedStatusTextIsAvailableWhole() {
        ui::TForm1 form;
        const QString result = "16957446 KBytes / 12.01 segundos=1411826 KB/s";
        form.estado->set_caption(result.toStdString());
        QLabel& status = estado_of(form);
        QVERIFY(QFontMetricsF(status.font()).horizontalAdvance(result) > status.width());
        QCOMPARE(status.toolTip(), result);
        QCOMPARE(QAccessible::queryAccessibleInterface(&status)->text(QAccessible::Name), result);
        form.estado->set_caption("Fichero no existente");
        QCOMPARE(status.toolTip(), QString());
    }

    // Enter (either key) and Space on a focused button click it; Escape does nothing.
    void keyboardClicksTheFocusedButton_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
        QTest::newRow("Space") << int(Qt::Key_Space);
    }
    void keyboardClicksTheFocusedButton() {
        QFETCH(int, key);
        const auto press = [key](QWidget* button) {
            button->setFocus();
            QTest::keyClick(button, static_cast<Qt::Key>(key),
                            key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        };
        speedtest::testing::ScriptedPlatform files;
        files.file_exists = false;
        ui::TForm1 form;
        form.platform = &files;
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&window_of(form)));

        press(form.Button1->native().widget);
        QCOMPARE(estado_of(form).text(), "Fichero no existente");

        bool dialog_shown = false;
        {
            const toolkit::testing::ModalHandler cancel([&dialog_shown](QWidget& modal) {
                dialog_shown = qobject_cast<QFileDialog*>(&modal) != nullptr;
                modal.close();
            });
            press(form.Button3->native().widget);
        }
        QVERIFY(dialog_shown);

        for (QWidget* focused : {form.Edit1->native().widget, form.Button1->native().widget}) {
            focused->setFocus();
            QTest::keyClick(focused, Qt::Key_Escape);
            QVERIFY(window_of(form).isVisible());
        }
        press(form.Button2->native().widget);
        QVERIFY(!window_of(form).isVisible());
    }

    // The focused button shows a dotted rectangle in its caption's colour inside its face, on
    // the window's colours, at every density; without the focus there is none.
    void focusedButtonLooksDifferent() {
        ui::TForm1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&window_of(form)));
        // Dots of the caption's colour along the band where the rectangle's top edge runs.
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
        for (QWidget* button : {form.Button1->native().widget, form.Button2->native().widget,
                                form.Button3->native().widget}) {
            form.Edit1->native().widget->setFocus();
            const int unfocused = dots_along_the_top(*button);
            button->setFocus();
            QVERIFY(button->hasFocus());
            const int focused = dots_along_the_top(*button);
            QVERIFY2(unfocused == 0 && focused >= button->width() / 3,
                     qPrintable(QString("%1: %2 dots unfocused, %3 focused")
                                    .arg(button->objectName())
                                    .arg(unfocused)
                                    .arg(focused)));
        }
    }

    void runShowsTheReadingTextAtOnceThenTheResult() {
        QTemporaryDir dir;
        // Sparse, so that it reads quickly from the cache, yet takes well over a millisecond.
        const qint64 records = 96 * 1024 * 1024 / 6144;
        const QString path = make_file(dir, "fichero de prueba", records * 6144 + 5000);
        QVERIFY(!path.isEmpty());
        ui::TForm1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(window_of(form).windowHandle()));
        QCoreApplication::processEvents();
        form.Edit1->set_text(QFile::encodeName(path).toStdString());
        PaintRecorder recorder(estado_of(form));

        const Report report = run_test(form);
        QVERIFY2(!report.shown, qPrintable(report.text));
        QVERIFY(!recorder.painted.empty());
        QCOMPARE(recorder.painted.front(), "Leyendo del fichero 100663296 bytes.");
        const QString result = estado_of(form).text();
        static const QRegularExpression kResult(
            "^98304 KBytes / (\\d+\\.\\d\\d) segundos=(\\d+) KB/s$");
        const QRegularExpressionMatch parts = kResult.match(result);
        QVERIFY2(parts.hasMatch(), qPrintable(result));
        // The rate fits the elapsed seconds shown, to their rounding.
        const double seconds = parts.captured(1).toDouble();
        const double rate = parts.captured(2).toDouble();
        QVERIFY2(rate <= 98304 / std::max(seconds - 0.005, 0.0001) + 1 &&
                     rate >= 98304 / (seconds + 0.005) - 1,
                 qPrintable(result));
    }

    void missingFileIsToldOnTheStatusLine() {
        ui::TForm1 form;
        QCOMPARE(form.Edit1->text(), "Introduce aquí el fichero");
        QVERIFY(!QFile::exists("Introduce aquí el fichero"));
        const Report report = run_test(form);
        QVERIFY(!report.shown);
        QCOMPARE(estado_of(form).text(), "Fichero no existente");
    }

    // What a run shows, exactly: the files and the clock are scripted. The clock reads 0, then
    // 1 from the tick the run waits for until the end, which comes `elapsed` ms later.
    void scriptedRuns_data() {
        QTest::addColumn<int>("row");
        for (int i = 0; i < static_cast<int>(std::size(ui::testing::kScriptedRuns)); ++i)
            QTest::newRow(ui::testing::kScriptedRuns[i].name) << i;
    }
    void scriptedRuns() {
        QFETCH(int, row);
        const ui::testing::ScriptedRun& run = ui::testing::kScriptedRuns[row];
        speedtest::testing::ScriptedPlatform files;
        ui::testing::script(files, run);

        ui::TForm1 form;
        form.platform = &files;
        form.Edit1->set_text("datos.bin");
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(window_of(form).windowHandle()));
        PaintRecorder recorder(estado_of(form));
        toolkit::testing::Announcements heard(window_of(form));
        const Report shown = run_test(form);

        QCOMPARE(estado_of(form).text(), QString(run.status));
        // The outcome is said once; the reading text, which it replaces in the same turn, never;
        // after a failure the report speaks alone.
        QCOMPARE(heard.said(), shown.shown ? QStringList() : QStringList{run.status});
        QCOMPARE(shown.shown ? shown.text : QString(), QString(run.report));
        if (shown.shown) {
            QCOMPARE(shown.caption, "tarvesco");  // this test's file is tarvesco.ui_test
            QCOMPARE(shown.icon, QMessageBox::Critical);
            QCOMPARE(shown.buttons, 1);
        }
        // Announced and painted before any record is read.
        if (*run.reading_text != '\0') {
            QVERIFY(!recorder.painted.empty());
            QCOMPARE(recorder.painted.front(), QString(run.reading_text));
        }
        QCOMPARE(files.files_open, 0);
        QCOMPARE(files.log.front(), "exists datos.bin");
    }

    // After a failure the window stays usable: the next run goes ahead.
    void nextRunAfterAFailure() {
        speedtest::testing::ScriptedPlatform files;
        files.open_error = 5;
        ui::TForm1 form;
        form.platform = &files;
        form.show();
        QCOMPARE(run_test(form).text, "File access denied.");
        files.open_error = 0;
        files.file_exists = false;
        QVERIFY(!run_test(form).shown);
        QCOMPARE(estado_of(form).text(), "Fichero no existente");
    }

    // Through the real files: a name that exists but cannot be opened as a file.
    void socketCannotBeOpened() {
        QTemporaryDir dir;
        // A socket exists but cannot be opened as a file, whoever runs the test.
        const QByteArray socket_path = QFile::encodeName(dir.filePath("s"));
        const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        QVERIFY(static_cast<std::size_t>(socket_path.size()) < sizeof address.sun_path);
        std::copy(socket_path.begin(), socket_path.end(), address.sun_path);
        QCOMPARE(::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

        ui::TForm1 form;
        form.show();
        form.Edit1->set_text(socket_path.toStdString());
        const Report report = run_test(form);
        ::close(socket);
        QCOMPARE(report.text, "I/O error 55.");
        QCOMPARE(estado_of(form).text(), "Esperando la introducción del fichero");
    }

    void fileDialogConfirmCancelAndRemember() {
        QTemporaryDir dir;
        const QString first = make_file(dir, "primero.bin", 10);
        ui::TForm1 form;
        form.show();

        struct Seen {
            QString title;
            QString directory;
            QStringList selected;
            QFileDialog::FileMode mode;
            QStringList filters;
            Qt::WindowModality modality;
            QPoint position;
            QSize outer_size;
        } seen{};
        // Looks at the dialog, then confirms `file` in it, or cancels when there is none.
        const auto choose = [&seen](std::optional<QString> file) {
            return std::make_unique<toolkit::testing::ModalHandler>([&seen, file](QWidget& modal) {
                auto* dialog = qobject_cast<QFileDialog*>(&modal);
                if (dialog == nullptr) return modal.close(), void();
                seen = {dialog->windowTitle(),
                        dialog->directory().absolutePath(),
                        dialog->selectedFiles(),
                        dialog->fileMode(),
                        dialog->nameFilters(),
                        dialog->windowModality(),
                        dialog->frameGeometry().topLeft(),
                        dialog->frameGeometry().size()};
                if (file) {
                    // As a person does: the full path into the name field, then Open.
                    auto* name_field = dialog->findChild<QLineEdit*>("fileNameEdit");
                    if (name_field != nullptr) name_field->setText(*file);
                    static_cast<QDialog*>(dialog)->accept();
                } else {
                    dialog->reject();
                }
            });
        };

        auto handler = choose(first);
        QTest::mouseClick(form.Button3->native().widget, Qt::LeftButton);
        QCOMPARE(seen.title, "Elige un fichero");
        QCOMPARE(seen.directory, QDir::currentPath());
        QCOMPARE(seen.mode, QFileDialog::ExistingFile);
        QVERIFY(seen.filters.size() <= 1 && seen.filters.value(0, "(*)").endsWith("(*)"));
        QCOMPARE(seen.modality, Qt::ApplicationModal);
        const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
        QCOMPARE(seen.position, QPoint((screen.width() - seen.outer_size.width()) / 2,
                                       (screen.height() - seen.outer_size.height()) / 3));
        QCOMPARE(form.Edit1->text(), QFile::encodeName(first).toStdString());

        form.Edit1->set_text("a mano");
        handler = choose(std::nullopt);
        QTest::mouseClick(form.Button3->native().widget, Qt::LeftButton);
        QCOMPARE(seen.selected, QStringList{first});  // the path chosen last
        QCOMPARE(form.Edit1->text(), "a mano");       // cancelled: unchanged
    }

    void salirClosesTheWindow() {
        ui::TForm1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(window_of(form).windowHandle()));
        QTest::mouseClick(form.Button2->native().widget, Qt::LeftButton);
        QVERIFY(!window_of(form).isVisible());
    }

    // Each step's value is said, as the field shows it.
    void spinButtonStepsAndWraps() {
        ui::TForm1 form;
        form.show();
        toolkit::testing::Announcements heard(window_of(form));
        QWidget& spin = *form.SpinButton1->native().widget;
        for (const ui::testing::LimitStep& step : ui::testing::kLimitSteps) {
            const int y =
                step.half == toolkit::SpinHalf::Up ? spin.height() / 4 : spin.height() * 3 / 4;
            QTest::mouseClick(&spin, Qt::LeftButton, {}, QPoint(spin.width() / 2, y));
            QCOMPARE(form.limite, step.limite);
            QCOMPARE(segundos_of(form).text(), QString::number(step.limite));
            QCOMPARE(heard.said(), QStringList{QString::number(step.limite)});
        }
    }

    // Up and Down in the field make the spin button's steps, and only there.
    void upAndDownKeysStepTheLimitAsTheSpinButtonDoes() {
        ui::TForm1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&window_of(form)));
        QLineEdit& field = segundos_of(form);
        field.setFocus();
        toolkit::testing::Announcements heard(window_of(form));
        for (const ui::testing::LimitStep& step : ui::testing::kLimitSteps) {
            QTest::keyClick(&field, step.half == toolkit::SpinHalf::Up ? Qt::Key_Up : Qt::Key_Down);
            QCOMPARE(form.limite, step.limite);
            QCOMPARE(field.text(), QString::number(step.limite));
            QCOMPARE(QApplication::focusWidget(), &field);
            QCOMPARE(heard.said(), QStringList{QString::number(step.limite)});
        }
        QWidget& path = *form.Edit1->native().widget;
        path.setFocus();
        QTest::keyClick(&path, Qt::Key_Up);
        QCOMPARE(form.limite, 999);
    }

    // Each row: a starting value, then keys typed over the selected text, or a whole text
    // pasted over it, and the text after each change.
    void typingAndPasting_data() {
        QTest::addColumn<int>("start");
        QTest::addColumn<bool>("paste");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QStringList>("shown");
        for (const ui::testing::Entry& row : ui::testing::kEntries) {
            QStringList shown;
            for (const std::string& text : row.shown) shown << QString::fromStdString(text);
            QTest::newRow(row.name) << row.start << row.paste << QString(row.input) << shown;
        }
    }
    void typingAndPasting() {
        QFETCH(int, start);
        QFETCH(bool, paste);
        QFETCH(QString, input);
        QFETCH(QStringList, shown);
        ui::TForm1 form;
        QLineEdit& field = segundos_of(form);
        form.segundos->set_text(std::to_string(start));
        QCOMPARE(form.limite, start);
        field.setFocus();
        field.selectAll();

        QStringList seen;
        if (paste) {
            paste_over(field, input);
            seen << field.text();
        } else {
            for (const QChar key : input) {
                type_key(field, key);
                seen << field.text();
            }
        }
        QCOMPARE(seen, shown);
        QVERIFY(shows_limite(form, field));
    }

    void deletingEverythingBringsTheValueBack() {
        ui::TForm1 form;
        QLineEdit& field = segundos_of(form);
        field.setFocus();
        field.selectAll();
        QTest::keyClick(&field, Qt::Key_Delete);
        QCOMPARE(field.text(), "999");
        field.end(false);
        for (int i = 0; i < 3; ++i) QTest::keyClick(&field, Qt::Key_Backspace);
        // "99" and "9" are taken in turn; the empty text is not.
        QCOMPARE(field.text(), "9");
        QCOMPARE(form.limite, 9);
    }

    // Whatever is typed or pasted, the field shows limite, which stays within 1..999.
    void randomEditsKeepTheFieldValid() {
        ui::TForm1 form;
        QLineEdit& field = segundos_of(form);
        field.setFocus();
        const QString alphabet = "0123456789 +-$abcdefABCDEFx.\tñ";
        // TARVESCO_TEST_SEED=N replays the edits of a failure, whose message names its seed.
        bool seed_given = false;
        const unsigned seed = qEnvironmentVariableIsSet("TARVESCO_TEST_SEED")
                                  ? qEnvironmentVariable("TARVESCO_TEST_SEED").toUInt(&seed_given)
                                  : std::random_device{}();
        if (qEnvironmentVariableIsSet("TARVESCO_TEST_SEED") && !seed_given)
            QFAIL("TARVESCO_TEST_SEED is not a whole number");
        qInfo("random edits with seed %u; TARVESCO_TEST_SEED=%u replays them", seed, seed);
        std::mt19937 random(seed);
        const auto pick = [&](int bound) {
            return std::uniform_int_distribution<int>(0, bound - 1)(random);
        };
        for (int round = 0; round < 400; ++round) {
            QString text;
            for (int length = pick(10); length > 0; --length)
                text += alphabet[pick(alphabet.size())];
            if (pick(2) == 0) {
                paste_over(field, text);
                QVERIFY2(
                    shows_limite(form, field),
                    qPrintable(QString("seed %1 (TARVESCO_TEST_SEED), pasted \"%2\" shows \"%3\"")
                                   .arg(seed)
                                   .arg(text, field.text())));
                continue;
            }
            if (pick(3) == 0)
                field.selectAll();
            else
                field.setCursorPosition(pick(field.text().size() + 1));
            for (const QChar key : text) {
                if (key == u'x')
                    QTest::keyClick(&field, pick(2) ? Qt::Key_Backspace : Qt::Key_Delete);
                else
                    type_key(field, key);
                QVERIFY2(
                    shows_limite(form, field),
                    qPrintable(QString("seed %1 (TARVESCO_TEST_SEED), typing \"%2\" shows \"%3\"")
                                   .arg(seed)
                                   .arg(text, field.text())));
            }
        }
    }

    // A test with a limit of one second on a file far too large to read in it.
    void oneSecondLimitEndsTheRunInAboutASecond() {
        QTemporaryDir dir;
        const qint64 size = qint64(64) * 1024 * 1024 * 1024;
        const QString path = make_file(dir, "enorme", size);
        QVERIFY(!path.isEmpty());
        ui::TForm1 form;
        paste_over(segundos_of(form), "1");
        QCOMPARE(form.limite, 1);
        form.Edit1->set_text(QFile::encodeName(path).toStdString());
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(window_of(form).windowHandle()));
        QCoreApplication::processEvents();
        PaintRecorder recorder(estado_of(form));

        QElapsedTimer clock;
        clock.start();
        const Report report = run_test(form);
        const qint64 took = clock.elapsed();
        QVERIFY2(!report.shown, qPrintable(report.text));
        QCOMPARE(recorder.painted.front(),
                 QString("Leyendo del fichero %1 bytes.").arg(size / 6144 * 6144));
        static const QRegularExpression kResult(
            "^(\\d+) KBytes / (\\d+\\.\\d\\d) segundos=(\\d+) KB/s$");
        const QRegularExpressionMatch parts = kResult.match(estado_of(form).text());
        QVERIFY2(parts.hasMatch(), qPrintable(estado_of(form).text()));
        QVERIFY(parts.captured(1).toLongLong() < size / 1024);  // stopped before the end
        const double seconds = parts.captured(2).toDouble();
        QVERIFY2(seconds >= 0.99 && seconds < 1.5, qPrintable(estado_of(form).text()));
        QVERIFY2(took < 3000, qPrintable(QString("the run took %1 ms").arg(took)));
    }
};

QTEST_MAIN(Unit1Test)
#include "unit1_test.moc"
