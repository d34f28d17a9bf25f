#include "Application.h"
#include "Unit1.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication qtApplication(argc, argv);
    Application->CreateForm(Form1);
    Application->Run();
    return 0;
}
