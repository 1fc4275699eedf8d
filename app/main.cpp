#include "app/AppModule.h"
#include "app/Application.h"
#include "app/MainForm.h"
#include "app/scenario/Autopilot.h"

#include <QLocale>
#include <QScreen>
#include <QStyle>
#include <cstdio>
#include <optional>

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

    // The unattended run for shows and the random-kill test; not on the users' start.
    std::optional<scenario::Autopilot> autopilot;
    if (scenario::Autopilot::requested(QCoreApplication::arguments())) {
        QString error;
        const auto options = scenario::Autopilot::parse(QCoreApplication::arguments(), &error);
        if (!options) {
            std::fprintf(stderr, "%s\n", error.toUtf8().constData());
            return 2;
        }
        autopilot.emplace(*options);
    }

    app::MainForm mainForm(autopilot ? autopilot->programFolder() : QString());
    // Without a database, or on a day the server does not share, the program ends here.
    if (!mainForm.startUp()) {
        if (autopilot)
            autopilot->startUpFailed();
        return autopilot ? 1 : 0;
    }
    // Without a window manager (a kiosk, a test display) maximising alone does nothing.
    mainForm.setGeometry(mainForm.screen()->availableGeometry());
    mainForm.showMaximized();
    if (autopilot)
        autopilot->start(mainForm);
    return application.exec();
}
