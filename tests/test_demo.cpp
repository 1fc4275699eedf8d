// The demo database: a short period of the demo company made through the windows, every demo
// user signing in with the password the README gives, the clerk's first windows showing
// orders, stock and receivables, and the consistency check finding nothing.
#include "admin/DatabaseCheck.h"
#include "admin/DatabaseSetup.h"
#include "app/AppModule.h"
#include "app/MainForm.h"
#include "app/Sys_LoginForm.h"
#include "app/Sys_OverviewForm.h"
#include "app/scenario/DemoCompany.h"
#include "app/scenario/DemoDatabase.h"
#include "core/QueryForm.h"
#include "core/RowSetModel.h"
#include "core/services/Clock.h"
#include "core/services/Session.h"
#include "tests/TestFixture.h"

#include <QDir>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QToolButton>

namespace {

const QDate kToday(2026, 12, 12);

class DemoTest : public test::DatabaseTest
{
protected:
    // One demo per backend for the whole suite would hide a second run's differences; a
    // short period keeps each run to seconds.
    scenario::DemoDatabase::Summary makeDemo(int days, quint32 seed = 20261213)
    {
        admin::DatabaseSetup::setUp(conn(), admin::DatabaseSetup::Options());
        scenario::DemoDatabase::Options options;
        options.seed = seed;
        options.today = kToday;
        options.days = days;
        const auto summary = scenario::DemoDatabase::fill(database().settings(), options);
        core::Clock::set(QDateTime(kToday, QTime(17, 0)));
        return summary;
    }

    int count(const QString& fromWhere)
    {
        return conn().query(QStringLiteral("Select Count(*) From ") + fromWhere).value(0, 0).toInt();
    }
};

TEST_P(DemoTest, BuildsSignsInShowsTheClerksWorkAndPassesTheCheck)
{
    const scenario::DemoDatabase::Summary summary = makeDemo(10);
    EXPECT_TRUE(summary.skipped.isEmpty()) << summary.skipped.join(QLatin1Char('\n')).toStdString();
    EXPECT_GT(summary.documents, 30);

    // What the company holds, and a document of every kind the period reaches, in the states a
    // newcomer should meet.
    const std::pair<const char*, int> atLeast[] = {
        {"Bas_机构信息表", 2},
        {"Bas_物料信息表 Where 机构编号='18'", 80},
        {"Lib_库存信息表 Where 机构编号='18' And 实有库存 < 最低库存量", 1},
        {"Bas_客户信息表 Where 机构编号='18'", 10},
        {"HR_员工信息表 Where 员工照片 Is Not Null", 10},
        {"Sys_备忘录表", 1},
        {"Pro_订货单主表 Where 机构编号='18' And 审批标志=0", 1},
        {"Pro_订货单主表 Where 机构编号='19'", 1},
        {"Pro_生产单主表 Where 通过标志=1", 1},
        {"Cas_应收款信息表 Where 完成标志=0", 1},
        {"Pur_采购单主表", 1},
        {"Lib_入库单主表", 1},
        {"Lib_出库单主表", 1},
        {"Lib_库存变动表", 10},
        {"Lib_其他出库申请单主表", 1},
        {"Cas_款项交割记录表 Where 确认标志=1", 1}, // the week's cash handed over and confirmed
        {"Cas_款项交割记录表 Where 确认标志=0", 1}, // today's waiting
        {"Cas_日记帐表 Where 摘要='交割现金款项'", 1},
    };
    for (const auto& [what, least] : atLeast)
        EXPECT_GE(count(QString::fromUtf8(what)), least) << what;

    // Every demo user signs in with the password the README names.
    for (const scenario::DemoUser& user : scenario::DemoCompany::users()) {
        app::Sys_LoginForm login;
        QString signedIn;
        QObject::connect(&login, &app::Sys_LoginForm::signedIn, &login,
                         [&](const QString& number, const QString&) { signedIn = number; });
        login.findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(user.number);
        login.findChild<QLineEdit*>(QStringLiteral("Edit3"))->setText(user.password);
        login.findChild<QToolButton*>(QStringLiteral("ToolButton4"))->click();
        EXPECT_EQ(signedIn, user.number) << user.role.toStdString();
    }

    // The clerk opens the order, stock and receivables queries from the menu and finds rows.
    static const bool registered = (app::registerModules(), true);
    Q_UNUSED(registered);
    QTemporaryDir folder;
    app::MainForm form(folder.path());
    core::Session::signIn(QStringLiteral("180002"), QStringLiteral("王丽"), kToday);
    form.updateStatusBar();
    const std::pair<const char*, const char*> windows[] = {
        {"订货单查询", "Pro_FindOrderForm"},
        {"库存物料查询", "Lib_FindLibValueForm"},
        {"应收款查询", "Cas_FindMustGetMemoryForm"},
    };
    for (const auto& [caption, component] : windows) {
        form.clickMenuItemByCaption(QString::fromUtf8(caption));
        auto* query = qobject_cast<core::QueryForm*>(form.findWindow(QString::fromUtf8(component)));
        ASSERT_NE(query, nullptr) << caption << ": " << messages().lastText().toStdString();
        EXPECT_TRUE(query->runQuery()) << caption;
        EXPECT_GT(query->model()->rowCount(), 0) << caption;
    }

    const QList<admin::Finding> findings = admin::DatabaseCheck::run(conn());
    QStringList lines;
    for (const admin::Finding& f : findings)
        lines << f.line();
    EXPECT_TRUE(findings.isEmpty()) << lines.join(QLatin1Char('\n')).toStdString();
}

// 今日概览 on the demo company: every figure is what the window its tile opens lists, for
// the administrator who sees every tile.
TEST_P(DemoTest, TheOverviewsFiguresAreWhatItsWindowsList)
{
    makeDemo(10);
    static const bool registered = (app::registerModules(), true);
    Q_UNUSED(registered);
    QTemporaryDir folder;
    app::MainForm form(folder.path());
    form.show();
    core::Session::signIn(QStringLiteral("180007"), QStringLiteral("周建国"), kToday);
    form.clickMenuItemByCaption(QStringLiteral("今日概览"));
    auto* overview =
        qobject_cast<app::Sys_OverviewForm*>(form.findWindow(QStringLiteral("Sys_OverviewForm")));
    ASSERT_NE(overview, nullptr);
    int counted = 0;
    for (int i = 0; i < app::overview::kTiles; ++i) {
        const auto tile = app::overview::Tile(i);
        const app::overview::Figure f = overview->figures()[size_t(i)];
        SCOPED_TRACE(app::overview::functionOf(tile).toStdString() + " " + std::to_string(i));
        ASSERT_TRUE(f.shown);
        counted += f.count;
        if (tile == app::overview::Tile::Memos) {
            form.RefreshMemoList();
            EXPECT_EQ(f.count, form.memos().rowCount());
            continue;
        }
        overview->tileButton(tile)->click();
        QMdiSubWindow* active = form.mdiArea()->activeSubWindow();
        auto* w = active ? qobject_cast<core::QueryForm*>(active->widget()) : nullptr;
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->model()->rowCount(), f.count);
        if (app::overview::functionOf(tile) == u"应收款查询") {
            EXPECT_NEAR(w->model()->sum(QStringLiteral("应收差额")), f.amount, 0.005);
        }
        if (tile == app::overview::Tile::Payables) {
            EXPECT_NEAR(w->model()->sum(QStringLiteral("单据金额")) -
                            w->model()->sum(QStringLiteral("已付金额")),
                        f.amount, 0.005);
        }
    }
    EXPECT_GT(counted, 0) << "the demo leaves work for the day";
}

// The same seed makes the same company; the count of every document table is compared.
TEST_P(DemoTest, TheSameSeedMakesTheSameDatabase)
{
    if (backend() != db::Backend::SQLite)
        GTEST_SKIP() << "one backend shows it";
    makeDemo(4);
    QStringList first;
    for (const char* table :
         {"Pro_订货单子表", "Pro_生产单主表", "Pur_采购单子表", "Lib_库存变动表", "Cas_日记帐表"})
        first << QString::number(count(QString::fromUtf8(table)));
    const QString firstOrders =
        conn().query(QStringLiteral("Select Sum(总货款额) From Pro_订货单主表")).value(0, 0).toString();

    test::TestDatabase other(db::Backend::SQLite, test::TestDatabase::Content::Empty);
    db::Connection c;
    c.open(other.settings());
    admin::DatabaseSetup::setUp(c, admin::DatabaseSetup::Options());
    scenario::DemoDatabase::Options options;
    options.today = kToday;
    options.days = 4;
    scenario::DemoDatabase::fill(other.settings(), options);
    QStringList second;
    for (const char* table :
         {"Pro_订货单子表", "Pro_生产单主表", "Pur_采购单子表", "Lib_库存变动表", "Cas_日记帐表"})
        second << QString::number(
            c.query(QStringLiteral("Select Count(*) From ") + QString::fromUtf8(table)).value(0, 0).toInt());
    EXPECT_EQ(second, first);
    EXPECT_EQ(c.query(QStringLiteral("Select Sum(总货款额) From Pro_订货单主表")).value(0, 0).toString(),
              firstOrders);
}

// Pictures of the main window and the clerk's three first windows on a whole demo period, for
// looking at; only when ERP_SCREENSHOT_DIR names a folder.
TEST_P(DemoTest, Screenshots)
{
    const QString dir = qEnvironmentVariable("ERP_SCREENSHOT_DIR");
    if (dir.isEmpty() || backend() != db::Backend::SQLite)
        GTEST_SKIP() << "ERP_SCREENSHOT_DIR not set";
    makeDemo(91);
    static const bool registered = (app::registerModules(), true);
    Q_UNUSED(registered);
    QTemporaryDir folder;
    app::MainForm form(folder.path());
    form.resize(1280, 800);
    form.show();
    form.signIn(QStringLiteral("180002"), QStringLiteral("王丽"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(form.grab().save(QDir(dir).filePath(QStringLiteral("demo_main.png"))));
    const std::pair<const char*, const char*> windows[] = {
        {"订货单查询", "Pro_FindOrderForm"},
        {"库存物料查询", "Lib_FindLibValueForm"},
        {"应收款查询", "Cas_FindMustGetMemoryForm"},
    };
    for (const auto& [caption, component] : windows) {
        form.clickMenuItemByCaption(QString::fromUtf8(caption));
        auto* query = qobject_cast<core::QueryForm*>(form.findWindow(QString::fromUtf8(component)));
        ASSERT_NE(query, nullptr) << caption;
        query->runQuery();
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        EXPECT_TRUE(
            form.grab().save(QDir(dir).filePath(QString::fromUtf8(component) + QStringLiteral(".png"))));
    }
}

ERP_ON_EVERY_BACKEND(DemoTest);

} // namespace
