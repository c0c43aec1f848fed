// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QLineEdit>
#include <QString>
#include <functional>

#include "toolkit/caret.h"
#include "toolkit/controls.h"

namespace toolkit::qt {

// The widget behind TEdit: a single-line field that raises changed() on every change of its
// text, typed, pasted or set by the program, before the change returns, and places the caret
// and the selection by the neutral rule (toolkit/caret.h) when the program sets the text.
class EditField : public QLineEdit {
    Q_OBJECT

public:
    // `arrow_key` is offered the Up and Down keys first, and says whether it took them.
    EditField(const QString& text, QWidget* parent, std::function<bool(SpinHalf)> arrow_key);

    // Sets the text by the caret rule; nothing happens when it is the text already.
    void set_text(const QString& text);

signals:
    void changed();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    Selection selection() const;
    void select(Selection selection);

    std::function<bool(SpinHalf)> arrow_key_;
    // The text as the last change left it, and the selection as that change, or the user
    // before the event being handled, left it.
    QString settled_text_;
    Selection settled_;
    int depth_ = 0;  // events of this field being handled, one inside another
    int changes_in_progress_ = 0;
};

}  // namespace toolkit::qt
