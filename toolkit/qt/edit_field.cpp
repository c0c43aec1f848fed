// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#include "toolkit/qt/edit_field.h"

#include <QKeyEvent>
#include <utility>

#include "toolkit/caret.h"

namespace toolkit::qt {

EditField::EditField(const QString& text, QWidget* parent, std::function<bool(SpinHalf)> arrow_key)
    : QLineEdit(text, parent),
      arrow_key_(std::move(arrow_key)),
      settled_text_(text),
      settled_(selection()) {
    connect(this, &QLineEdit::textChanged, this, [this] {
        ++changes_in_progress_;
        emit changed();
        --changes_in_progress_;
        settled_text_ = this->text();
        settled_ = selection();
    });
    // Moves that the program makes between events, as an assistive technology's; those made
    // while the field handles an event are the event's own.
    const auto moved = [this] {
        if (depth_ == 0 && changes_in_progress_ == 0) settled_ = selection();
    };
    connect(this, &QLineEdit::cursorPositionChanged, this, moved);
    connect(this, &QLineEdit::selectionChanged, this, moved);
}

bool EditField::event(QEvent* event) {
    // What the user left between edits, taken as each event comes and before the field acts on
    // it. Never from what the field tells while it acts (with an input method's text, it tells
    // of the caret's move before it tells of the change), nor during a change being handled.
    if (depth_ == 0 && changes_in_progress_ == 0) settled_ = selection();
    ++depth_;
    const bool handled = QLineEdit::event(event);
    --depth_;
    return handled;
}

void EditField::keyPressEvent(QKeyEvent* event) {
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) && arrow_key_ &&
        arrow_key_(event->key() == Qt::Key_Up ? SpinHalf::Up : SpinHalf::Down))
        return event->accept();
    QLineEdit::keyPressEvent(event);
}

Selection EditField::selection() const {
    const int caret = cursorPosition();
    if (!hasSelectedText()) return {caret, caret};
    return {caret == selectionStart() ? selectionEnd() : selectionStart(), caret};
}

void EditField::select(Selection selection) {
    if (selection.anchor == selection.caret)
        setCursorPosition(selection.caret);
    else
        setSelection(selection.anchor, selection.caret - selection.anchor);
}

void EditField::set_text(const QString& new_text) {
    const QString old_text = text();
    if (new_text == old_text) return;
    const Selection placed = selection_after_replacing(
        static_cast<int>(old_text.size()), cursorPosition(), static_cast<int>(new_text.size()),
        new_text == settled_text_, settled_);
    setText(new_text);  // raises changed() before it returns
    select(placed);
}

}  // namespace toolkit::qt
