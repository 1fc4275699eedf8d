// The delivery reminder: which production notes it lists and how it colours them, 查看, and
// the main window's sign-in and timer, which rerun it with the day's cut-off.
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
    Pro_AlterSendGoodForm w;
    EXPECT_EQ(listed(w), (QStringList{"PN01", "PN04", "PN05", "PN06"}));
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

// The timer shows the reminder only with rows, and a reminder left open lists what fell due
// since it was opened; with nothing left it is closed.
TEST_P(ReminderTest, TheTimerRerunsTheReminderWithTheDaysCutOff)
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
    form().Timer1Timer();
    EXPECT_EQ(form().findWindow(reminder), w);
    EXPECT_EQ(listed(*w), (QStringList{"PN01", "PN02"}));
    // 刷新 too.
    addNote("PN03", day(5));
    w->toolButton(QStringLiteral("ToolButton1"))->click();
    EXPECT_EQ(listed(*w), (QStringList{"PN01", "PN02", "PN03"}));
    conn().exec(QStringLiteral("Update Pro_生产单主表 Set 完成标志=1"));
    form().Timer1Timer();
    flushDeletes();
    EXPECT_EQ(form().findWindow(reminder), nullptr);
}

ERP_ON_EVERY_BACKEND(ReminderTest);

} // namespace
