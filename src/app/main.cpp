#include "Application.h"
#include "Unit1.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication qtApplication(argc, argv);
    // Names the desktop entry, whose icon and name the desktop shows for the
    // window (on Wayland, its app id). The application title, which the
    // message box uses, stays the executable's.
    QGuiApplication::setDesktopFileName(QStringLiteral(KEYCOMPARE_DESKTOP_ID));
    Application->CreateForm(Form1);
    Application->Run();
    return 0;
}
