#include "toolkit/controls.h"

#include "toolkit/events.h"

namespace toolkit {

bool TEdit::arrow_key(SpinHalf half) {
    if (spin_button == nullptr) return false;
    spin_button->step(half);
    return true;
}

void TSpinButton::step(SpinHalf half) {
    TSpinButton& sender = *this;
    call_handler(half == SpinHalf::Up ? on_up_click : on_down_click, sender);
}

}  // namespace toolkit
