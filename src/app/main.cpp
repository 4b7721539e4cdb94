#include "app/ProgramApplication.h"
#include "app/Startup.h"

// A desktop that announces its input method only to X programs (XMODIFIERS=@im=…) would leave
// Qt without one, and Chinese could not be typed. Qt reads QT_IM_MODULE when the application is
// created, so it has to be set before that.
static void takeInputMethodFromXModifiers()
{
    if (qEnvironmentVariableIsSet("QT_IM_MODULE"))
        return;
    const QByteArray modifiers = qgetenv("XMODIFIERS");
    if (modifiers.contains("@im=fcitx"))
        qputenv("QT_IM_MODULE", "fcitx");
    else if (modifiers.contains("@im=ibus"))
        qputenv("QT_IM_MODULE", "ibus");
}

int main(int argc, char *argv[])
{
    takeInputMethodFromXModifiers();
    ProgramApplication app(argc, argv);
    return RunProgram(app);
}
