// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QStringList>
#include <QWindow>

#include "toolkit/controls.h"
#include "toolkit/qt/native.h"
#include "toolkit/scaling.h"

namespace toolkit {

bool TOpenDialog::execute() {
    QFileDialog dialog(QApplication::activeWindow(), qt::to_qstring(title_),
                       QFile::decodeName(QByteArray::fromStdString(initial_dir_)));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setWindowModality(Qt::ApplicationModal);
    if (!file_name_.empty())
        dialog.selectFile(QFile::decodeName(QByteArray::fromStdString(file_name_)));
    // Centred across the screen, a third of the way down; a dialog of the platform's own may
    // place itself.
    dialog.resize(dialog.sizeHint());
    dialog.winId();  // so that its frame is known where the platform knows it before showing
    const QSize outer = dialog.size().grownBy(dialog.windowHandle()->frameMargins());
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const Bounds place =
        dialog_place(screen.width(), screen.height(), outer.width(), outer.height());
    dialog.move(place.left, place.top);
    if (dialog.exec() != QDialog::Accepted) return false;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) return false;
    file_name_ = QFile::encodeName(chosen.front()).toStdString();
    return true;
}

}  // namespace toolkit
