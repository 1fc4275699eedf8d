// The delivery reminder: which production notes it lists and how it colours them, 查看, the
// cut-off taken once, and the main window's timer, which shows an open reminder as it stands.
#include "core/RowSetModel.h"
#include "core/services/Clock.h"
#include "orders/Pro_AlterSendGoodForm.h"
#include "production/Pro_ShowProductNoteForm.h"
#include "tests/test_shell.h"

#include <QLineEdit>
#include <QTableView>
#include <QToolButton>

namespace {

using orders::Pro_AlterSendGoodForm;

class ReminderTest : public test::ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        core::Clock::set(QDateTime(QDate(2026, 12, 10), QTime(9, 0)));
        signInAs(QStringLiteral("180001"), QStringLiteral("系统管理员"));
    }
    void TearDown() override
    {
        core::Clock::reset();
        ShellTest::TearDown();
    }
    void addNote(const char* number, const QDateTime& due, int finished = 0, const char* organisation = "18")
    {
        conn().insert(QStringLiteral("Pro_生产单主表"),
                      {{QStringLiteral("生产单号"), QString::fromUtf8(number)},
                       {QStringLiteral("机构编号"), QString::fromUtf8(organisation)},
                       {QStringLiteral("订单数量"), 10},
                       {QStringLiteral("单价"), 3.5},
                       {QStringLiteral("完成标志"), finished},
                       {QStringLiteral("交货日期"), due}});
    }
    static QDateTime day(int fromToday, int hour = 0)
    {
        return QDateTime(QDate(2026, 12, 10).addDays(fromToday), QTime(hour, 0));
    }
    static QStringList listed(Pro_AlterSendGoodForm& w)
    {
        QStringList out;
        for (int r = 0; r < w.model()->rowCount(); ++r)
            out << w.model()->value(r, QStringLiteral("生产单号")).toString();
        return out;
    }
};

// Due within three days (any hour of the third) or late, unfinished, of this organisation.
TEST_P(ReminderTest, ListsTheNotesDueWithinThreeDaysInTheirColours)
{
    addNote("PN01", day(3, 15));
    addNote("PN02", day(4));
    addNote("PN03", day(-30), 1);
    addNote("PN04", day(-1));
    addNote("PN05", day(1));
    addNote("PN06", day(0, 8));
    addNote("PN07", day(-2), 0, "19");
    conn().exec(QStringLiteral("Update Pro_生产单主表 Set 制版状态='已备料' Where 生产单号='PN01'"));
    Pro_AlterSendGoodForm w;
    EXPECT_EQ(listed(w), (QStringList{"PN01", "PN04", "PN05", "PN06"}));
    // 材料状态 (the note's 制版状态) is kept hidden between 已送数量 and 入库状态.
    QStringList titles;
    for (int c = 0; c < w.model()->columnCount(); ++c)
        titles << w.model()->headerData(c, Qt::Horizontal).toString();
    const int material = titles.indexOf(QStringLiteral("材料状态"));
    ASSERT_GT(material, 0) << titles.join(u',').toStdString();
    EXPECT_EQ(titles.value(material - 1), QStringLiteral("已送数量"));
    EXPECT_EQ(titles.value(material + 1), QStringLiteral("入库状态"));
    EXPECT_TRUE(w.grid()->isColumnHidden(material));
    EXPECT_EQ(w.model()->index(0, material).data().toString(), QStringLiteral("已备料"));
    EXPECT_EQ(w.reminderRows(), 4);
    const auto late = w.rowColours(1);
    ASSERT_TRUE(late.has_value());
    EXPECT_EQ(late->first, QColor(Qt::red));
    EXPECT_EQ(late->second, QColor(Qt::yellow));
    const auto ahead = w.rowColours(2);
    ASSERT_TRUE(ahead.has_value());
    EXPECT_EQ(ahead->first, QColor(Qt::black));
    EXPECT_EQ(ahead->second.red() + ahead->second.green() * 256 + ahead->second.blue() * 65536, 8454016);
    EXPECT_FALSE(w.rowColours(3).has_value()); // due today
}

TEST_P(ReminderTest, ViewShowsTheNoteWithoutItsPrice)
{
    auto* w = static_cast<Pro_AlterSendGoodForm*>(form().openWindow(
        QStringLiteral("Pro_AlterSendGoodForm"), QStringLiteral("交货提醒"), true, {}, {}, true));
    ASSERT_NE(w, nullptr);
    // Nothing listed, nothing to view.
    EXPECT_FALSE(w->toolButton(QStringLiteral("ToolButton2"))->isEnabled());
    addNote("PN01", day(1));
    w->refresh();
    w->grid()->setCurrentIndex(w->model()->index(0, 0));
    w->toolButton(QStringLiteral("ToolButton2"))->click();
    auto* note = qobject_cast<production::Pro_ShowProductNoteForm*>(
        form().findWindow(QStringLiteral("Pro_ShowProductNoteForm")));
    ASSERT_NE(note, nullptr);
    EXPECT_FALSE(note->box("单价")->isVisibleTo(note));
    EXPECT_FALSE(note->amountBox()->isVisibleTo(note));
}

// The cut-off is taken once, when the reminder is made: 刷新 lists again up to that day. The
// timer finding the reminder open does not list again; it shows it while it has rows and
// closes it once it has none. A reminder made later takes its own day's cut-off.
TEST_P(ReminderTest, TheCutOffIsTakenOnceAndTheTimerShowsAnOpenReminderAsItStands)
{
    addUser(QStringLiteral("180002"), QStringLiteral("王五"), QStringLiteral("pw"));
    grant(QStringLiteral("180002"), QStringLiteral("生产交货提醒"));
    signInAs(QStringLiteral("180002"), QStringLiteral("王五"));
    const QString reminder = QStringLiteral("Pro_AlterSendGoodForm");
    addNote("PN01", day(2));
    addNote("PN02", day(6));
    form().Timer1Timer();
    auto* w = qobject_cast<Pro_AlterSendGoodForm*>(form().findWindow(reminder));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(listed(*w), QStringList{"PN01"});
    core::Clock::set(QDateTime(QDate(2026, 12, 13), QTime(9, 0)));
    addNote("PN03", day(1));
    form().Timer1Timer();
    EXPECT_EQ(form().findWindow(reminder), w);
    EXPECT_EQ(listed(*w), QStringList{"PN01"}) << "the timer does not list again";
    w->toolButton(QStringLiteral("ToolButton1"))->click();
    EXPECT_EQ(listed(*w), (QStringList{"PN01", "PN03"})) << "刷新: up to the cut-off of 12-13";
    conn().exec(QStringLiteral("Update Pro_生产单主表 Set 完成标志=1"));
    form().Timer1Timer();
    EXPECT_EQ(form().findWindow(reminder), w) << "still listing its rows";
    w->refresh();
    form().Timer1Timer();
    flushDeletes();
    EXPECT_EQ(form().findWindow(reminder), nullptr);

    conn().exec(QStringLiteral("Update Pro_生产单主表 Set 完成标志=0 Where 生产单号='PN02'"));
    form().Timer1Timer();
    w = qobject_cast<Pro_AlterSendGoodForm*>(form().findWindow(reminder));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(listed(*w), QStringList{"PN02"}) << "made on 12-13: due by 12-16";
}

ERP_ON_EVERY_BACKEND(ReminderTest);

} // namespace
