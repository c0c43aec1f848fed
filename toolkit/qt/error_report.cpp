// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#include "toolkit/error_report.h"

#include <QApplication>
#include <QMessageBox>

#include "toolkit/application.h"
#include "toolkit/qt/native.h"

namespace toolkit {

// Shows an error in an application-modal box over the active window and returns once the user has
// closed it; the message is plain text, so any markup in it appears literally.
void show_error_report(std::string_view message) {
    QMessageBox box(QMessageBox::Critical, qt::to_qstring(application_title()),
                    qt::to_qstring(error_report_text(message)), QMessageBox::Ok,
                    QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

}  // namespace toolkit
