// The entry routine: name the application, create the two windows, run the loop.
#include "platform/Application.h"
#include "platform/Program.h"
#include "ui/About.h"
#include "ui/MainWindow.h"

int EntryRoutine()
{
    using platform::Application;
    try {
        Application->Initialize();
        Application->SetTitle("Nestwatch");
        Application->CreateForm(frmNestwatch);
        Application->CreateForm(frmAbout);
        Application->Run();
    } catch (const platform::Exception& e) {
        Application->ShowException(e);
    }
    return 0;
}
