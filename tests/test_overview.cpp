// 今日概览: each figure against the window its tile opens, the tiles a user's rights leave,
// and the setting that keeps it from opening at sign-in.
#include "app/Sys_OverviewForm.h"
#include "core/QueryForm.h"
#include "core/RowSetModel.h"
#include "core/services/Clock.h"
#include "core/services/Session.h"
#include "tests/test_shell.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>

namespace {

using app::Sys_OverviewForm;
using app::overview::Tile;

// Converts a UTF-8 literal to QString; every table, column, caption and user name below is written
// in Chinese, so each one passes through here.
QString s(const char* text)
{
    return QString::fromUtf8(text);
}

// Fixture shared by the three overview tests. Each add… builder inserts one row for organisation
// 18 unless another is named. openOverview and openTile drive the window the way a user would.
class OverviewTest : public test::ShellTest
{
protected:
    // Test mode is switched on before the shell is set up, so any setting read or written from
    // then on uses Qt's test locations and not the workstation user's own.
    void SetUp() override
    {
        // The setting is the workstation user's: the tests keep theirs apart.
        QStandardPaths::setTestModeEnabled(true);
        ShellTest::SetUp();
        // Shown, as at a workstation: the grids read their rows as they are drawn.
        form().show();
        // The clock is fixed at nine in the morning of kToday, so every range the overview
        // measures in days starts from the same day that day() dates the rows from.
        core::Clock::set(QDateTime(kToday, QTime(9, 0)));
        // Both users start with the overview set to open at sign-in. Otherwise a tick left by an
        // earlier test would keep it closed in OpensAtSignInUnlessTheUserAskedNotTo.
        app::overview::setHiddenAtSignIn(s("180001"), false);
        app::overview::setHiddenAtSignIn(s("180002"), false);
    }
    void TearDown() override
    {
        // The settings are cleared again and the clock is released before the shell is torn down,
        // so neither a ticked box nor the fixed time reaches the next test.
        app::overview::setHiddenAtSignIn(s("180001"), false);
        app::overview::setHiddenAtSignIn(s("180002"), false);
        core::Clock::reset();
        ShellTest::TearDown();
    }

    // Returns the date fromToday days after kToday; a negative value goes into the past, so
    // day(-3) is three days before it.
    static QDate day(int fromToday) { return kToday.addDays(fromToday); }

    // Inserts a production note for ten units. Its delivery is at 15:00, dueIn days from today,
    // and its date is writtenAgo days back. finished and passed set the two flags that the
    // reminder and waiting-note tiles are expected to react to.
    void addNote(const char* number, int dueIn, int finished, int passed, int writtenAgo,
                 const char* organisation = "18")
    {
        conn().insert(s("Pro_生产单主表"), {{s("生产单号"), s(number)},
                                            {s("机构编号"), s(organisation)},
                                            {s("订单数量"), 10},
                                            {s("完成标志"), finished},
                                            {s("通过标志"), passed},
                                            {s("单据日期"), day(-writtenAgo)},
                                            {s("交货日期"), QDateTime(day(dueIn), QTime(15, 0))}});
    }
    // Inserts an order dated two days ago; approved 0 leaves it waiting, so it is what the
    // OrdersWaiting tile should count.
    void addOrder(const char* number, int approved, const char* organisation = "18")
    {
        conn().insert(s("Pro_订货单主表"), {{s("订单编号"), s(number)},
                                            {s("机构编号"), s(organisation)},
                                            {s("填单日期"), day(-2)},
                                            {s("客户名称"), s("华联超市")},
                                            {s("审批标志"), approved}});
    }
    // Inserts stock of one material in warehouse 01 with its held amount and minimum. Only held
    // strictly below least is expected to count: 5 of 10 does, 10 of 10 does not.
    void addStock(const char* material, double held, double least, const char* organisation = "18")
    {
        conn().insert(s("Lib_库存信息表"), {{s("机构编号"), s(organisation)},
                                            {s("仓库编号"), "01"},
                                            {s("物料编号"), s(material)},
                                            {s("实有库存"), held},
                                            {s("最低库存量"), least},
                                            {s("最高库存量"), 1000.0}});
    }
    // Inserts a receivable dated daysAgo days back at 16:30, with an order number built from
    // daysAgo. Its open part is amount minus received, and done 1 marks it settled.
    void addReceivable(int daysAgo, double amount, double received, int done = 0,
                       const char* organisation = "18")
    {
        conn().insert(s("Cas_应收款信息表"), {{s("机构编号"), s(organisation)},
                                              {s("客户编号"), "C001"},
                                              {s("日期"), QDateTime(day(-daysAgo), QTime(16, 30))},
                                              {s("订单编号"), s("PA") + QString::number(daysAgo)},
                                              {s("对应单号"), s("PA") + QString::number(daysAgo)},
                                              {s("单据金额"), amount},
                                              {s("已收金额"), received},
                                              {s("完成标志"), done}});
    }
    // Inserts a payable of organisation 18 dated daysAgo days back; the open part is amount minus
    // paid, and done 1 marks it settled.
    void addPayable(int daysAgo, double amount, double paid, int done = 0)
    {
        conn().insert(s("Cas_应付款信息表"), {{s("机构编号"), "18"},
                                              {s("供应商编号"), "P001"},
                                              {s("入库单号"), s("LI") + QString::number(daysAgo)},
                                              {s("日期"), day(-daysAgo)},
                                              {s("单据金额"), amount},
                                              {s("已付金额"), paid},
                                              {s("完成标志"), done}});
    }
    // Inserts a memo dated today for the given organisation; done 1 marks it finished, which the
    // memo tile must leave out.
    void addMemo(const char* subject, int done, const char* organisation = "18")
    {
        conn().insert(s("Sys_备忘录表"), {{s("主题"), s(subject)},
                                          {s("日期"), day(0)},
                                          {s("完成标志"), done},
                                          {s("机构编号"), s(organisation)},
                                          {s("创建人"), "180001"}});
    }

    // One row of each kind the overview counts, and beside each the rows it must not count:
    // another organisation's, finished or settled ones, and ones just outside a range.
    void addFixture()
    {
        addNote("PN01", 2, 0, 0, 20); // due in two days, waiting, written before the list's span
        addNote("PN02", -1, 0, 1, 3); // late, passed
        addNote("PN03", 5, 0, 0, 0);  // due later, waiting
        addNote("PN04", 0, 1, 0, 0);  // finished
        addNote("PN05", 0, 0, 0, 0, "19");
        addOrder("PA01", 0);
        addOrder("PA02", 1);
        addOrder("PA03", 0, "19");
        addStock("M1", 5, 10);
        addStock("M2", 10, 10); // at its minimum
        addStock("M3", 1, 10, "19");
        // The receivables are sorted by age. Rows at 0 and 30 days fall in the first bucket, 60 +
        // 50 = 110. The row at 31 days falls in the second, 200. The row at 75 days falls in the
        // Receivables61 tile, 300 − 100 = 200. The rows at 91 and 400 days fall in the
        // Receivables91 tile, 400 + 70 = 470.
        addReceivable(0, 100, 40);
        addReceivable(30, 50, 0);  // the last day of 0–30
        addReceivable(31, 200, 0); // the first of 31–60
        addReceivable(75, 300, 100);
        addReceivable(91, 400, 0);
        addReceivable(400, 70, 0);
        addReceivable(5, 90, 90, 1); // settled
        addReceivable(5, 80, 0, 0, "19");
        // The payables hold two open rows, 500 − 100 and 300, which give 700. The third row is
        // settled and must not count.
        addPayable(3, 500, 100);
        addPayable(120, 300, 0);
        addPayable(3, 60, 60, 1);
        // Two open memos of organisation 18 should be counted; the finished one and the one of
        // organisation 19 should not.
        addMemo("盘点", 0);
        addMemo("对账", 0);
        addMemo("已办", 1);
        addMemo("分部", 0, "19");
    }

    // Opens the overview through its menu caption and finds it among the open windows. Returns
    // nullptr when no window of that name is open, which each caller's ASSERT reports.
    Sys_OverviewForm* openOverview()
    {
        form().ClickMenuItemByCaption(s("今日概览"));
        return qobject_cast<Sys_OverviewForm*>(form().findWindow(s("Sys_OverviewForm")));
    }
    // Clicks the tile and returns the query window it opened.
    core::QueryForm* openTile(Sys_OverviewForm* overview, Tile tile)
    {
        QTest::mouseClick(overview->tileButton(tile), Qt::LeftButton);
        // A few rounds of the event loop let the window opened by the click appear and become
        // active before the active subwindow is read.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        QMdiSubWindow* active = form().mdiArea()->activeSubWindow();

        // Returns nullptr when no subwindow is active or the active one is not a query window.
        return active ? qobject_cast<core::QueryForm*>(active->widget()) : nullptr;
    }

    // The fixed day that SetUp sets the clock to and that every fixture row is dated from.
    static inline const QDate kToday{2026, 12, 10};
};

TEST_P(OverviewTest, EveryFigureIsWhatTheWindowItsTileOpensLists)
{
    addFixture();
    // The administrator is signed in and every tile is expected to be shown. The memo list is
    // refreshed first so that the comparison with memos() at the end sees the fixture's memos.
    signInAs(s("180001"), s("系统管理员"));
    form().RefreshMemoList();
    Sys_OverviewForm* overview = openOverview();
    ASSERT_NE(overview, nullptr);
    const auto& f = overview->figures();
    // Figures are indexed by the tile's enum value.
    auto figure = [&](Tile t) { return f[size_t(t)]; };

    // Expected figures traced from addFixture: the reminder counts PN01 and PN02, one of them
    // late; orders count PA01; waiting notes count PN01 and PN03; stock counts M1; the money
    // amounts are summed as in addFixture.
    const struct
    {
        Tile tile;
        int count;
        double amount;      // late notes, open money
        const char* column; // the window's column whose sum the amount is; none: no amount
    } expected[] = {
        {Tile::Reminder, 2, 1, nullptr},           {Tile::OrdersWaiting, 1, 0, nullptr},
        {Tile::NotesWaiting, 2, 0, nullptr},       {Tile::StockBelow, 1, 0, nullptr},
        {Tile::Receivables0, 2, 110, "应收差额"},  {Tile::Receivables31, 1, 200, "应收差额"},
        {Tile::Receivables61, 1, 200, "应收差额"}, {Tile::Receivables91, 2, 470, "应收差额"},
        {Tile::Payables, 2, 700, nullptr},
    };
    // For each tile the figure is checked first, then compared with the window the tile opens: the
    // same caption as the tile's function, the same number of rows and, where a column is named,
    // the same sum.
    for (const auto& e : expected) {
        SCOPED_TRACE(app::overview::functionOf(e.tile).toStdString() + " " + std::to_string(int(e.tile)));
        EXPECT_TRUE(figure(e.tile).shown);
        EXPECT_EQ(figure(e.tile).count, e.count);
        EXPECT_DOUBLE_EQ(figure(e.tile).amount, e.amount);
        core::QueryForm* w = openTile(overview, e.tile);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->caption(), app::overview::functionOf(e.tile));
        EXPECT_EQ(w->model()->rowCount(), e.count);
        if (e.column) {
            EXPECT_DOUBLE_EQ(w->model()->sum(s(e.column)), e.amount);
        }
        // The payables window has no open-amount column, so its amount is checked as 800 billed
        // minus 100 paid, which is 700.
        if (e.tile == Tile::Payables) {
            EXPECT_DOUBLE_EQ(w->model()->sum(s("单据金额")) - w->model()->sum(s("已付金额")), e.amount);
        }
    }
    EXPECT_EQ(figure(Tile::Memos).count, 2);
    // The overview's memo figure and the main window's memo list must agree row for row in count.
    EXPECT_EQ(figure(Tile::Memos).count, form().memos().rowCount()) << "the main window's memo list";

    // 刷新 reads again: a note finished meanwhile leaves both the reminder and the approvals.
    conn().exec(s("Update Pro_生产单主表 Set 完成标志=1 Where 生产单号='PN01'"));
    // The refresh must read the rows again. With PN01 now finished, the reminder drops from 2 to 1
    // and the waiting notes from 2 to 1, and the reminder tile's text shows the new count.
    QTest::mouseClick(overview->findChild<QToolButton*>(s("RefreshButton")), Qt::LeftButton);
    EXPECT_EQ(overview->figures()[size_t(Tile::Reminder)].count, 1);
    EXPECT_EQ(overview->figures()[size_t(Tile::NotesWaiting)].count, 1);
    EXPECT_TRUE(overview->tileButton(Tile::Reminder)->text().contains(s("1 张")));
}

// A clerk sees the tiles of the functions granted, and the memos; without the receivables'
// right no receivables tile, and a figure the clerk may not open is never read.
TEST_P(OverviewTest, EachTileKeepsToTheSignedInUsersRights)
{
    addFixture();
    // The clerk is granted order approval and the payables query only; every other tile except the
    // memos must stay hidden.
    addUser(s("180002"), s("王丽"), s("kefu2026"));
    grant(s("180002"), s("订货单审核"), true);
    grant(s("180002"), s("应付款查询"), true);
    signInAs(s("180002"), s("王丽"));
    Sys_OverviewForm* overview = openOverview();
    ASSERT_NE(overview, nullptr);
    for (int i = 0; i < app::overview::kTiles; ++i) {
        const Tile t = Tile(i);
        // The memos need no grant, so held lists exactly three tiles.
        const bool held = t == Tile::OrdersWaiting || t == Tile::Payables || t == Tile::Memos;
        SCOPED_TRACE(i);
        EXPECT_EQ(overview->figures()[size_t(i)].shown, held);
        // isVisibleTo is measured against the overview itself, so the answer does not depend on
        // whether the overview is on screen.
        EXPECT_EQ(overview->tileButton(t)->isVisibleTo(overview), held);
    }
    // With no receivables tile held, the group that holds the four age tiles is hidden as well.
    EXPECT_FALSE(overview->findChild<QGroupBox*>(s("ReceivablesGroup"))->isVisibleTo(overview));
    // The hidden receivables figure stays at zero even though the fixture holds receivables: it
    // was never read.
    EXPECT_EQ(overview->figures()[size_t(Tile::Receivables0)].count, 0);
    QStringList asked;
    // Builds the statements for the signed-in clerk's tiles. There must be three, one for each
    // tile shown, and none of them may touch the receivables table.
    for (const auto& st : app::overview::statements(s("18"), kToday, app::overview::tilesOfSignedInUser()))
        asked << st.sql;
    EXPECT_EQ(asked.size(), 3) << asked.join(u'\n').toStdString();
    EXPECT_FALSE(asked.join(u' ').contains(s("Cas_应收款信息表")));
}

// Shown at every sign-in until the user ticks the box; the menu item opens it again.
TEST_P(OverviewTest, OpensAtSignInUnlessTheUserAskedNotTo)
{
    // On the first sign-in, with the setting false, the overview opens by itself.
    form().signIn(s("180001"), s("系统管理员"));
    EXPECT_TRUE(openWindows().contains(s("Sys_OverviewForm")));
    auto* overview = qobject_cast<Sys_OverviewForm*>(form().findWindow(s("Sys_OverviewForm")));
    ASSERT_NE(overview, nullptr);
    EXPECT_FALSE(overview->hideBox()->isChecked());
    // Ticking the box stores the setting straight away, and only for 180001.
    overview->hideBox()->click();
    EXPECT_TRUE(app::overview::hiddenAtSignIn(s("180001")));
    EXPECT_FALSE(app::overview::hiddenAtSignIn(s("180002"))) << "the user's own setting";
    // Every window is closed and the deferred deletes are flushed, so that after the next sign-in
    // findWindow cannot return the old overview.
    form().mdiArea()->closeAllSubWindows();
    flushDeletes();
    form().signIn(s("180001"), s("系统管理员"));
    EXPECT_FALSE(openWindows().contains(s("Sys_OverviewForm")));
    overview = openOverview();
    ASSERT_NE(overview, nullptr) << "the menu item opens it whatever the setting";
    // The window opened again from the menu shows the stored setting in its box.
    EXPECT_TRUE(overview->hideBox()->isChecked());
}

// Instantiates the TEST_P cases above; a parameterised test without an instantiation does not run.
ERP_ON_EVERY_BACKEND(OverviewTest);

} // namespace
