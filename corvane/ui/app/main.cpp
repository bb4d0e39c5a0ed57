// The corvane program: the Qt application, the C locale for every number format, the application
// object's start-up, the event loop and the shutdown.

#include "corvane/ui/app/CCorvaneApp.h"

#include <QApplication>
#include <clocale>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    QApplication qt(argc, argv);
    // Qt sets the locale from the environment; file and read-out formats need C's decimal point.
    std::setlocale(LC_NUMERIC, "C");

    std::vector<std::string> args;
    const QStringList arguments = QCoreApplication::arguments();
    for (qsizetype i = 1; i < arguments.size(); ++i)
        args.push_back(arguments[i].toStdString());

    corvane::CCorvaneApp app;
    if (!app.InitInstance(args, QCoreApplication::applicationFilePath().toStdString()))
        return app.ExitInstance();
    const int code = QApplication::exec();
    app.ExitInstance();
    return code;
}
