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
      settled_caret_(cursorPosition()) {
    connect(this, &QLineEdit::textChanged, this, [this] {
        emit changed();
        settled_text_ = this->text();
        settled_caret_ = cursorPosition();
    });
    connect(this, &QLineEdit::cursorPositionChanged, this,
            [this](int, int caret) { settled_caret_ = caret; });
}

void EditField::keyPressEvent(QKeyEvent* event) {
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) && arrow_key_ &&
        arrow_key_(event->key() == Qt::Key_Up ? SpinHalf::Up : SpinHalf::Down))
        return event->accept();
    QLineEdit::keyPressEvent(event);
}

void EditField::set_text(const QString& new_text) {
    const QString old_text = text();
    if (new_text == old_text) return;
    const int caret = caret_after_replacing(static_cast<int>(old_text.size()), cursorPosition(),
                                            static_cast<int>(new_text.size()),
                                            new_text == settled_text_, settled_caret_);
    setText(new_text);  // raises changed() before it returns
    setCursorPosition(caret);
}

}  // namespace toolkit::qt
