// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#include "toolkit/qt/accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>
#include <QStringList>

#include "toolkit/controls.h"
#include "toolkit/qt/native.h"
#include "toolkit/qt/spin_button.h"

namespace toolkit::qt {

namespace {

constexpr char kFormWindow[] = "toolkit_form_window";
constexpr char kDecoration[] = "toolkit_decoration";

class FormWindowInterface : public QAccessibleWidget {
public:
    explicit FormWindowInterface(QWidget* window)
        : QAccessibleWidget(window, QAccessible::Window) {}

    int childCount() const override { return static_cast<int>(children().size()); }
    QAccessibleInterface* child(int index) const override {
        const QList<QWidget*> shown = children();
        if (index < 0 || index >= shown.size()) return nullptr;
        return QAccessible::queryAccessibleInterface(shown[index]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (child == nullptr) return -1;
        return static_cast<int>(children().indexOf(qobject_cast<QWidget*>(child->object())));
    }

private:
    // The controls, in the order they were placed, less the decorations.
    QList<QWidget*> children() const {
        QList<QWidget*> shown;
        for (QObject* child : widget()->children()) {
            auto* control = qobject_cast<QWidget*>(child);
            if (control != nullptr && !control->isWindow() && !control->isHidden() &&
                !control->property(kDecoration).toBool())
                shown.push_back(control);
        }
        return shown;
    }
};

class LiveLabelInterface : public QAccessibleWidget {
public:
    explicit LiveLabelInterface(QWidget* label)
        : QAccessibleWidget(label, QAccessible::StatusBar) {}

    // The whole text, however much of it the label's rectangle shows.
    QString text(QAccessible::Text part) const override {
        if (part == QAccessible::Name) return static_cast<QLabel*>(widget())->text();
        return QAccessibleWidget::text(part);
    }
};

// Up and down as actions, which step the limit as a click on either half does.
class SpinButtonInterface : public QAccessibleWidget {
public:
    explicit SpinButtonInterface(SpinButton* spin_button)
        : QAccessibleWidget(spin_button, QAccessible::SpinBox) {}

    QStringList actionNames() const override { return {increaseAction(), decreaseAction()}; }
    QString localizedActionName(const QString& action) const override {
        if (action == increaseAction()) return to_qstring(kStepUpActionName);
        if (action == decreaseAction()) return to_qstring(kStepDownActionName);
        return QAccessibleWidget::localizedActionName(action);
    }
    QString localizedActionDescription(const QString& action) const override {
        return localizedActionName(action);
    }
    void doAction(const QString& action) override {
        auto* spin_button = static_cast<SpinButton*>(widget());
        if (action == increaseAction()) spin_button->step_up();
        if (action == decreaseAction()) spin_button->step_down();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
};

QAccessibleInterface* interface_for(const QString&, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget == nullptr) return nullptr;
    if (auto* spin_button = qobject_cast<SpinButton*>(widget))
        return new SpinButtonInterface(spin_button);
    if (widget->property(kFormWindow).toBool()) return new FormWindowInterface(widget);
    if (auto* label = qobject_cast<LiveLabel*>(widget)) return new LiveLabelInterface(label);
    return nullptr;
}

}  // namespace

void mark_form_window(QWidget& window) { window.setProperty(kFormWindow, true); }
void mark_decoration(QWidget& widget) { widget.setProperty(kDecoration, true); }

void install_accessibility() {
    static const bool installed = (QAccessible::installFactory(interface_for), true);
    (void)installed;
}

}  // namespace toolkit::qt
