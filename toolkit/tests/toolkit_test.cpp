// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#include <QAccessible>
#include <QElapsedTimer>
#include <QEvent>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "toolkit/application.h"
#include "toolkit/error_report.h"
#include "toolkit/form.h"
#include "toolkit/qt/native.h"
#include "toolkit/tests/announcements.h"
#include "toolkit/tests/environment.h"
#include "toolkit/tests/form_cases.h"
#include "toolkit/tests/modal.h"
#include "toolkit/tests/test_form.h"

namespace {

using toolkit::TObject;

using toolkit::testing::TestForm;

// Tests of the toolkit's Qt backend, run through real Qt widgets: a test builds its own TestForm,
// drives it with QTest's mouse and key events or the toolkit's calls, and compares the result on
// both sides. Small helpers reach the native widget behind a control. Rows for the rewriting and
// spin-click tests come from shared case tables and are turned into Qt types here. Tests that
// expect a modal box install a ModalHandler before the click that opens it, since the click's
// results are compared as soon as it returns.
QLabel& label_widget(const toolkit::TLabel& label) {
    return static_cast<QLabel&>(*label.native().widget);
}
// The cast is unchecked, so it holds only as long as the backend makes an edit control from a
// QLineEdit or a class derived from it.
QLineEdit& line_edit(const toolkit::TEdit& edit) {
    return static_cast<QLineEdit&>(*edit.native().widget);
}

QWidget& spin_widget(const TestForm& form) { return *form.spin->native().widget; }

// The shared cases give places in a Point of their own, free of Qt types; this is where they
// become Qt's.
QPoint point(toolkit::testing::Point point) { return {point.x, point.y}; }
using toolkit::testing::kDownHalf;
using toolkit::testing::kOutside;
using toolkit::testing::kUpHalf;
using toolkit::testing::most_repeats;

// Records the text a label shows each time it is painted.
class PaintRecorder : public QObject {
public:
    // The label must outlive the recorder, which keeps a reference to it. In the test the recorder
    // is declared after the form and so goes first; QObject then drops the filter.
    explicit PaintRecorder(QLabel& label) : label_(label) { label.installEventFilter(this); }
    std::vector<QString> painted;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The text is read as the paint event arrives, before the label handles it, so it is the
        // text about to be drawn.
        if (watched == &label_ && event->type() == QEvent::Paint) painted.push_back(label_.text());
        // False lets the event go on to the label; true would swallow it and the label would not
        // be painted.
        return false;
    }

private:
    QLabel& label_;
};

}  // namespace

class ToolkitTest : public QObject {
    Q_OBJECT

public:
    // QTest calls initMain before it creates the application object, which is the last moment for
    // settings that Qt reads at start.
    static void initMain() { toolkit::testing::use_test_environment(); }

private slots:
    // An exception must not leave the click handler and unwind through Qt. The test throws from
    // one, reads the box that reports it, and then clicks again to see that the form still
    // answers.
    void errorInHandlerShowsTheReportAndTheProgramGoesOn() {
        TestForm form;
        form.show();
        int clicks = 0;
        form.on_button_click = [&] {
            ++clicks;
            throw std::runtime_error("I/O error 32");
        };
        QString caption, text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QList<QAbstractButton*> buttons;
        Qt::WindowModality modality = Qt::NonModal;
        const auto read_and_close = [&](QWidget& modal) {
            auto* box = qobject_cast<QMessageBox*>(&modal);
            // A modal window of another kind is closed too, so that the comparisons below fail
            // instead of the test hanging. The comma with void() lets the lambda return nothing
            // from this one line.
            if (box == nullptr) return modal.close(), void();
            caption = box->windowTitle();
            text = box->text();
            icon = box->icon();
            buttons = box->buttons();
            modality = box->windowModality();
            box->button(QMessageBox::Ok)->click();
        };
        // Optional, so that emplace can end the first handler and arm a fresh one for the second
        // box.
        std::optional<toolkit::testing::ModalHandler> handler;
        handler.emplace(read_and_close);
        QTest::mouseClick(form.button->native().widget, Qt::LeftButton);

        QCOMPARE(clicks, 1);
        QCOMPARE(caption, QString::fromStdString(toolkit::application_title()));
        // The report ends the message with a full stop that the exception's text lacks.
        QCOMPARE(text, "I/O error 32.");
        QCOMPARE(icon, QMessageBox::Critical);
        QCOMPARE(buttons.size(), 1);
        QCOMPARE(modality, Qt::ApplicationModal);  // the other windows take no input meanwhile

        // The window still works: the next click runs the handler again.
        handler.emplace(read_and_close);
        QTest::mouseClick(form.button->native().widget, Qt::LeftButton);
        QCOMPARE(clicks, 2);
        // Asks the second handler, so a second box must have come up as well.
        QVERIFY(handler->handled());
    }

    // A program may title itself; the report is headed by that title, not by its file's name.
    void reportIsHeadedByTheTitleTheProgramGaveItself() {
        // The title is state of the whole process and would show in later tests.
        toolkit::set_application_title("Tarvesco");
        QString caption;
        const toolkit::testing::ModalHandler handler([&](QWidget& modal) {
            caption = modal.windowTitle();
            modal.close();
        });
        TestForm form;
        form.on_button_click = [] { throw std::runtime_error("I/O error 32"); };
        QTest::mouseClick(form.button->native().widget, Qt::LeftButton);
        // Reset before the comparisons, because a failing QCOMPARE returns from the test at once
        // and would leave the title set. An empty title brings back the one derived from the
        // program's file.
        toolkit::set_application_title("");
        QCOMPARE(caption, "Tarvesco");
        QCOMPARE(toolkit::application_title(), toolkit::application_title(toolkit::program_file()));
    }

    void reportShowsTheMessageAsPlainText() {
        QString text;
        Qt::TextFormat format = Qt::AutoText;
        const toolkit::testing::ModalHandler handler([&](QWidget& modal) {
            if (auto* box = qobject_cast<QMessageBox*>(&modal)) {
                text = box->text();
                format = box->textFormat();
            }
            modal.close();
        });
        TestForm form;
        // Text that Qt would take for markup under its AutoText format: the box must show the tags
        // as typed, not a bold x.
        form.on_button_click = [] { throw std::runtime_error("<b>x</b>"); };
        QTest::mouseClick(form.button->native().widget, Qt::LeftButton);
        QCOMPARE(text, "<b>x</b>.");
        QCOMPARE(format, Qt::PlainText);
    }

    void autoSizeLabelFitsItsNewCaption() {
        TestForm form;
        QLabel& widget = label_widget(*form.caption);
        QCOMPARE(widget.size(), QSize(50, 20));  // as stored, until the caption changes

        form.caption->set_caption("Un texto bastante más largo");
        const QFontMetricsF metrics(widget.font());
        // The width is rounded up to whole pixels; rounding down could cut off the end of the last
        // letter.
        QCOMPARE(widget.width(), qCeil(metrics.horizontalAdvance(widget.text())));
        QCOMPARE(widget.height(), toolkit::qt::text_height(widget.font()));
        QCOMPARE(form.caption->caption(), "Un texto bastante más largo");

        form.status->set_caption("Un texto bastante más largo que la etiqueta de estado");
        // The status label has no auto_size, so it keeps its designed 300 by 32 even with a longer
        // text.
        QCOMPARE(label_widget(*form.status).size(), QSize(300, 32));
    }

    void repaintPaintsBeforeReturning() {
        TestForm form;
        form.show();
        // The window must be on screen and its first paints done before the recorder starts, or
        // they would be recorded along with the one under test.
        QVERIFY(QTest::qWaitForWindowExposed(form.native().window.get()));
        QCoreApplication::processEvents();
        PaintRecorder recorder(label_widget(*form.status));

        // No event loop runs here, as during a read-speed test.
        form.status->set_caption("Leyendo del fichero 6144 bytes.");
        form.status->repaint();
        // Exactly one entry, with the new text. A repaint that merely queued an update would leave
        // the list empty here, as nothing runs the event loop in between.
        QCOMPARE(recorder.painted, std::vector<QString>{"Leyendo del fichero 6144 bytes."});
    }

    void labelsAreInTheAccessibilityTreeWithTheirText() {
        TestForm form;
        form.show();
        form.status->set_caption("Fichero no existente");
        QAccessibleInterface* status =
            QAccessible::queryAccessibleInterface(form.status->native().widget);
        QVERIFY(status != nullptr);
        QCOMPARE(status->text(QAccessible::Name), "Fichero no existente");
        QAccessibleInterface* window =
            QAccessible::queryAccessibleInterface(form.native().window.get());
        // indexOfChild gives -1 for an object that is not a child, so this checks the link from
        // the window down to the label as well as the label's own object.
        QVERIFY(window->indexOfChild(status) >= 0);
    }

    // A live label's news is the latest text of a turn, said once the event loop runs, and
    // only while its window shows; the notification is named by it.
    void liveLabelAnnouncesTheLatestTextOfATurn() {
        TestForm form;
        toolkit::testing::Announcements heard(*form.native().window);
        form.status->set_caption("Fichero no existente");
        // Changed while the form is hidden, this text must not be said later either: the list read
        // after show holds the last text alone.
        QCOMPARE(heard.said(), QStringList());  // hidden
        form.show();
        form.status->set_caption("Leyendo del fichero 6144 bytes.");
        form.status->set_caption("6 KBytes / 1.00 segundos=6 KB/s");
        // Two changes without the event loop between them make one announcement, with the second
        // text.
        QCOMPARE(heard.said(), QStringList{"6 KBytes / 1.00 segundos=6 KB/s"});
        // Reading takes what was heard, so a second reading shows that nothing more was said.
        QCOMPARE(heard.said(), QStringList());
        QAccessibleInterface* window =
            QAccessible::queryAccessibleInterface(form.native().window.get());
        // The object that carries the announcement is the last of the window's accessible
        // children.
        QAccessibleInterface* announcer = window->child(window->childCount() - 1);
        QCOMPARE(announcer->role(), QAccessible::Notification);
        QCOMPARE(announcer->text(QAccessible::Name), "6 KBytes / 1.00 segundos=6 KB/s");
    }

    void editNotifiesEveryChangeOnce() {
        TestForm form;
        std::vector<std::string> seen;
        form.on_field_change = [&] { seen.push_back(form.field->text()); };

        // The field already holds 500 from its design.
        form.field->set_text("500");  // unchanged: no notification
        form.field->set_text("12");
        line_edit(*form.field).setFocus();
        // Moves the caret to the end without selecting, so that the 3 is appended: 12 becomes 123,
        // and Backspace makes it 12 again. With the set_text before them that is three changes and
        // three notifications.
        line_edit(*form.field).end(false);
        QTest::keyClicks(&line_edit(*form.field), "3");
        QTest::keyClick(&line_edit(*form.field), Qt::Key_Backspace);
        QCOMPARE(seen, (std::vector<std::string>{"12", "123", "12"}));
    }

    // A handler that rewrites the text, as a field that only takes some texts does; the text
    // typed on the keyboard, or committed by an input method, which tells of the caret's move
    // before it tells of the change.
    void rewriteFromTheHandlerSettlesAndPlacesTheCaret_data() {
        QTest::addColumn<bool>("input_method");
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("anchor");
        QTest::addColumn<int>("caret");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("anchor_after");
        QTest::addColumn<int>("caret_after");
        // Each shared case gives two rows, one typed with keys and one committed by an input
        // method, and the suffix keeps their names apart.
        for (const bool input_method : {false, true})
            for (const toolkit::testing::RewriteCase& row : toolkit::testing::kRewrites)
                QTest::addRow("%s%s", row.name, input_method ? ", input method" : "")
                    << input_method << QString(row.start) << row.selected.anchor
                    << row.selected.caret << QString(row.typed) << QString(row.shown)
                    << row.selected_after.anchor << row.selected_after.caret;
    }
    void rewriteFromTheHandlerSettlesAndPlacesTheCaret() {
        QFETCH(bool, input_method);
        QFETCH(QString, start);
        QFETCH(int, anchor);
        QFETCH(int, caret);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(int, anchor_after);
        QFETCH(int, caret_after);
        TestForm form;
        form.field->set_text(start.toStdString());
        int calls = 0;
        // Takes numbers up to 999 in plain form; anything else gives way to the last taken.
        std::string last_taken = start.toStdString();
        // Setting the text from the handler calls the handler again if the text differs. With 12
        // taken and x typed, the first call sees 12x, which is no number, and puts back 12; the
        // second sees 12 and sets it again, which changes nothing and ends the recursion. Plain
        // form means that 012 is rewritten as 12.
        form.on_field_change = [&] {
            ++calls;
            const std::string text = form.field->text();
            bool ok = false;
            const int value = QString::fromStdString(text).toInt(&ok);
            if (ok && value > 0 && value < 1000) last_taken = std::to_string(value);
            form.field->set_text(last_taken);
        };
        QLineEdit& widget = line_edit(*form.field);
        widget.setFocus();
        // A negative length selects to the left and leaves the caret at the left end: anchor 3 and
        // caret 1 give setSelection(3, -2).
        widget.setSelection(anchor, caret - anchor);
        for (const QChar key : typed) {
            // One commit for each character, so that both ways of typing bring the handler the
            // same series of changes.
            if (input_method) {
                QInputMethodEvent commit;
                commit.setCommitString(key);
                QApplication::sendEvent(&widget, &commit);
            } else {
                QTest::keyClick(&widget, key.toLatin1());
            }
        }

        QCOMPARE(widget.text(), shown);
        // Both ends, and the one the caret is at.
        QCOMPARE(widget.cursorPosition(), caret_after);
        QCOMPARE(widget.selectionLength(), std::abs(caret_after - anchor_after));
        // Without a selection QLineEdit gives -1 as its start, so there is nothing to compare
        // then.
        if (anchor_after != caret_after)
            QCOMPARE(widget.selectionStart(), std::min(anchor_after, caret_after));
        QVERIFY(calls <= 2 * typed.size());  // each key: the change, and at most one rewrite
    }

    // Without the event loop running in between, no repeat can come: only the release counts.
    void spinStepsOnAReleaseInsideThePressedHalf_data() {
        QTest::addColumn<QPoint>("press");
        QTest::addColumn<QPoint>("release");
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<int>("ups");
        QTest::addColumn<int>("downs");
        for (const toolkit::testing::SpinClickCase& row : toolkit::testing::kSpinClicks)
            QTest::newRow(row.name)
                << point(row.press) << point(row.release)
                << (row.left_button ? Qt::LeftButton : Qt::RightButton) << row.ups << row.downs;
    }
    void spinStepsOnAReleaseInsideThePressedHalf() {
        QFETCH(QPoint, press);
        QFETCH(QPoint, release);
        QFETCH(Qt::MouseButton, button);
        QFETCH(int, ups);
        QFETCH(int, downs);
        TestForm form;
        // The form is not shown: the events go straight to the widget, with the move telling it
        // where the pointer is before the button is released.
        QTest::mousePress(&spin_widget(form), button, {}, press);
        QTest::mouseMove(&spin_widget(form), release);
        QTest::mouseRelease(&spin_widget(form), button, {}, release);
        QCOMPARE(form.ups, ups);
        QCOMPARE(form.downs, downs);
    }

    void spinRepeatsAfter400ThenEvery100Milliseconds() {
        TestForm form;
        form.show();
        // The timer is found by its object name, so renaming it in the backend breaks this test.
        const auto* timer = spin_widget(form).findChild<QTimer*>("repeat");
        QVERIFY(timer != nullptr);

        QElapsedTimer clock;
        clock.start();
        QTest::mousePress(&spin_widget(form), Qt::LeftButton, {}, point(kDownHalf));
        QVERIFY(timer->isActive());
        QCOMPARE(timer->interval(), 400);
        // Held for a second, the button is due to repeat at 400 ms, then at 500, 600 and so on:
        // about seven times by 1000 ms.
        QTest::qWait(1000);
        const int repeats = form.downs;
        // Read after the count, so the time can only be longer than the one the repeats had, and
        // the upper limit stays fair on a slow machine.
        const qint64 held = clock.elapsed();
        QVERIFY2(repeats <= most_repeats(held),
                 qPrintable(QString("%1 repeats in %2 ms").arg(repeats).arg(held)));
        // Timers may fire late on a busy machine, so fewer are allowed, within reason.
        QVERIFY2(repeats >= 3, qPrintable(QString("%1 repeats in %2 ms").arg(repeats).arg(held)));
        // The first repeat switches the timer from the long first wait to the short interval.
        QCOMPARE(timer->interval(), 100);

        QTest::mouseRelease(&spin_widget(form), Qt::LeftButton, {}, point(kDownHalf));
        QCOMPARE(form.downs, repeats + 1);  // the release inside adds one
        QVERIFY(!timer->isActive());
        QCOMPARE(form.ups, 0);
    }

    void spinRepeatsPauseWhileThePointerIsOutside() {
        TestForm form;
        form.show();
        QTest::mousePress(&spin_widget(form), Qt::LeftButton, {}, point(kUpHalf));
        QTest::mouseMove(&spin_widget(form), point(kDownHalf));
        // Well past the first 400 ms. The pointer is still on the widget but in the other half,
        // which counts as outside the pressed one: neither half may step.
        QTest::qWait(700);
        QCOMPARE(form.ups, 0);

        QTest::mouseMove(&spin_widget(form), point(kUpHalf));
        // Ends as soon as a repeat comes; the five seconds are just the limit for a slow machine.
        QTRY_VERIFY_WITH_TIMEOUT(form.ups >= 1, 5000);

        QTest::mouseMove(&spin_widget(form), point(kOutside));
        // Taken once the pointer has left, so that earlier repeats are not mistaken for a step
        // made by the release.
        const int before_release = form.ups;
        QTest::mouseRelease(&spin_widget(form), Qt::LeftButton, {}, point(kOutside));
        QCOMPARE(form.ups, before_release);
        QCOMPARE(form.downs, 0);
    }

    void spinNeverTakesTheFocus() {
        TestForm form;
        form.show();
        // Only the active window has a focus widget, so the comparisons would see null before
        // this.
        QVERIFY(QTest::qWaitForWindowActive(form.native().window.get()));
        QCOMPARE(QApplication::focusWidget(), form.field->native().widget);
        QTest::mouseClick(&spin_widget(form), Qt::LeftButton, {}, point(kUpHalf));
        QCOMPARE(QApplication::focusWidget(), form.field->native().widget);
        // Tab goes from the field to the button and then to the other button, passing over the
        // spin button, though its tab order lies between theirs; a third Tab wraps round to the
        // field.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), form.button->native().widget);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), form.other_button->native().widget);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), form.field->native().widget);
    }
};

// The class with Q_OBJECT is defined in this source, not in a header, so moc's output for it has
// to be included at the end.
QTEST_MAIN(ToolkitTest)
#include "toolkit_test.moc"
