// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

// What only the Qt backend has of the layer's controls: the title the program gives itself, the
// accessibility tree and its announcer, the spin button's repeat timer, and the field's rewrite
// as an input method commits text.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>
#include <QtTest>
#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <stdexcept>
#include <string>

#include "toolkit/application.h"
#include "toolkit/qt/native.h"
#include "toolkit/tests/driver.h"
#include "toolkit/tests/form_cases.h"
#include "toolkit/tests/modal.h"
#include "toolkit/tests/test_form.h"

// For failure messages.
void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace toolkit::testing {
namespace {

QLineEdit& line_edit(const TEdit& edit) { return static_cast<QLineEdit&>(*edit.native().widget); }

// A program may title itself; the report is headed by that title, not by its file's name.
TEST(QtControls, ReportIsHeadedByTheTitleTheProgramGaveItself) {
    set_application_title("Tarvesco");
    QString caption;
    const ModalHandler handler([&](QWidget& modal) {
        caption = modal.windowTitle();
        modal.close();
    });
    TestForm form;
    form.on_button_click = [] { throw std::runtime_error("I/O error 32"); };
    QTest::mouseClick(form.button->native().widget, Qt::LeftButton);
    set_application_title("");
    EXPECT_EQ(caption, "Tarvesco");
    EXPECT_EQ(application_title(), application_title(program_file()));
}

TEST(QtControls, LabelsAreInTheAccessibilityTreeWithTheirText) {
    TestForm form;
    form.show();
    form.status->set_caption("Fichero no existente");
    QAccessibleInterface* status =
        QAccessible::queryAccessibleInterface(form.status->native().widget);
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->text(QAccessible::Name), "Fichero no existente");
    QAccessibleInterface* window =
        QAccessible::queryAccessibleInterface(form.native().window.get());
    EXPECT_GE(window->indexOfChild(status), 0);
}

// The window's news is said by a notification, its last accessible child, named by it.
TEST(QtControls, AnnouncerIsTheWindowsLastChildNamedByItsNews) {
    TestForm form;
    Driver driver(form);
    driver.show();
    form.status->set_caption("6 KBytes / 1.00 segundos=6 KB/s");
    driver.announced();
    QAccessibleInterface* window =
        QAccessible::queryAccessibleInterface(form.native().window.get());
    QAccessibleInterface* announcer = window->child(window->childCount() - 1);
    EXPECT_EQ(announcer->role(), QAccessible::Notification);
    EXPECT_EQ(announcer->text(QAccessible::Name), "6 KBytes / 1.00 segundos=6 KB/s");
}

// The repeat is the spin button's timer: armed for 400 ms at the press, then every 100 ms, and
// stopped at the release.
TEST(QtControls, SpinRepeatTimer) {
    TestForm form;
    form.show();
    QWidget& spin = *form.spin->native().widget;
    const auto* timer = spin.findChild<QTimer*>("repeat");
    ASSERT_NE(timer, nullptr);
    QTest::mousePress(&spin, Qt::LeftButton, {}, QPoint(kDownHalf.x, kDownHalf.y));
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 400);
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.downs > 0; }, 5000));
    EXPECT_EQ(timer->interval(), 100);
    QTest::mouseRelease(&spin, Qt::LeftButton, {}, QPoint(kDownHalf.x, kDownHalf.y));
    EXPECT_FALSE(timer->isActive());
}

// A handler that rewrites the text, as a field that only takes some texts does; the text typed
// on the keyboard, or committed by an input method, which tells of the caret's move before it
// tells of the change.
TEST(QtControls, RewriteFromTheHandlerSettlesAndPlacesTheCaret) {
    for (const bool input_method : {false, true}) {
        for (const RewriteCase& row : kRewrites) {
            SCOPED_TRACE(std::string(row.name) + (input_method ? ", input method" : ""));
            TestForm form;
            form.field->set_text(row.start);
            int calls = 0;
            // Takes numbers up to 999 in plain form; anything else gives way to the last taken.
            std::string last_taken = row.start;
            form.on_field_change = [&] {
                ++calls;
                bool ok = false;
                const int value = QString::fromStdString(form.field->text()).toInt(&ok);
                if (ok && value > 0 && value < 1000) last_taken = std::to_string(value);
                form.field->set_text(last_taken);
            };
            QLineEdit& widget = line_edit(*form.field);
            widget.setFocus();
            widget.setSelection(row.selected.anchor, row.selected.caret - row.selected.anchor);
            const QString typed(row.typed);
            for (const QChar key : typed) {
                if (input_method) {
                    QInputMethodEvent commit;
                    commit.setCommitString(key);
                    QApplication::sendEvent(&widget, &commit);
                } else {
                    QTest::keyClick(&widget, key.toLatin1());
                }
            }

            EXPECT_EQ(widget.text(), QString(row.shown));
            // Both ends, and the one the caret is at.
            const Selection after = row.selected_after;
            EXPECT_EQ(widget.cursorPosition(), after.caret);
            EXPECT_EQ(widget.selectionLength(), std::abs(after.caret - after.anchor));
            if (after.anchor != after.caret) {
                EXPECT_EQ(widget.selectionStart(), std::min(after.anchor, after.caret));
            }
            EXPECT_LE(calls, 2 * typed.size());  // each key: the change, and at most one rewrite
        }
    }
}

}  // namespace
}  // namespace toolkit::testing
