// 生产进度录入: which lines become progress rows, a failing row writing none, and the material
// status written back only where the note still holds what was loaded.
#include "core/PickListForm.h"
#include "core/RowSetModel.h"
#include "production/Pro_EnterprintingProcFrom.h"
#include "tests/FailingWrites.h"
#include "tests/WindowTest.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>

namespace {

using production::Pro_EnterprintingProcFrom;

// Each test starts with one approved note, PN001 (100 ordered, 20 delivered, 制版状态 部分), already
// loaded into a window in entry mode.
class ProgressEntryTest : public test::WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        conn().exec(QStringLiteral("Delete From Pro_生产单主表"));
        // Both tables are emptied so that the progress row counts start from zero.
        conn().exec(QStringLiteral("Delete From Pro_生产进度表"));
        conn().insert(QStringLiteral("Pro_生产单主表"), {{QStringLiteral("生产单号"), "PN001"},
                                                         {QStringLiteral("机构编号"), "18"},
                                                         {QStringLiteral("订单数量"), 100},
                                                         {QStringLiteral("已送数量"), 20},
                                                         {QStringLiteral("制版状态"), QStringLiteral("部分")},
                                                         {QStringLiteral("通过标志"), 1}});
        w = std::make_unique<Pro_EnterprintingProcFrom>();
        w->command(QStringLiteral("ToolButton1"))->trigger();
        w->loadNote(QStringLiteral("PN001"));
    }
    // The window is destroyed before the base TearDown runs.
    void TearDown() override
    {
        w.reset();
        WindowTest::TearDown();
    }
    // Every line gets the same date, so lines with the same process fall on the same day.
    void addLine(const char* process, double done)
    {
        const int line = w->lines()->appendLine();
        w->lines()->setValue(line, QStringLiteral("工序名称"), QString::fromUtf8(process));
        w->lines()->setValue(line, QStringLiteral("完成数量"), done);
        w->lines()->setValue(line, QStringLiteral("日期"), QDate(2026, 12, 12));
    }
    QString status() { return value(QStringLiteral("Select 制版状态 From Pro_生产单主表")); }
    std::unique_ptr<Pro_EnterprintingProcFrom> w;
};

TEST_P(ProgressEntryTest, LinesWithAProcessAndAQuantityBecomeRowsAndTheStatusGoesBackAsLoaded)
{
    // The 已送数量 of 20 shows as 20.0 in 送货数量.
    EXPECT_EQ(w->field("送货数量")->text(), QStringLiteral("20.0"));
    EXPECT_EQ(w->materialStatus()->currentText(), QStringLiteral("部分"));
    // Only the two 印刷 lines have both a process and a positive quantity; the blank, zero and
    // negative lines write no row.
    for (const auto& [process, done] :
         {std::pair{"印刷", 100.0}, {"印刷", 50.0}, {"", 10.0}, {"覆膜", 0.0}, {"覆膜", -3.0}})
        addLine(process, done);
    w->command(QStringLiteral("ToolButton3"))->trigger();
    // entering() is false once the save has finished; if it is not, the last message is printed.
    EXPECT_FALSE(w->entering()) << messages().lastText().toStdString();
    EXPECT_EQ(count(QStringLiteral("Pro_生产进度表")), 2) << "the same process twice a day: two rows";
    EXPECT_EQ(status(), QStringLiteral("部分"));
    EXPECT_EQ(logTexts().value(0), QStringLiteral("录入生产进度录入 信息, 生产单号: PN001"));
}

// 生产进度录入 asks for no right beyond the menu's: a user whose row holds no 新建 enters
// progress.
TEST_P(ProgressEntryTest, NewAsksForNoRightBeyondTheMenu)
{
    withdrawRight(QStringLiteral("生产进度录入"), QStringLiteral("新建"));
    Pro_EnterprintingProcFrom fresh;
    fresh.command(QStringLiteral("ToolButton1"))->trigger();
    EXPECT_TRUE(fresh.entering()) << messages().lastText().toStdString();
}

TEST_P(ProgressEntryTest, AFailingThirdRowWritesNoneAndAStatusChangedMeanwhileSurvives)
{
    for (int i = 1; i <= 5; ++i)
        addLine("印刷", i);
    {
        // Inside this scope, the insert whose 完成数量 is 3, that is the third line, fails.
        test::FailingWrites failing(conn(), QStringLiteral("INSERT"), QStringLiteral("Pro_生产进度表"),
                                    QStringLiteral("完成数量"), QStringLiteral("3"));
        w->command(QStringLiteral("ToolButton3"))->trigger();
        EXPECT_TRUE(w->entering());
        EXPECT_EQ(count(QStringLiteral("Pro_生产进度表")), 0);
        EXPECT_EQ(w->lines()->rowCount(), 5) << "the input stays";
    }
    // Another workstation sets the material status in the note's edit window meanwhile.
    secondConnection()->exec(QStringLiteral("Update Pro_生产单主表 Set 制版状态='全部'"));
    // Retried after the failing scope, all five lines are written.
    w->command(QStringLiteral("ToolButton3"))->trigger();
    EXPECT_FALSE(w->entering()) << messages().lastText().toStdString();
    EXPECT_EQ(count(QStringLiteral("Pro_生产进度表")), 5);
    // The 全部 set by the second connection survives, because the note no longer holds the 部分 that
    // the window loaded.
    EXPECT_EQ(status(), QStringLiteral("全部"));
}

// The note list offers the approved notes with something left to deliver: a note delivered
// in full, or beyond, has no progress to report.
TEST_P(ProgressEntryTest, TheNoteListOffersApprovedNotesNotYetDeliveredInFull)
{
    struct Note
    {
        const char* number;
        double ordered, delivered;
        int passed;
        bool offered;
    };
    // PN002 has 9.5 of 10 delivered and is offered. PN003 (exactly 10), PN004 (12) and PN005
    // (unapproved) are not. PN006, with nothing delivered, is offered.
    const Note notes[] = {
        {"PN002", 10, 9.5, 1, true}, {"PN003", 10, 10, 1, false}, {"PN004", 10, 12, 1, false},
        {"PN005", 10, 0, 0, false},  {"PN006", 10, 0, 1, true},
    };
    for (const Note& n : notes)
        conn().insert(QStringLiteral("Pro_生产单主表"), {{QStringLiteral("生产单号"), n.number},
                                                         {QStringLiteral("机构编号"), "18"},
                                                         {QStringLiteral("订单数量"), n.ordered},
                                                         {QStringLiteral("已送数量"), n.delivered},
                                                         {QStringLiteral("通过标志"), n.passed}});
    w->pickNote();
    // The list is looked up by name, and unique_ptr takes ownership of it.
    std::unique_ptr<core::PickListForm> list(
        core::PickListForm::find(QStringLiteral("Pro_ListProductNoteForm")));
    ASSERT_NE(list, nullptr);
    QStringList offered;
    for (int r = 0; r < list->model()->rowCount(); ++r)
        offered << list->model()->value(r, QStringLiteral("生产单号")).toString();
    // PN001 from SetUp (100 ordered, 20 delivered, approved) comes first, followed by the offered
    // notes in insertion order.
    QStringList expected{QStringLiteral("PN001")};
    for (const Note& n : notes)
        if (n.offered)
            expected << QString::fromUtf8(n.number);
    EXPECT_EQ(offered, expected);
}

ERP_ON_EVERY_BACKEND(ProgressEntryTest);

} // namespace
