// The main window: menu, rights check, window registry, favourites, memos, the reminder timer
// and the help items.

#include "app/ConfigFile.h"
#include "app/PlaceholderWindow.h"
#include "core/FunctionWindow.h"
#include "core/QueryForm.h"
#include "core/WindowRegistry.h"
#include "core/services/Session.h"
#include "tests/test_shell.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

namespace {

// The refusal text, expected both when a window will not open and when an action inside an open
// window is refused.
const QString kRefused = QStringLiteral("您没有被授权使用本功能，谢谢使用本系统！");

// Rights statements run on every backend.
class RightsTest : public test::ShellTest
{
protected:
    void SetUp() override
    {
        // User 180002 starts with no rights rows. Each test grants only what it checks.
        ShellTest::SetUp();
        addUser(QStringLiteral("180002"), QStringLiteral("王五"), QStringLiteral("pw"));
        signInAs(QStringLiteral("180002"), QStringLiteral("王五"));
    }
};

TEST_P(RightsTest, aRowWithEveryFlagOffOpensTheWindowButRefusesItsActions)
{
    // grant without allFlags writes a row with all six flags at 0.
    grant(QStringLiteral("180002"), QStringLiteral("采购单录入"));
    form().ClickMenuItemByCaption(QStringLiteral("采购单录入"));
    EXPECT_TRUE(messages().texts().isEmpty());
    auto* window =
        qobject_cast<core::FunctionWindow*>(form().findWindow(QStringLiteral("Pur_EnterPurchasNoteForm")));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->caption(), u"采购单录入");

    // The flag check inside the window fails and shows the refusal once, even though opening the
    // window succeeded.
    EXPECT_FALSE(window->checkRight(QStringLiteral("新建")));
    EXPECT_EQ(messages().texts(), QStringList{kRefused});

    // Without a row the window does not open.
    messages().clear();
    // No row for 采购单修改, so it is refused and no second window appears.
    form().ClickMenuItemByCaption(QStringLiteral("采购单修改"));
    EXPECT_EQ(messages().texts(), QStringList{kRefused});
    EXPECT_EQ(openWindows(), QStringList{QStringLiteral("Pur_EnterPurchasNoteForm")});
}

TEST_P(RightsTest, someItemsOpenWithoutARightsRowAndTheRestAreRefused)
{
    const char* free[] = {"款项摘要设置", "送货汇总统计表", "修改密码", "喜欢功能设置"};
    for (const char* caption : free)
        form().ClickMenuItemByCaption(QString::fromUtf8(caption));
    EXPECT_TRUE(messages().texts().isEmpty()) << messages().lastText().toStdString();
    EXPECT_EQ(
        openWindows(),
        (QStringList{QStringLiteral("Bas_InitDataDictForm"), QStringLiteral("Rep_SendGoodsReportForm"),
                     QStringLiteral("Sys_ChangePasswordForm"), QStringLiteral("Sys_SetFaverFunctionForm")}));

    // Every other window item checks; nobody signed in is refused everywhere.
    core::Session::signOut();
    QStringList checked;
    for (const app::MenuEntry& e : app::mainMenu())
        if (e.action == app::MenuEntry::Action::OpenWindow && !e.disabled && e.checksRight &&
            !checked.contains(e.caption))
            checked << e.caption;
    for (const QString& caption : checked) {
        messages().clear();
        form().ClickMenuItemByCaption(caption);
        // A caption that is on the menu several times must show one refusal per entry. For
        // example, 生产单查询 has two entries, so two messages.
        EXPECT_EQ(messages().texts().size(), app::menuEntries(caption).size()) << caption.toStdString();
    }
    // More than 80 captions are checked, and the only windows open are still the four rights-free
    // ones.
    EXPECT_GT(checked.size(), 80);
    EXPECT_EQ(openWindows().size(), 4);
}

TEST_P(RightsTest, productionNoteQueryIsOnTheMenuTwiceAndOpensTwoWindows)
{
    grant(QStringLiteral("180002"), QStringLiteral("生产单查询"));
    form().ClickMenuItemByCaption(QStringLiteral("生产单查询"));
    EXPECT_TRUE(messages().texts().isEmpty());
    // One caption drives two entries with different components. Both windows open, in menu order,
    // and take the same title.
    EXPECT_EQ(openWindows(), (QStringList{QStringLiteral("Pro_FindProductNote2Form"),
                                          QStringLiteral("Pro_FindrProductNoteForm")}));
    for (const QString& name : openWindows())
        EXPECT_EQ(form().findWindow(name)->windowTitle(), u"生产单查询");
}

ERP_ON_EVERY_BACKEND(RightsTest);

// The rest of the main window behaves alike on every backend: the embedded one suffices.
class MainWindowTest : public test::ShellTest
{
protected:
    core::FunctionWindow* functionWindow(const char* component)
    {
        // Null when the window is not open or is not a FunctionWindow.
        return qobject_cast<core::FunctionWindow*>(form().findWindow(QString::fromUtf8(component)));
    }
};

TEST_P(MainWindowTest, titleMenuOrderPopupAndToolbar)
{
    EXPECT_EQ(form().windowTitle(), u"澄舟ERP生产管理系统 2009 V3.28  广告行业版");
    QStringList modules;
    for (QAction* a : form().menuBar()->actions())
        modules << a->text();
    EXPECT_EQ(modules, (QStringList{QStringLiteral("采购管理模块"), QStringLiteral("仓库管理模块"),
                                    QStringLiteral("客服管理模块"), QStringLiteral("生产管理模块"),
                                    QStringLiteral("应收应付模块"), QStringLiteral("报表管理模块"),
                                    QStringLiteral("基础数据模块"), QStringLiteral("系统功能模块"),
                                    QStringLiteral("帮助")}));
    // Every item of the table is on the menu, in its order, hidden and disabled as marked.
    QList<QAction*> items;
    // Flattens the menus depth first and keeps only leaf actions, so the list follows the order of
    // app::mainMenu().
    std::function<void(QMenu*)> collect = [&](QMenu* menu) {
        for (QAction* a : menu->actions())
            a->menu() ? collect(a->menu()) : void(items << a);
    };
    for (QAction* a : form().menuBar()->actions())
        collect(a->menu());
    ASSERT_EQ(items.size(), app::mainMenu().size());
    for (int i = 0; i < items.size(); ++i) {
        const app::MenuEntry& e = app::mainMenu()[i];
        EXPECT_EQ(items[i]->text(), e.caption);
        EXPECT_EQ(items[i]->isVisible(), !e.hidden) << e.caption.toStdString();
        // Only disabled entries are checked for being disabled; an enabled entry's state is not
        // asserted.
        if (e.disabled) {
            EXPECT_FALSE(items[i]->isEnabled()) << e.caption.toStdString();
        }
    }
    QStringList hidden;
    for (const app::MenuEntry& e : app::mainMenu())
        if (e.hidden)
            hidden << e.caption + (e.disabled ? QStringLiteral("(disabled)") : QString());
    EXPECT_EQ(hidden, (QStringList{QStringLiteral("生产单录入(disabled)"), QStringLiteral("款项交割录入"),
                                   QStringLiteral("款项交割确认"), QStringLiteral("色相确认设置"),
                                   QStringLiteral("印刷颜色设置")}));

    QStringList popup;
    for (QAction* a : form().popupMenu()->actions())
        popup << a->text();
    EXPECT_EQ(popup, (QStringList{QStringLiteral("换名登录"), QStringLiteral("刷新日志"),
                                  QStringLiteral("退出系统")}));
    // With no favourite rows loaded, the nine buttons show 未设置.
    for (int i = 1; i <= 9; ++i)
        EXPECT_EQ(form().favouriteButton(i)->text(), u"未设置");
    EXPECT_EQ(form().findChild<QToolButton*>(QStringLiteral("ToolButton10"))->text(), u"退出系统");
    // The reminder timer fires every 3,000,000 ms, that is, every 50 minutes, and runs from the
    // start.
    EXPECT_EQ(form().timer()->interval(), 3000000);
    EXPECT_TRUE(form().timer()->isActive());
}

TEST_P(MainWindowTest, aNewWindowOpensWhollyInsideTheAreaWhereItFits)
{
    // The form must be shown at a fixed size so the MDI area has real geometry to place windows
    // in.
    form().resize(1280, 800);
    form().show();
    // A small window first: the area's placement puts the next one beside it.
    form().ClickMenuItemByCaption(QStringLiteral("交货提醒"));
    form().ClickMenuItemByCaption(QStringLiteral("订货单录入"));
    form().ClickMenuItemByCaption(QStringLiteral("物料信息设置"));
    const QRect area = form().mdiArea()->viewport()->rect();
    const QList<QMdiSubWindow*> frames = form().mdiArea()->subWindowList();
    ASSERT_EQ(frames.size(), 3);
    // Each frame must be no wider than the viewport and must lie wholly inside it.
    for (const QMdiSubWindow* frame : frames) {
        ASSERT_LE(frame->width(), area.width()) << qPrintable(frame->widget()->objectName());
        EXPECT_TRUE(area.contains(frame->geometry()))
            << qPrintable(frame->widget()->objectName()) << " at " << frame->x() << "," << frame->y() << " "
            << frame->width() << "x" << frame->height() << " in " << area.width() << "x" << area.height();
    }
    form().hide();
}

TEST_P(MainWindowTest, eachWindowExistsOnceAndIsFreedWhenClosed)
{
    form().ClickMenuItemByCaption(QStringLiteral("采购单录入"));
    QWidget* first = form().findWindow(QStringLiteral("Pur_EnterPurchasNoteForm"));
    // A second click reuses the open widget instead of building another.
    form().ClickMenuItemByCaption(QStringLiteral("采购单录入"));
    EXPECT_EQ(form().findWindow(QStringLiteral("Pur_EnterPurchasNoteForm")), first);
    EXPECT_EQ(openWindows().size(), 1);

    // Closing the widget, then draining the deferred deletions, must free both the widget and its
    // frame. The next click then builds a new one.
    first->close();
    flushDeletes();
    EXPECT_TRUE(openWindows().isEmpty());
    EXPECT_TRUE(form().mdiArea()->subWindowList().isEmpty());
    form().ClickMenuItemByCaption(QStringLiteral("采购单录入"));
    EXPECT_EQ(openWindows(), QStringList{QStringLiteral("Pur_EnterPurchasNoteForm")});
}

TEST_P(MainWindowTest, theStartBuildsNoFunctionWindowBeforeItsItemIsChosen)
{
    // Registering every module and building the menu keep factories only: a window built
    // ahead would cost every start its widgets and its statements.
    flushDeletes();
    auto built = [] {
        QStringList out;
        for (QWidget* w : QApplication::allWidgets())
            if (qobject_cast<core::FunctionWindow*>(w) || core::windowFactory(w->objectName()))
                out << w->objectName();
        return out;
    };
    EXPECT_EQ(built(), QStringList());
    form().ClickMenuItemByCaption(QStringLiteral("采购单录入"));
    EXPECT_EQ(built(), QStringList{QStringLiteral("Pur_EnterPurchasNoteForm")});
}

// The conditions a menu item handed to a window, as statement text and bound values.
static QString conditionsOf(const core::FunctionWindow* w)
{
    QVariantList params;
    // joinConditions fills params with the bound values in order. The result reads as text
    // followed by the values, for example "(审批标志=?) [0]".
    QString text = core::joinConditions(w->menuConditions(), params);
    QStringList values;
    for (const QVariant& v : params)
        values << v.toString();
    return text + QStringLiteral(" [") + values.join(QStringLiteral(", ")) + QLatin1Char(']');
}

TEST_P(MainWindowTest, aWindowServingSeveralItemsKeepsItsCaptionAndTakesTheLatestExtras)
{
    form().ClickMenuItemByCaption(QStringLiteral("订货单修改"));
    core::FunctionWindow* w = functionWindow("Pro_ListOrderForm");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->taskText(), u"订货单修改");
    EXPECT_EQ(conditionsOf(w), u"(审批标志=?) [0]");

    // The same window is reused: its caption stays that of the first item, while the task text and
    // conditions come from the latest item.
    form().ClickMenuItemByCaption(QStringLiteral("订货单审核"));
    EXPECT_EQ(functionWindow("Pro_ListOrderForm"), w);
    EXPECT_EQ(w->caption(), u"订货单修改");
    EXPECT_EQ(w->taskText(), u"订货单审批");
    EXPECT_EQ(conditionsOf(w), u"(审批标志=?) [0]");

    form().ClickMenuItemByCaption(QStringLiteral("生产单生成"));
    EXPECT_EQ(w->caption(), u"订货单修改");
    EXPECT_EQ(w->taskText(), u"订货单生成");
    // 生产单生成 adds a second condition, giving two bound values, 1 and 0, in that order.
    EXPECT_EQ(conditionsOf(w), u"(审批标志=?) AND (生成标志=?) [1, 0]");

    // The purchase-return approval list gets its task text only when it is created.
    form().ClickMenuItemByCaption(QStringLiteral("购退单审批"));
    core::FunctionWindow* returns = functionWindow("Pur_ListPurchasExitNoteForm");
    ASSERT_NE(returns, nullptr);
    EXPECT_EQ(returns->taskText(), u"购退单审批");
    EXPECT_EQ(conditionsOf(returns), u"(Pur_购退单主表.审批标志=?) [0]");

    // The dictionary window takes the caption of every item that opens it.
    form().ClickMenuItemByCaption(QStringLiteral("计量单位设置"));
    form().ClickMenuItemByCaption(QStringLiteral("付款方式设置"));
    // The dictionary window follows the latest item's caption instead of keeping the first one.
    EXPECT_EQ(functionWindow("Bas_InitDataDictForm")->caption(), u"付款方式设置");
    EXPECT_TRUE(messages().texts().isEmpty());
}

TEST_P(MainWindowTest, aDisabledItemDoesNothingAndAHiddenOneRuns)
{
    // 生产单录入 is disabled. Opening it by caption, through a favourite button and by triggering its
    // action must all open nothing.
    form().ClickMenuItemByCaption(QStringLiteral("生产单录入"));
    conn().insert(QStringLiteral("Sys_喜爱功能表"),
                  {{QStringLiteral("用户编号"), QStringLiteral("180001")},
                   {QStringLiteral("功能名称"), QStringLiteral("生产单录入")}});
    form().LoadFavouriteButtons();
    form().favouriteButton(1)->click();
    form().menuItems(QStringLiteral("生产单录入")).front()->trigger();
    EXPECT_TRUE(openWindows().isEmpty());

    // 款项交割录入 is hidden but enabled, so choosing it by caption runs it without a message.
    form().ClickMenuItemByCaption(QStringLiteral("款项交割录入"));
    EXPECT_EQ(openWindows(), QStringList{QStringLiteral("Cas_EnterGiveMemoryForm")});
    EXPECT_TRUE(messages().texts().isEmpty());
}

TEST_P(MainWindowTest, aFunctionWithoutItsWindowOpensAPlaceholderSayingSo)
{
    app::MenuEntry entry;
    entry.caption = QStringLiteral("试验功能");
    entry.component = QStringLiteral("Xyz_NotBuiltForm");
    // No factory is registered for this component, so openFunction returns a PlaceholderWindow
    // named after the component and titled with the caption.
    auto* w = qobject_cast<app::PlaceholderWindow*>(form().openFunction(entry));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->objectName(), u"Xyz_NotBuiltForm");
    EXPECT_EQ(w->caption(), u"试验功能");
    EXPECT_TRUE(w->text().contains(u"试验功能"));
    EXPECT_TRUE(w->text().contains(u"暂未开放"));
    EXPECT_EQ(qobject_cast<QMdiSubWindow*>(w->parentWidget())->windowTitle(), u"试验功能");
}

// A window that keeps what it was handed over.
class HandedOverWindow : public core::FunctionWindow
{
public:
    void applyExtras(const QVariantMap& extras) override
    {
        // Keeps each "open" value before calling the base class, so the base class's handling of
        // the extras still runs.
        if (extras.contains(QStringLiteral("open")))
            opened << extras.value(QStringLiteral("open")).toString();
        core::FunctionWindow::applyExtras(extras);
    }
    QStringList opened;
};

TEST_P(MainWindowTest, aQueryRowOpensItsWindowWithTheRowsKey)
{
    core::registerWindow(QStringLiteral("Test_ShowNoteForm"), [] { return new HandedOverWindow; });
    core::registerWindow(QStringLiteral("Test_FindNoteForm"), [] {
        core::QueryDescription d;
        d.component = "Test_FindNoteForm";
        d.select = "SELECT 入库单号 FROM Lib_入库单主表";
        d.tables = {QStringLiteral("Lib_入库单主表")};
        d.columns = {{"入库单号"}};
        d.openComponent = "Test_ShowNoteForm";
        d.keyColumn = "入库单号";
        // runOnOpen is false, so opening the query runs no statement against Lib_入库单主表.
        d.runOnOpen = false;
        return new core::QueryForm(d);
    });
    app::MenuEntry entry;
    entry.caption = QStringLiteral("试验查询");
    entry.component = QStringLiteral("Test_FindNoteForm");
    auto* query = qobject_cast<core::QueryForm*>(form().openFunction(entry));
    ASSERT_NE(query, nullptr);
    // Two open requests with different keys reuse one window, which receives both keys in order.
    emit query->openRequested(QStringLiteral("Test_ShowNoteForm"), QStringLiteral("IL20261212001"));
    emit query->openRequested(QStringLiteral("Test_ShowNoteForm"), QStringLiteral("IL20261212002"));
    auto* shown = dynamic_cast<HandedOverWindow*>(form().findWindow(QStringLiteral("Test_ShowNoteForm")));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->opened, (QStringList{QStringLiteral("IL20261212001"), QStringLiteral("IL20261212002")}));
    // The query window and the one window it opened.
    EXPECT_EQ(openWindows().size(), 2);
}

TEST_P(MainWindowTest, favouriteButtonsFollowTheUsersRows)
{
    auto favourites = [&](int count) {
        // Each call starts from an empty favourites table, so its rows alone decide the nine
        // captions.
        conn().exec(QStringLiteral("Delete From Sys_喜爱功能表"));
        for (int i = 0; i < count; ++i)
            conn().insert(QStringLiteral("Sys_喜爱功能表"),
                          {{QStringLiteral("用户编号"), QStringLiteral("180001")},
                           {QStringLiteral("功能名称"), QStringLiteral("功能%1").arg(i + 1)}});
        // Another user's favourites never show.
        conn().insert(QStringLiteral("Sys_喜爱功能表"),
                      {{QStringLiteral("用户编号"), QStringLiteral("190001")},
                       {QStringLiteral("功能名称"), QStringLiteral("别人的")}});
        form().LoadFavouriteButtons();
        QStringList captions;
        for (int i = 1; i <= 9; ++i)
            captions << form().favouriteButton(i)->text();
        return captions.join(u',');
    };
    EXPECT_EQ(favourites(0), u"未设置,未设置,未设置,未设置,未设置,未设置,未设置,未设置,未设置");
    // With 0 rows every button shows 未设置. With some rows, the buttons past the last row show 未定义.
    // With 10 rows only the first nine are shown.
    EXPECT_EQ(favourites(3), u"功能1,功能2,功能3,未定义,未定义,未定义,未定义,未定义,未定义");
    EXPECT_EQ(favourites(10), u"功能1,功能2,功能3,功能4,功能5,功能6,功能7,功能8,功能9");
}

TEST_P(MainWindowTest, aFavouriteRunsEveryItemOfItsCaption)
{
    for (const char* name : {"生产单查询", "退出系统"})
        conn().insert(QStringLiteral("Sys_喜爱功能表"),
                      {{QStringLiteral("用户编号"), QStringLiteral("180001")},
                       {QStringLiteral("功能名称"), QString::fromUtf8(name)}});
    form().LoadFavouriteButtons();
    // Button 1 runs every menu entry with its caption, so both 生产单查询 windows open.
    form().favouriteButton(1)->click();
    EXPECT_EQ(openWindows(), (QStringList{QStringLiteral("Pro_FindProductNote2Form"),
                                          QStringLiteral("Pro_FindrProductNoteForm")}));
    // 未定义 and 未设置 match no item.
    form().favouriteButton(3)->click();
    form().ClickMenuItemByCaption(QStringLiteral("未设置"));
    EXPECT_EQ(openWindows().size(), 2);
    EXPECT_TRUE(messages().texts().isEmpty());

    // The popup's 退出系统 is an item too.
    const bool quitOnClose = qApp->quitOnLastWindowClosed();
    // Closing to the last window must not quit the test application. The setting is restored
    // afterwards.
    qApp->setQuitOnLastWindowClosed(false);
    form().show();
    ASSERT_TRUE(form().isVisible());
    // Button 2 holds 退出系统, so clicking it must hide the shown form.
    form().favouriteButton(2)->click();
    EXPECT_FALSE(form().isVisible());
    qApp->setQuitOnLastWindowClosed(quitOnClose);
}

// The memo function is in the catalogue without a menu item: chosen as a favourite, it opens
// the memo window instead of a button that does nothing.
TEST_P(MainWindowTest, aFavouriteOfTheMemoFunctionOpensTheMemoWindow)
{
    conn().insert(QStringLiteral("Sys_喜爱功能表"), {{QStringLiteral("用户编号"), QStringLiteral("180001")},
                                                    {QStringLiteral("功能名称"), QStringLiteral("备忘录信息管理")}});
    form().LoadFavouriteButtons();
    form().favouriteButton(1)->click();
    EXPECT_EQ(openWindows(), (QStringList{QStringLiteral("Sys_MemoAdminForm")}));
}

TEST_P(MainWindowTest, theMemoListShowsTheOpenMemosOfTheOrganisationNewestFirst)
{
    // Inserts one memo dated like the others, with the given subject, organisation and done flag.
    auto memo = [&](const char* subject, const char* organisation, int done) {
        conn().insert(QStringLiteral("Sys_备忘录表"),
                      {{QStringLiteral("主题"), QString::fromUtf8(subject)},
                       {QStringLiteral("内容"), QStringLiteral("内容")},
                       {QStringLiteral("日期"), QDateTime(QDate(2026, 12, 1), QTime())},
                       {QStringLiteral("完成标志"), done},
                       {QStringLiteral("机构编号"), QString::fromUtf8(organisation)},
                       {QStringLiteral("创建人"), QStringLiteral("系统管理员")}});
    };
    memo("第一条", "18", 0);
    memo("已完成", "18", 1);
    memo("别的机构", "19", 0);
    // Open memos of organisation 18 are 第一条 and 第二条. The done memo and the one of organisation 19
    // must not be listed.
    memo("第二条", "18", 0);
    form().MenuItem2Click(); // 刷新日志
    QStringList subjects;
    for (int r = 0; r < form().memos().rowCount(); ++r)
        subjects << form().memos().field(r, QStringLiteral("主题")).asString();
    // All memos share one date, yet the later-inserted 第二条 is expected first.
    EXPECT_EQ(subjects, (QStringList{QStringLiteral("第二条"), QStringLiteral("第一条")}));
    ASSERT_EQ(form().memoList()->model()->rowCount(), 2);
    // The list's column 1 holds the subject.
    EXPECT_EQ(form().memoList()->model()->index(0, 1).data().toString(), u"第二条");

    // A double-click opens the memo window on that memo.
    emit form().memoList()->doubleClicked(form().memoList()->model()->index(1, 1));
    auto* w = functionWindow("Sys_MemoAdminForm");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->caption(), u"备忘录信息管理");

    // Nobody signed in: 刷新日志 leaves the list as it was.
    core::Session::signOut();
    memo("第三条", "18", 0);
    // Signed out, the refresh must leave the two rows already loaded rather than load 第三条.
    form().MenuItem2Click();
    EXPECT_EQ(form().memos().rowCount(), 2);
}

// A reminder window that lists as many rows as it is told.
class FakeReminder : public core::FunctionWindow
{
public:
    // The row count is passed as the reminderRows property. The timer test expects a reminder with
    // 0 rows not to stay open.
    explicit FakeReminder(int rows) { setProperty("reminderRows", rows); }
};

class ReminderFactory
{
public:
    // Saves the registered reminder factory and installs the given one. The destructor puts the
    // saved one back, even when an assertion leaves the block early.
    explicit ReminderFactory(core::WindowFactory factory)
        : m_saved(core::windowFactory(QStringLiteral("Pro_AlterSendGoodForm")))
    {
        core::registerWindow(QStringLiteral("Pro_AlterSendGoodForm"), std::move(factory));
    }
    ~ReminderFactory() { core::registerWindow(QStringLiteral("Pro_AlterSendGoodForm"), m_saved); }

private:
    core::WindowFactory m_saved;
};

TEST_P(MainWindowTest, theTimerShowsTheReminderOnlyWithRowsAndOnlyToHoldersOfItsRow)
{
    addUser(QStringLiteral("180002"), QStringLiteral("王五"), QStringLiteral("pw"));
    // The timer checks the 生产交货提醒 row, a different row from the 交货提醒 one checked at sign-in.
    grant(QStringLiteral("180002"), QStringLiteral("生产交货提醒"));
    const QString reminder = QStringLiteral("Pro_AlterSendGoodForm");
    {
        ReminderFactory empty([] { return new FakeReminder(0); });
        signInAs(QStringLiteral("180002"), QStringLiteral("王五"));
        form().Timer1Timer();
        // Lets a reminder built and dismissed during the tick be deleted before the check.
        flushDeletes();
        EXPECT_EQ(form().findWindow(reminder), nullptr);
    }
    {
        ReminderFactory full([] { return new FakeReminder(2); });
        form().Timer1Timer();
        QWidget* w = form().findWindow(reminder);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->windowTitle(), u"交货提醒");
        // Closing the reminder and draining deletions must remove it from the registry of open
        // windows.
        w->close();
        flushDeletes();
        EXPECT_EQ(form().findWindow(reminder), nullptr);

        // Before anyone signs in the tick finds no row.
        core::Session::signOut();
        form().Timer1Timer();
        EXPECT_EQ(form().findWindow(reminder), nullptr);
    }
    // The tick refreshes the memos too.
    signInAs(QStringLiteral("180002"), QStringLiteral("王五"));
    // A memo without a date, for organisation 18, must show up after the next tick.
    conn().insert(QStringLiteral("Sys_备忘录表"), {{QStringLiteral("主题"), QStringLiteral("新的")},
                                                   {QStringLiteral("完成标志"), 0},
                                                   {QStringLiteral("机构编号"), QStringLiteral("18")}});
    form().Timer1Timer();
    EXPECT_EQ(form().memos().rowCount(), 1);
    EXPECT_TRUE(messages().texts().isEmpty());
}

TEST_P(MainWindowTest, helpItemsOpenTheDocumentAndTheConfiguredPage)
{
    QList<QUrl> opened;
    // Replaces the program's opener, so nothing is launched; each address is recorded and reported
    // as opened.
    app::MainForm::setShellOpen([&](const QUrl& url) {
        opened << url;
        return true;
    });
    // With no Help folder, nothing opens and one message names manual.html.
    form().ClickMenuItemByCaption(QStringLiteral("使用说明"));
    ASSERT_EQ(messages().texts().size(), 1);
    EXPECT_TRUE(messages().lastText().contains(u"manual.html"));

    // The old Word document where a site kept it, and the manual once it is there.
    QDir(programDirectory()).mkpath(QStringLiteral("Help"));
    QFile word(QDir(programDirectory()).filePath(QStringLiteral("Help/Help110.DOC")));
    ASSERT_TRUE(word.open(QIODevice::WriteOnly));
    word.close();
    form().ClickMenuItemByCaption(QStringLiteral("使用说明"));
    QFile doc(QDir(programDirectory()).filePath(QStringLiteral("Help/manual.html")));
    ASSERT_TRUE(doc.open(QIODevice::WriteOnly));
    doc.close();
    // With both files present, manual.html is opened instead of the Word document.
    form().ClickMenuItemByCaption(QStringLiteral("使用说明"));

    // No address configured, a program instead of a page, and a page.
    app::ConfigFile config(QString{});
    form().ClickMenuItemByCaption(QStringLiteral("在线帮助"));
    config.helpAddress = QStringLiteral("file:///bin/sh");
    form().applyConfig(config);
    // A file address that points to a program is not opened. The test expects one message for it.
    form().ClickMenuItemByCaption(QStringLiteral("在线帮助"));
    config.helpAddress = QStringLiteral("https://help.example.com/erp");
    form().applyConfig(config);
    form().ClickMenuItemByCaption(QStringLiteral("在线帮助"));
    // Restores the default opener, so later tests do not write into opened.
    app::MainForm::setShellOpen({});

    EXPECT_EQ(opened, (QList<QUrl>{QUrl::fromLocalFile(word.fileName()), QUrl::fromLocalFile(doc.fileName()),
                                   QUrl(QStringLiteral("https://help.example.com/erp"))}));
    // Three messages: the missing manual, no address, and the refused program. The two successful
    // document openings show none.
    EXPECT_EQ(messages().texts().size(), 3);
}

TEST_P(MainWindowTest, theBackgroundPictureIsShownWhenPresent)
{
    form().setBackgroundPicture(QDir(programDirectory()).filePath(QStringLiteral("Images/View/23.jpg")));
    // A missing picture only leaves the form without a background, with no message.
    EXPECT_FALSE(form().hasBackgroundPicture());
    QDir(programDirectory()).mkpath(QStringLiteral("Images/View"));
    QImage picture(64, 40, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    // A 64×40 JPEG is written at the same path, and loading it must succeed silently.
    ASSERT_TRUE(picture.save(QDir(programDirectory()).filePath(QStringLiteral("Images/View/23.jpg")), "JPG"));
    form().setBackgroundPicture(QDir(programDirectory()).filePath(QStringLiteral("Images/View/23.jpg")));
    EXPECT_TRUE(form().hasBackgroundPicture());
    EXPECT_TRUE(messages().texts().isEmpty());
}

// Runs on SQLite only, since the main window behaves alike on every backend.
INSTANTIATE_TEST_SUITE_P(Db, MainWindowTest, ::testing::Values(db::Backend::SQLite), test::backendParamName);

} // namespace
