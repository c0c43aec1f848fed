#include "toolkit/application.h"

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <cstdlib>

#include "toolkit/form.h"
#include "toolkit/qt/native.h"

namespace toolkit {

struct Application::Native {
    std::unique_ptr<QApplication> application;
};

Application::Application(int& argc, char** argv) : native_(std::make_unique<Native>()) {
    // Forms scale themselves by their text height; Qt must not scale them a second time.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    native_->application = std::make_unique<QApplication>(argc, argv);
    QApplication::setApplicationName(qt::to_qstring(application_title()));
}

Application::~Application() = default;

void Application::run(TForm& main_form) {
    main_form.show();
    QApplication::exec();
}

std::string application_title(std::string_view program_file) {
    QString name = QFileInfo(QFile::decodeName(QByteArray(
                                 program_file.data(), static_cast<qsizetype>(program_file.size()))))
                       .fileName();
    if (const qsizetype dot = name.indexOf(u'.'); dot >= 0) name.truncate(dot);
    if (!name.isEmpty()) name = name.left(1) + name.mid(1).toLower();
    return QFile::encodeName(name).toStdString();
}

std::string application_title() {
    return application_title(
        QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString());
}

ScreenSize screen_size() {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    return {.width = screen.width(), .height = screen.height()};
}

}  // namespace toolkit
