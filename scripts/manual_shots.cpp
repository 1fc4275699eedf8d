// Takes the manual's pictures: the login window, the main window and the windows the manual
// walks through, each opened through the main window's menu on the given database as the
// administrator, with its query run where it has one. scripts/manual-shots.sh runs it under
// Xvfb on the demo database.
//
// usage: erp-manual-shots DATABASE.db PROGRAM_FOLDER OUTPUT_FOLDER

#include "app/AppModule.h"
#include "app/MainForm.h"
#include "app/Sys_LoginForm.h"
#include "app/scenario/ScriptedMessages.h"
#include "core/services/Clock.h"
#include "core/services/Session.h"
#include "db/Connection.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableView>
#include <QTextStream>
#include <QThread>
#include <QToolButton>

namespace {

void settle(int rounds = 20)
{
    for (int i = 0; i < rounds; ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
}

bool save(QWidget* widget, const QString& folder, const QString& name)
{
    settle();
    const bool ok = widget->grab().save(QDir(folder).filePath(name), "PNG");
    QTextStream(stdout) << (ok ? "took " : "could not write ") << name << Qt::endl;
    return ok;
}

// 选择 on the first row of a task list: the window it opens becomes the active one.
void chooseFirstRow(QWidget* window)
{
    if (auto* grid = window->findChild<QTableView*>())
        grid->selectRow(0);
    for (QAction* a : window->findChildren<QAction*>())
        if (a->text().trimmed() == u"选择" && a->isEnabled()) {
            a->trigger();
            return;
        }
}

void runQuery(QWidget* window)
{
    for (QAction* a : window->findChildren<QAction*>()) {
        QString text = a->text();
        text.remove(QLatin1Char(' '));
        if ((text == u"查询" || text == u"统计") && a->isEnabled()) {
            a->trigger();
            return;
        }
    }
    // The reports' toolbar holds buttons, not actions.
    for (QToolButton* b : window->findChildren<QToolButton*>())
        if (b->text() == u"统计" && b->isEnabled()) {
            b->click();
            return;
        }
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    if (argc != 4) {
        QTextStream(stderr) << "usage: erp-manual-shots DATABASE.db PROGRAM_FOLDER OUTPUT_FOLDER" << Qt::endl;
        return 2;
    }
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    const QString output = QString::fromLocal8Bit(argv[3]);
    QDir().mkpath(output);
    app::registerModules();
    scenario::ScriptedMessages messages;
    core::MessageService::install(&messages);

    db::Connection connection;
    try {
        db::ConnectionSettings settings;
        settings.backend = db::Backend::SQLite;
        settings.database = QString::fromLocal8Bit(argv[1]);
        connection.open(settings);
    } catch (const db::Error& e) {
        QTextStream(stderr) << e.text() << Qt::endl;
        return 1;
    }
    db::Connection::setMain(&connection);

    int failed = 0;
    {
        app::Sys_LoginForm login;
        login.show();
        failed += !save(&login, output, QStringLiteral("login.png"));
    }

    core::Session::signIn(QStringLiteral("180001"), QStringLiteral("系统管理员"), core::Clock::today());
    app::MainForm form(QString::fromLocal8Bit(argv[2]));
    form.setGeometry(0, 0, 1280, 800);
    form.show();
    form.updateStatusBar();
    settle(50);
    failed += !save(&form, output, QStringLiteral("main.png"));

    const struct
    {
        const char* caption;
        const char* file;
        bool choose = false;
    } shots[] = {
        {"今日概览", "overview.png"},
        {"订货单录入", "order-entry.png"},
        {"订货单审核", "order-approve.png"},
        {"生产单审批", "production-check.png"},
        {"生产领料录入", "pick-plan.png"},
        {"送货单录入", "delivery.png"},
        {"收款单录入", "receipt.png"},
        {"应收对帐表", "statement.png"},
        {"库存物料查询", "stock.png"},
        {"数据库备份", "backup.png"},
        {"用户管理", "users.png"},
        {"员工信息录入", "employees.png"},
        {"生产单生成", "generate.png", true},
        // The reports with their charts beside the grid.
        {"库存情况表", "report-stock.png"},
        {"出入库流水帐", "report-flow.png"},
        {"出入库额统计表", "report-inout.png"},
        {"采购量统计表", "report-purchase.png"},
        {"采购价格变动表", "report-price.png"},
        {"应付对帐表", "report-payable.png"},
        {"送货汇总统计表", "report-delivery.png"},
        {"生产情况表", "report-production.png"},
    };
    // The demo's approved orders all have their production notes: the picture of the
    // generation takes the newest one back to before its notes were made (the database is the
    // shots' own copy).
    connection.exec(QStringLiteral("UPDATE Pro_订货单主表 SET 生成标志 = 0 WHERE 订单编号 = (SELECT MAX(订单编号) "
                                   "FROM Pro_订货单主表 WHERE 审批标志 = 1 AND 生成标志 = 1)"));
    for (const auto& shot : shots) {
        form.ClickMenuItemByCaption(QString::fromUtf8(shot.caption));
        settle();
        if (QMdiSubWindow* frame = form.mdiArea()->activeSubWindow()) {
            frame->showMaximized();
            if (frame->widget())
                runQuery(frame->widget());
            if (shot.choose && frame->widget()) {
                settle();
                chooseFirstRow(frame->widget());
                settle();
                if (QMdiSubWindow* chosen = form.mdiArea()->activeSubWindow())
                    chosen->showMaximized();
            }
        }
        failed += !save(&form, output, QString::fromLatin1(shot.file));
        form.mdiArea()->closeAllSubWindows();
        settle();
    }
    for (const QString& complaint : messages.complaints())
        QTextStream(stdout) << "said: " << complaint << Qt::endl;
    core::MessageService::install(nullptr);
    db::Connection::setMain(nullptr);
    return failed ? 1 : 0;
}
