// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#include "toolkit/form.h"

#include <QApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <QScreen>
#include <QStringList>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "toolkit/qt/accessible.h"
#include "toolkit/qt/centring.h"
#include "toolkit/qt/edit_field.h"
#include "toolkit/qt/native.h"
#include "toolkit/qt/push_button.h"
#include "toolkit/qt/spin_button.h"
#include "toolkit/scaling.h"
#include "toolkit/tab_chain.h"

namespace toolkit {

namespace {

// The frame margins are known once the native window exists, and on some platforms only once
// a window manager has framed it.
QMargins frame_margins(QWidget& window) {
    // A widget has no window handle until its native window exists. Asking for winId() creates it,
    // and without that the next line would go through a null pointer.
    if (window.windowHandle() == nullptr) window.winId();
    return window.windowHandle()->frameMargins();
}

}  // namespace

TForm::TForm() : TComponent("") {}

// Resetting native_ deletes the window and, with it, its child widgets. The signal connections
// made while building hold plain pointers to the components, so the components must outlive the
// widgets.
TForm::~TForm() {
    // The widgets go first: their signals reach into the components.
    native_.reset();
    // Each control's Native still holds a plain pointer to its widget, which is gone by now, so
    // nothing may reach a widget through a component from here on.
    components_.clear();
}

std::string TForm::caption() const { return qt::to_std_string(native_->window->windowTitle()); }

int TForm::left() const { return native_->window->pos().x(); }
int TForm::top() const { return native_->window->pos().y(); }

int TForm::width() const {
    // Qt's width() leaves out the frame, so the margins are added for the outer width: a 400 px
    // client area with 1 px borders gives 402. client_width() returns the bare 400.
    const QMargins frame = frame_margins(*native_->window);
    return native_->window->width() + frame.left() + frame.right();
}

int TForm::height() const {
    const QMargins frame = frame_margins(*native_->window);
    return native_->window->height() + frame.top() + frame.bottom();
}

// For a window, Qt places the frame's top-left corner. The program's own placing ends any
// centring.
void TForm::set_left(int left) {
    if (native_->centring) native_->centring->stop();
    native_->window->move(left, native_->window->pos().y());
}
void TForm::set_top(int top) {
    if (native_->centring) native_->centring->stop();
    native_->window->move(native_->window->pos().x(), top);
}

int TForm::client_width() const { return native_->window->width(); }
int TForm::client_height() const { return native_->window->height(); }
int TForm::pixels_per_inch() const { return native_->pixels_per_inch; }

void TForm::show() {
    // A centred window is shown by its Centring. set_left() and set_top() stop the centring but
    // leave the pointer set, so show() still goes this way after them.
    if (native_->centring)
        native_->centring->show();
    else
        native_->window->show();
}
void TForm::close() { native_->window->close(); }

// Must run before the other methods that use native_, since they don't check it for null.
// build_control() needs the window and the scale made here, and finish_building() needs the built
// controls.
void TForm::build_window(const WindowDesign& design) {
    native_ = std::make_unique<Native>();
    // CustomizeWindowHint turns off the default decorations, so only the hints listed are asked
    // for: a title, a system menu and a close button, with no minimise or maximise button.
    auto window = std::make_unique<QWidget>(
        nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                     Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    window->setObjectName(qt::to_qstring(design.name));
    qt::install_accessibility();
    qt::mark_form_window(*window);
    window->setWindowTitle(qt::to_qstring(design.caption));

    // The form scales itself, by how much taller a line of its text is on this screen.
    native_->pixels_per_inch =
        static_cast<int>(std::lround(QGuiApplication::primaryScreen()->logicalDotsPerInchY()));
    // With a font 16 high and a line of 18 designed at 96, a screen at 144 gets a font of 24. If a
    // line of that measures 27, the layout scales by 27/18, and a length of 100 becomes 150. At
    // the designed density the scale is 1/1.
    native_->scale = form_scale(
        design.pixels_per_inch, design.font.height, design.text_height, native_->pixels_per_inch,
        [&](int font_height) { return qt::text_height(qt::make_font(design.font, font_height)); });
    window->setFont(qt::make_font(design.font, native_->scale.font_height));
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, qt::resolve(design.colour));
    palette.setColor(QPalette::WindowText, qt::resolve(design.font.colour));
    window->setPalette(palette);
    window->setAutoFillBackground(true);

    // This is the client area, without the frame, and the user can't resize it. Halves round up:
    // 401 at 27/18 is 601.5, so 602.
    window->setFixedSize(native_->scale(design.client_width), native_->scale(design.client_height));
    // The designed position is used as it stands, unscaled; only sizes and the controls' bounds go
    // through the scale.
    if (design.position == WindowPosition::Designed) window->move(design.left, design.top);
    // This sets the icon for the whole application, so windows without an icon of their own show
    // it too.
    if (!design.icon.empty())
        QApplication::setWindowIcon(QIcon(qt::pixmap_from(design.icon, "ICO")));
    window->winId();  // so that the frame is known where the platform knows it before showing
    // Ownership passes to native_ here, so the local pointer is empty afterwards and the centring
    // below has to take the window from native_.
    native_->window = std::move(window);
    if (design.position == WindowPosition::ScreenCentre)
        native_->centring = new qt::Centring(*native_->window);  // a child of the window
}

namespace {

// What every control of one form is built with.
struct Builder {
    // Each widget made below is a child of this window, which deletes it. That is why they are
    // created with plain new and the components only point at them.
    QWidget& window;
    Scale scaled;  // the form's

    // The control's own font, scaled with the layout; none: the window's.
    void set_font(QWidget& widget, const ControlDesign& design) const {
        // This height follows the layout's scale, while the form font's follows the density. The
        // two can differ when text height doesn't grow in step with density.
        if (design.font) widget.setFont(qt::make_font(*design.font, scaled(design.font->height)));
    }

    void set_text_colour(QWidget& widget, const ControlDesign& design,
                         QPalette::ColorRole role) const {
        // Without a font of its own the control keeps the colours it has already. The role depends
        // on the widget: labels draw with WindowText, edit fields with Text.
        if (!design.font) return;
        QPalette palette = widget.palette();
        palette.setColor(role, qt::resolve(design.font->colour));
        widget.setPalette(palette);
    }

    std::unique_ptr<TControl> label(const ControlDesign& design) const {
        const QString caption = qt::to_qstring(design.text);
        auto* label =
            design.live ? new qt::LiveLabel(caption, &window) : new QLabel(caption, &window);
        // By default QLabel guesses the format, and a caption that looks like markup would be
        // shown as rich text.
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // A label doesn't paint its own background unless told to, so the designed background
        // colour would not show without this.
        label->setAutoFillBackground(true);
        set_font(*label, design);
        // The offset is worked out from the label's font, so this must come after set_font().
        label->setContentsMargins(0, qt::designed_line_offset(label->font(), false), 0, 0);
        QPalette palette = label->palette();
        if (design.background) palette.setColor(QPalette::Window, qt::resolve(*design.background));
        // The background has to be set before set_text_colour(), which starts from the label's
        // current palette and changes one role of it.
        label->setPalette(palette);
        set_text_colour(*label, design, QPalette::WindowText);
        auto native = std::make_unique<TControl::Native>();
        native->widget = label;
        native->auto_size = design.auto_size;
        return std::make_unique<TLabel>(std::string(design.name), std::move(native));
    }

    std::unique_ptr<TControl> edit(const ControlDesign& design) const {
        auto native = std::make_unique<TControl::Native>();
        // The component comes first here, with its widget still null, because the field's
        // constructor needs a callback that points to it. The widget is filled in right after.
        auto edit = std::make_unique<TEdit>(std::string(design.name), std::move(native));
        auto* field =
            new qt::EditField(qt::to_qstring(design.text), &window,
                              [raw = edit.get()](SpinHalf half) { return raw->arrow_key(half); });
        edit->native().widget = field;
        set_font(*field, design);
        set_text_colour(*field, design, QPalette::Text);
        field->setAccessibleName(qt::to_qstring(design.accessible_name));
        // The initial text went in through the constructor, so it doesn't call on_change. The raw
        // pointer stays good when the unique_ptr is moved into components_, as the TEdit itself
        // doesn't move.
        QObject::connect(field, &qt::EditField::changed, field,
                         [raw = edit.get()] { call_handler(raw->on_change, *raw); });
        return edit;
    }

    // A push button shows its caption in the platform's button colours, whatever the font's.
    std::unique_ptr<TControl> button(const ControlDesign& design) const {
        auto* push_button = new qt::PushButton(qt::to_qstring(design.text), &window);
        set_font(*push_button, design);
        auto native = std::make_unique<TControl::Native>();
        native->widget = push_button;
        auto button = std::make_unique<TButton>(std::string(design.name), std::move(native));
        // Enter arrives here as well, because PushButton's key handler calls click().
        QObject::connect(push_button, &QPushButton::clicked, push_button,
                         [raw = button.get()] { call_handler(raw->on_click, *raw); });
        return button;
    }

    std::unique_ptr<TControl> image(const ControlDesign& design) const {
        auto* picture_box = new QLabel(&window);
        picture_box->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // The label isn't told to scale its contents, so the picture keeps its own size at the top
        // left even when build_control() scales the box.
        picture_box->setPixmap(qt::pixmap_from(design.picture, "BMP"));
        if (design.accessible_name.empty())
            qt::mark_decoration(*picture_box);
        else
            picture_box->setAccessibleName(qt::to_qstring(design.accessible_name));
        auto native = std::make_unique<TControl::Native>();
        native->widget = picture_box;
        return std::make_unique<TImage>(std::string(design.name), std::move(native));
    }

    std::unique_ptr<TControl> spin_button(const ControlDesign& design) const {
        auto* widget = new qt::SpinButton(&window, qt::to_qstring(design.step_up_name),
                                          qt::to_qstring(design.step_down_name));
        auto native = std::make_unique<TControl::Native>();
        native->widget = widget;
        auto spin_button =
            std::make_unique<TSpinButton>(std::string(design.name), std::move(native));
        TSpinButton* raw = spin_button.get();
        // Mouse presses, their repeats and steps by assistive technologies all end in these two
        // signals, so they all reach the component by the same call.
        QObject::connect(widget, &qt::SpinButton::up_clicked, widget,
                         [raw] { raw->step(SpinHalf::Up); });
        QObject::connect(widget, &qt::SpinButton::down_clicked, widget,
                         [raw] { raw->step(SpinHalf::Down); });
        return spin_button;
    }

    std::unique_ptr<TControl> control(const ControlDesign& design) const {
        switch (design.kind) {
            case ControlKind::Label:
                return label(design);
            case ControlKind::Edit:
                return edit(design);
            case ControlKind::Button:
                return button(design);
            case ControlKind::Image:
                return image(design);
            case ControlKind::SpinButton:
                return spin_button(design);
            case ControlKind::OpenDialog:
                break;
        }
        // build_control() dereferences the result unchecked, so a dialog's design must not be
        // passed to it.
        return nullptr;
    }
};

}  // namespace

// Every kind but the dialog, which the form adds itself.
TComponent& TForm::build_control(const ControlDesign& design) {
    const Builder builder{*native_->window, native_->scale};
    std::unique_ptr<TControl> control = builder.control(design);
    QWidget& widget = *control->native().widget;
    widget.setObjectName(qt::to_qstring(design.name));
    // Edges are scaled, not sizes. At 27/18, left 3 and width 5 become left 5 and right edge 12,
    // so width 7, and a neighbour at 8 starts at 12. Scaling the width alone would give 8 and an
    // overlap.
    const Bounds bounds = native_->scale(design.bounds);
    widget.setGeometry(bounds.left, bounds.top, bounds.width, bounds.height);
    if (design.kind == ControlKind::Label && !design.auto_size)
        qt::show_clipped_text_as_tooltip(widget);
    components_.push_back(std::move(control));
    return *components_.back();
}

namespace {

// Templates, since what was built is the form's own type.
template <typename Built>
QWidget* widget_of(const Built& control) {
    // The kind is tested before the cast, since static_cast checks nothing. Callers must expect
    // null for a dialog.
    if (control.design.kind == ControlKind::OpenDialog) return nullptr;
    return static_cast<const TControl&>(control.component).native().widget;
}

// A control's captions, read in order, are one caption: Orca reads a field's first labelled-by
// relation only. The first in reading order takes the joined text as its accessible name and
// is the field's one label; the others are passed over, their words said already.
template <typename Built>
void join_captions(std::span<const Built> built) {
    for (const Built& control : built) {
        QWidget* captioned = widget_of(control);
        // A label that captions nothing has an empty caption_of, which would equal the name of an
        // unnamed control, so unnamed controls are left out.
        if (captioned == nullptr || control.design.name.empty()) continue;
        std::vector<QLabel*> captions;
        for (const Built& label : built)
            if (label.design.caption_of == control.design.name)
                captions.push_back(static_cast<QLabel*>(widget_of(label)));
        if (captions.empty()) continue;
        // Rows go by exact y, then x: labels at (10,40), (60,20) and (10,20) are read as (10,20),
        // (60,20), (10,40). Labels at the same point keep their design order. The geometry must be
        // set already.
        std::stable_sort(captions.begin(), captions.end(), [](QLabel* a, QLabel* b) {
            return a->y() != b->y() ? a->y() < b->y() : a->x() < b->x();
        });
        QStringList words;
        for (QLabel* caption : captions) words << caption->text();
        captions.front()->setBuddy(captioned);
        // "Width" and "(mm)" become "Width (mm)". A single caption needs no name, as its own text
        // serves.
        if (captions.size() > 1) captions.front()->setAccessibleName(words.join(' '));
        for (std::size_t i = 1; i < captions.size(); ++i) qt::mark_decoration(*captions[i]);
    }
}

}  // namespace

void TForm::finish_building(std::span<const Built> built) {
    join_captions(built);
    std::vector<QWidget*> widgets;
    std::vector<int> tab_orders;
    for (const Built& control : built) {
        QWidget* widget = widget_of(control);
        if (widget == nullptr) continue;
        // A spin button is named after the field whose value it steps.
        if (!control.design.associate.empty()) {
            // The name comes from the field's design, not from the captions joined above.
            for (const Built& field : built)
                if (field.design.name == control.design.associate)
                    widget->setAccessibleName(qt::to_qstring(field.design.accessible_name));
        }
        // The two lists grow together, so an index from the tab chain picks the right widget.
        // Skipping the dialog for both keeps them in step.
        widgets.push_back(widget);
        // Widgets that can't take the focus, such as labels and spin buttons, get -1 whatever the
        // design says.
        tab_orders.push_back(widget->focusPolicy() != Qt::NoFocus ? control.design.tab_order : -1);
    }
    const std::vector<std::size_t> chain = tab_chain(tab_orders);
    // Each call puts the second widget after the first, so the pairs must go in chain order: 2, 0,
    // 3 links 2 to 0, then 0 to 3. Starting at 1 makes no call for an empty or one-entry chain.
    for (std::size_t i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(widgets[chain[i - 1]], widgets[chain[i]]);
    if (!chain.empty()) widgets[chain.front()]->setFocus();
}

}  // namespace toolkit
