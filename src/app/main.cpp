#include "app/KalmioApp.h"
#include "platform/PathText.h"

#include <QApplication>
#include <QStringList>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kalmio"));
    QApplication::setOrganizationName(QStringLiteral("Veloran"));
    QApplication::setQuitOnLastWindowClosed(false); // the main frame's close logic ends the program
    int result = 1;
    {
        CKalmioApp app;
        // The arguments from argv itself: Qt would turn a file name that is not UTF-8 into
        // one that names no file.
        QStringList arguments;
        for (int i = 1; i < argc; ++i)
            arguments.append(PathToQString(argv[i]));
        if (app.InitInstance(arguments))
            result = QApplication::exec();
        else if (app.HandedOver())
            result = 0;
        const int exitCode = app.ExitInstance();
        if (result == 0)
            result = exitCode;
    }
    return result;
}
