#include "app/AppModule.h"
#include "app/Application.h"
#include "app/MainForm.h"

#include <QLocale>
#include <QScreen>
#include <QStyle>

int main(int argc, char* argv[])
{
    app::Application application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("erp"));
    QApplication::setApplicationDisplayName(QStringLiteral("澄舟ERP生产管理系统 2009 V3.28  广告行业版"));
    QApplication::setWindowIcon(QApplication::style()->standardIcon(QStyle::SP_DesktopIcon));
    // A workstation without a configured language (the C locale) writes dates the Chinese way.
    if (QLocale::system().language() == QLocale::C)
        QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    app::registerModules();

    app::MainForm mainForm;
    // Without a database, or on a day the server does not share, the program ends here.
    if (!mainForm.startUp())
        return 0;
    // Without a window manager (a kiosk, a test display) maximising alone does nothing.
    mainForm.setGeometry(mainForm.screen()->availableGeometry());
    mainForm.showMaximized();
    return application.exec();
}
