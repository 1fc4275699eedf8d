#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("澄舟ERP生产管理系统 2009 V3.28  广告行业版"));
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("澄舟ERP生产管理系统 2009 V3.28  广告行业版"));
    window.showMaximized();
    return app.exec();
}
