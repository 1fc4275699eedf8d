#include "app/AppModule.h"
#include "app/Application.h"
#include "app/MainForm.h"

int main(int argc, char* argv[])
{
    app::Application application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("erp"));
    QApplication::setApplicationDisplayName(QStringLiteral("澄舟ERP生产管理系统 2009 V3.28  广告行业版"));
    app::registerModules();

    app::MainForm mainForm;
    // Without a database, or on a day the server does not share, the program ends here.
    if (!mainForm.startUp())
        return 0;
    mainForm.showMaximized();
    return application.exec();
}
