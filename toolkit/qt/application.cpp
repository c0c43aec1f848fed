// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#include "toolkit/application.h"

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QGuiApplication>
#include <cstdlib>

#include "toolkit/form.h"
#include "toolkit/qt/native.h"
#include "toolkit/text.h"

namespace toolkit {

struct Application::Native {
    std::unique_ptr<QApplication> application;
};

Application::Application(int& argc, char** argv) : native_(std::make_unique<Native>()) {
    // Forms scale themselves by their text height; Qt must not scale them a second time.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    native_->application = std::make_unique<QApplication>(argc, argv);
    // Named after its file, as its desktop entry and window class are; a title the program
    // gave itself is for people (the error report), and would also name Qt's hidden windows.
    QApplication::setApplicationName(qt::to_qstring(application_title(program_file())));
    QGuiApplication::setDesktopFileName(TARVESCO_DESKTOP_FILE_NAME);
}

Application::~Application() = default;

void Application::run(TForm& main_form) {
    main_form.show();
    QApplication::exec();
}

std::string lower_case(std::string_view text) {
    return qt::to_qstring(text).toLower().toStdString();
}

std::string program_file() {
    return QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString();
}

}  // namespace toolkit
