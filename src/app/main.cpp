#include "app/KalmioApp.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kalmio"));
    QApplication::setOrganizationName(QStringLiteral("Veloran"));
    QApplication::setQuitOnLastWindowClosed(false); // the main frame's close logic ends the program
    int result = 1;
    {
        CKalmioApp app;
        if (app.InitInstance(QApplication::arguments().mid(1)))
            result = QApplication::exec();
        else if (app.HandedOver())
            result = 0;
        const int exitCode = app.ExitInstance();
        if (result == 0)
            result = exitCode;
    }
    return result;
}
