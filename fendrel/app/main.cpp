// Fendrel: checks, loads and programs the FX2 interface boards.
#include "fendrel/app/FendrelSheet.h"

#include <QApplication>

#include <clocale>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    corvane::Profile profile(corvane::Profile::DefaultPath("fendrel"));
    profile.Load();
    corvane::fendrel::FendrelState state;
    corvane::fendrel::FendrelSheet sheet(state, profile);
    sheet.show();
    return app.exec();
}
