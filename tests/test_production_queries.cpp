// The production-note queries: the approved-only query keeps its condition in every search,
// the finished/unfinished boxes exclude each other, the all-notes query exports under its
// titles, and the note display shows the price and amount as each query says.
#include "core/ColumnChooser.h"
#include "core/RowSetModel.h"
#include "core/print/GridExport.h"
#include "production/Pro_ShowProductNoteForm.h"
#include "production/ProductNoteQueries.h"
#include "tests/WindowTest.h"
#include "tests/test_print_workbook.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUrl>

namespace {

using production::Pro_FindProductNote2Form;
using production::Pro_FindrProductNoteForm;

// Each test of this fixture starts from the three notes that SetUp writes, so every expected list
// below is drawn from those three rows alone.
class ProductionQueryTest : public test::WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // The table is emptied first so that each query sees only these notes and not rows left by
        // the base setup or an earlier test.
        conn().exec(QStringLiteral("Delete From Pro_生产单主表"));
        // PN001 is approved and unfinished, PN002 is unapproved, and PN003 is approved and
        // finished. The department goes into the 材料 column, and every note has 订单数量 10 and 单价 3.5.
        struct Note
        {
            const char *number, *department;
            int approved, finished;
        } notes[] = {{"PN001", "印刷", 1, 0}, {"PN002", "印刷", 0, 0}, {"PN003", "包装", 1, 1}};
        for (const Note& n : notes)
            conn().insert(QStringLiteral("Pro_生产单主表"),
                          {{QStringLiteral("生产单号"), QString::fromUtf8(n.number)},
                           {QStringLiteral("机构编号"), "18"},
                           {QStringLiteral("单据日期"), QDate(2026, 12, 1)},
                           {QStringLiteral("交货日期"), QDate(2026, 12, 20)},
                           {QStringLiteral("订单数量"), 10},
                           {QStringLiteral("单价"), 3.5},
                           {QStringLiteral("材料"), QString::fromUtf8(n.department)},
                           {QStringLiteral("通过标志"), n.approved},
                           {QStringLiteral("完成标志"), n.finished}});
    }
    // Clicks ToolButton1 to run the search, then collects 生产单号 in the model's row order; the tests
    // compare these ordered lists exactly.
    static QStringList listed(core::QueryForm& q)
    {
        QTest::mouseClick(q.toolButton(QStringLiteral("ToolButton1")), Qt::LeftButton);
        QStringList out;
        for (int r = 0; r < q.model()->rowCount(); ++r)
            out << q.model()->value(r, QStringLiteral("生产单号")).toString();
        return out;
    }
};

TEST_P(ProductionQueryTest, ApprovedOnlyInEverySearchAndTheStateBoxesExcludeEachOther)
{
    Pro_FindrProductNoteForm q;
    q.show();
    settle();
    // PN002 is missing even with no search text, because its 通过标志 is 0.
    EXPECT_EQ(listed(q), (QStringList{"PN001", "PN003"}));
    auto* chooser = q.findChild<core::ColumnChooser*>(QStringLiteral("ComboBox1"));
    ASSERT_TRUE(chooser->choose(QStringLiteral("Pro_生产单主表.材料")));
    q.findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(QStringLiteral("印刷"));
    EXPECT_EQ(listed(q), QStringList{"PN001"}) << "PN002 is of 印刷 but not approved";
    // The text is cleared so that the checks below filter by the state boxes alone.
    q.findChild<QLineEdit*>(QStringLiteral("Edit1"))->clear();
    auto* unfinished = q.findChild<QCheckBox*>(QStringLiteral("CheckBox1"));
    auto* finished = q.findChild<QCheckBox*>(QStringLiteral("CheckBox2"));
    unfinished->setChecked(true);
    // With only the unfinished box checked, PN003 drops out because it is finished and PN002
    // because it is not approved, leaving PN001.
    EXPECT_EQ(listed(q), QStringList{"PN001"});
    finished->setChecked(true);
    // Checking the finished box unchecks the unfinished one, so the search runs on 完成标志 alone and
    // gives PN003.
    EXPECT_FALSE(unfinished->isChecked());
    EXPECT_EQ(listed(q), QStringList{"PN003"});

    Pro_FindProductNote2Form all;
    all.show();
    settle();
    // The all-notes query has no approval condition, so PN002 is listed too.
    EXPECT_EQ(listed(all), (QStringList{"PN001", "PN002", "PN003"}));
}

TEST_P(ProductionQueryTest, AllNotesExportUnderItsTitlesAndTheDisplayShowsWhatEachQueryAllows)
{
    Pro_FindProductNote2Form all;
    all.show();
    settle();
    ASSERT_EQ(listed(all).size(), 3);
    QTemporaryDir dir;
    QStringList opened;
    // Exports go into the temporary directory, and the file to be opened is recorded instead of
    // launched; returning true reports that the open succeeded.
    print::exportEnvironment().directory = dir.path();
    print::exportEnvironment().openFile = [&](const QUrl& url) {
        opened << url.toLocalFile();
        return true;
    };
    QTest::mouseClick(all.toolButton(QStringLiteral("ToolButton4")), Qt::LeftButton);
    // The environment is reset straight after the click, before any ASSERT can end the test and
    // leave it redirected.
    print::resetExportEnvironment();
    ASSERT_EQ(opened.size(), 1) << messages().lastText().toStdString();
    const test::Cells cells = test::readWorkbook(opened.front());
    // Cells are keyed by (row, column); the title is at row 2, column 3, and the date range is at
    // row 3.
    EXPECT_EQ(cells.at({2, 3}), QStringLiteral("(生产订单情况表)"));
    EXPECT_EQ(cells.at({3, 3}), QStringLiteral("--至--"));
    QString first;
    // Looks for the column whose row-4 caption is 生产单号 and reads row 5 of that column; the count
    // check keeps at() from throwing when row 5 is empty there.
    for (const auto& [at, text] : cells)
        if (at.first == 4 && text == u"生产单号")
            first = cells.count({5, at.second}) ? cells.at({5, at.second}) : QString();
    EXPECT_EQ(first, QStringLiteral("PN001")) << "captions in row 4, the rows from row 5";

    // One display, opened from the approved-only query, then again from the all-notes query.
    Pro_FindrProductNoteForm approved;
    approved.show();
    settle();
    listed(approved);
    auto* note = new production::Pro_ShowProductNoteForm;
    std::unique_ptr<QWidget> keep(note);
    note->applyExtras({{QStringLiteral("open"), QStringLiteral("PN001")}});
    note->show();
    // Row 0 is selected so that ToolButton2 shows that note in the open display.
    approved.grid()->setCurrentIndex(approved.model()->index(0, 0));
    QTest::mouseClick(approved.toolButton(QStringLiteral("ToolButton2")), Qt::LeftButton);
    // Opened from the approved-only query, the display hides both 单价 and the amount.
    EXPECT_FALSE(note->box("单价")->isVisibleTo(note));
    EXPECT_FALSE(note->amountBox()->isVisibleTo(note));
    all.grid()->setCurrentIndex(all.model()->index(0, 0));
    QTest::mouseClick(all.toolButton(QStringLiteral("ToolButton2")), Qt::LeftButton);
    EXPECT_TRUE(note->box("单价")->isVisibleTo(note));
    EXPECT_FALSE(note->amountBox()->isVisibleTo(note)) << "the amount stays hidden";
}

// The notes' ordered, stored and delivered quantities show one decimal ("##0.0"); the grid
// base's other fixed-decimal format shows four ("##0.0000").
TEST_P(ProductionQueryTest, QuantitiesShowOneDecimal)
{
    // 12.34 gives 12.3, 0.06 rounds up to 0.1, and 1.23456 rounds to 1.2346.
    struct Case
    {
        double value;
        core::Format format;
        const char* shown;
    } cases[] = {{10, core::Format::OneDecimal, "10.0"},
                 {12.34, core::Format::OneDecimal, "12.3"},
                 {0.06, core::Format::OneDecimal, "0.1"},
                 {3.5, core::Format::FourDecimals, "3.5000"},
                 {1.23456, core::Format::FourDecimals, "1.2346"}};
    for (const Case& c : cases)
        EXPECT_EQ(core::formatValue(c.value, c.format), QString::fromUtf8(c.shown)) << c.value;
    EXPECT_TRUE(core::isNumeric(core::Format::OneDecimal) && core::isNumeric(core::Format::FourDecimals));

    Pro_FindrProductNoteForm q;
    q.show();
    settle();
    // The approved-only query gives PN001 and PN003.
    ASSERT_EQ(listed(q).size(), 2);
    for (const char* column : {"订单数量", "入库数量", "已送数量"}) {
        const int c = q.model()->columnOf(QString::fromUtf8(column));
        ASSERT_GE(c, 0) << column;
        // Row 0 is PN001, with 订单数量 10, so it shows 10.0. 入库数量 and 已送数量 were not set by SetUp and
        // show 0.0. The string_view comparison compares the text, not the pointers.
        EXPECT_EQ(q.model()->index(0, c).data().toString(),
                  column == std::string_view("订单数量") ? QStringLiteral("10.0") : QStringLiteral("0.0"))
            << column;
    }
}

ERP_ON_EVERY_BACKEND(ProductionQueryTest);

} // namespace
