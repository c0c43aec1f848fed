#include "toolkit/form.h"

#include <QApplication>
#include <QBuffer>
#include <QByteArray>
#include <QGuiApplication>
#include <QIcon>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <cmath>

#include "toolkit/qt/native.h"
#include "toolkit/qt/spin_button.h"
#include "toolkit/scaling.h"

namespace toolkit {

namespace {

QColor resolve(Colour colour) {
    switch (colour.source) {
        case Colour::Source::Rgb:
            return QColor(colour.red, colour.green, colour.blue);
        // The text colour of fields with the window background, such as edits.
        case Colour::Source::WindowText:
            return QApplication::palette().color(QPalette::Text);
        case Colour::Source::InfoText:
            return QApplication::palette().color(QPalette::ToolTipText);
    }
    return {};
}

QFont make_font(const Font& font, int pixel_height) {
    QFont made(qt::to_qstring(font.family));
    made.setPixelSize(pixel_height);
    made.setUnderline(font.underline);
    return made;
}

QPixmap pixmap_from(std::span<const std::uint8_t> file, const char* format) {
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(file.data()),
                                               static_cast<qsizetype>(file.size()));
    QBuffer buffer(&bytes);
    // The format is known: guessing it would load every image plugin at start-up.
    QImageReader reader(&buffer, format);
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

// The frame margins are known once the native window exists, and on some platforms only once
// a window manager has framed it.
QMargins frame_margins(QWidget& window) {
    if (window.windowHandle() == nullptr) window.winId();
    return window.windowHandle()->frameMargins();
}

}  // namespace

TForm::TForm() : TComponent("") {}

TForm::~TForm() {
    // The widgets go first: their signals reach into the components.
    native_.reset();
    components_.clear();
}

std::string TForm::caption() const { return qt::to_std_string(native_->window->windowTitle()); }

int TForm::left() const { return native_->window->pos().x(); }
int TForm::top() const { return native_->window->pos().y(); }

int TForm::width() const {
    const QMargins frame = frame_margins(*native_->window);
    return native_->window->width() + frame.left() + frame.right();
}

int TForm::height() const {
    const QMargins frame = frame_margins(*native_->window);
    return native_->window->height() + frame.top() + frame.bottom();
}

// For a window, Qt places the frame's top-left corner.
void TForm::set_left(int left) { native_->window->move(left, native_->window->pos().y()); }
void TForm::set_top(int top) { native_->window->move(native_->window->pos().x(), top); }

int TForm::client_width() const { return native_->window->width(); }
int TForm::client_height() const { return native_->window->height(); }
int TForm::pixels_per_inch() const { return native_->pixels_per_inch; }

void TForm::show() { native_->window->show(); }
void TForm::close() { native_->window->close(); }

void TForm::build_window(const WindowDesign& design) {
    native_ = std::make_unique<Native>();
    auto window = std::make_unique<QWidget>(
        nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                     Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    window->setObjectName(qt::to_qstring(design.name));
    window->setWindowTitle(qt::to_qstring(design.caption));

    // The form scales itself, by how much taller a line of its text is on this screen.
    native_->pixels_per_inch =
        static_cast<int>(std::lround(QGuiApplication::primaryScreen()->logicalDotsPerInchY()));
    int font_height = design.font.height;
    if (native_->pixels_per_inch != design.pixels_per_inch) {
        font_height = mul_div(font_height, native_->pixels_per_inch, design.pixels_per_inch);
        native_->scale_numerator = qt::text_height(make_font(design.font, font_height));
        native_->scale_denominator = design.text_height;
    }
    window->setFont(make_font(design.font, font_height));
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, resolve(design.colour));
    palette.setColor(QPalette::WindowText, resolve(design.font.colour));
    window->setPalette(palette);
    window->setAutoFillBackground(true);

    window->setFixedSize(
        mul_div(design.client_width, native_->scale_numerator, native_->scale_denominator),
        mul_div(design.client_height, native_->scale_numerator, native_->scale_denominator));
    window->move(design.left, design.top);
    if (!design.icon.empty()) QApplication::setWindowIcon(QIcon(pixmap_from(design.icon, "ICO")));
    window->winId();  // so that the frame is known where the platform knows it before showing
    native_->window = std::move(window);
}

TComponent& TForm::build_control(const ControlDesign& design) {
    QWidget& window = *native_->window;
    const int numerator = native_->scale_numerator;
    const int denominator = native_->scale_denominator;
    const auto own_font = [&] {
        return make_font(*design.font, mul_div(design.font->height, numerator, denominator));
    };
    const auto text_colour_role = [&](QWidget& widget, QPalette::ColorRole role) {
        if (!design.font) return;
        QPalette palette = widget.palette();
        palette.setColor(role, resolve(design.font->colour));
        widget.setPalette(palette);
    };

    if (design.kind == ControlKind::OpenDialog) {
        components_.push_back(std::make_unique<TOpenDialog>(
            std::string(design.name), std::string(design.text), std::string(design.initial_dir)));
        return *components_.back();
    }

    auto native = std::make_unique<TControl::Native>();
    std::unique_ptr<TControl> control;
    switch (design.kind) {
        case ControlKind::Label: {
            auto* label = new QLabel(qt::to_qstring(design.text), &window);
            label->setTextFormat(Qt::PlainText);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            label->setAutoFillBackground(true);
            if (design.font) label->setFont(own_font());
            QPalette palette = label->palette();
            if (design.background) palette.setColor(QPalette::Window, resolve(*design.background));
            if (design.font) palette.setColor(QPalette::WindowText, resolve(design.font->colour));
            label->setPalette(palette);
            native->widget = label;
            native->auto_size = design.auto_size;
            control = std::make_unique<TLabel>(std::string(design.name), std::move(native));
            break;
        }
        case ControlKind::Edit: {
            auto* line_edit = new QLineEdit(qt::to_qstring(design.text), &window);
            if (design.font) line_edit->setFont(own_font());
            text_colour_role(*line_edit, QPalette::Text);
            native->widget = line_edit;
            native->settled_text = line_edit->text();
            native->settled_caret = line_edit->cursorPosition();
            auto edit = std::make_unique<TEdit>(std::string(design.name), std::move(native));
            TEdit* raw = edit.get();
            QObject::connect(line_edit, &QLineEdit::textChanged, line_edit, [raw, line_edit] {
                call_handler(raw->on_change, *raw);
                raw->native().settled_text = line_edit->text();
                raw->native().settled_caret = line_edit->cursorPosition();
            });
            QObject::connect(line_edit, &QLineEdit::cursorPositionChanged, line_edit,
                             [raw](int, int caret) { raw->native().settled_caret = caret; });
            control = std::move(edit);
            break;
        }
        case ControlKind::Button: {
            // A push button shows its caption in the platform's button colours, whatever the
            // font's colour.
            auto* push_button = new QPushButton(qt::to_qstring(design.text), &window);
            push_button->setAutoDefault(false);
            if (design.font) push_button->setFont(own_font());
            native->widget = push_button;
            auto button = std::make_unique<TButton>(std::string(design.name), std::move(native));
            TButton* raw = button.get();
            QObject::connect(push_button, &QPushButton::clicked, push_button,
                             [raw] { call_handler(raw->on_click, *raw); });
            control = std::move(button);
            break;
        }
        case ControlKind::Image: {
            auto* picture_box = new QLabel(&window);
            picture_box->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            picture_box->setPixmap(pixmap_from(design.picture, "BMP"));
            native->widget = picture_box;
            control = std::make_unique<TImage>(std::string(design.name), std::move(native));
            break;
        }
        case ControlKind::SpinButton: {
            auto* spin_button_widget = new qt::SpinButtonWidget(&window);
            native->widget = spin_button_widget;
            auto spin_button =
                std::make_unique<TSpinButton>(std::string(design.name), std::move(native));
            TSpinButton* raw = spin_button.get();
            QObject::connect(spin_button_widget, &qt::SpinButtonWidget::up_clicked,
                             spin_button_widget, [raw] { call_handler(raw->on_up_click, *raw); });
            QObject::connect(spin_button_widget, &qt::SpinButtonWidget::down_clicked,
                             spin_button_widget, [raw] { call_handler(raw->on_down_click, *raw); });
            control = std::move(spin_button);
            break;
        }
        case ControlKind::OpenDialog:
            break;
    }

    QWidget& widget = *control->native().widget;
    widget.setObjectName(qt::to_qstring(design.name));
    const Bounds bounds = scale_bounds(
        {.left = design.left, .top = design.top, .width = design.width, .height = design.height},
        numerator, denominator);
    widget.setGeometry(bounds.left, bounds.top, bounds.width, bounds.height);
    if (design.tab_order >= 0 && widget.focusPolicy() != Qt::NoFocus)
        native_->tab_chain.emplace_back(design.tab_order, &widget);
    components_.push_back(std::move(control));
    return *components_.back();
}

void TForm::finish_building() {
    auto& chain = native_->tab_chain;
    std::stable_sort(chain.begin(), chain.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1].second, chain[i].second);
    if (!chain.empty()) chain.front().second->setFocus();
}

}  // namespace toolkit
