// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#include "toolkit/controls.h"

#include <utility>

#include "toolkit/events.h"

namespace toolkit {

TOpenDialog::TOpenDialog(std::string name, std::string title, std::string initial_dir)
    : TComponent(std::move(name)), title_(std::move(title)), initial_dir_(std::move(initial_dir)) {}

bool TEdit::arrow_key(SpinHalf half) {
    if (spin_button == nullptr) return false;
    // The handler gets the spin button as sender, not this field, and the announcement goes to the
    // button's own associate, a separate link not checked here.
    spin_button->step(half);
    return true;
}

void TSpinButton::step(SpinHalf half) {
    TSpinButton& sender = *this;
    // Runs before the announcement, which would otherwise speak the value from before the step.
    call_handler(half == SpinHalf::Up ? on_up_click : on_down_click, sender);
    if (associate != nullptr) associate->announce_value();
}

}  // namespace toolkit
