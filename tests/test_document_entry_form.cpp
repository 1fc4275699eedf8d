// The document-entry window through a small stock-take note: the provisional number, the
// lines held in memory, and a save that is all or nothing.
#include "core/DocumentEntryForm.h"
#include "db/Error.h"
#include "tests/FailingWrites.h"
#include "tests/TestFixture.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace {

class StockTakeNoteEntry : public core::DocumentEntryForm
{
public:
    StockTakeNoteEntry()
    {
        setWindowTitle(QStringLiteral("盘点差异录入"));
        setNumbering(QStringLiteral("CL"), QStringLiteral("Lib_盘点单主表"), QStringLiteral("盘点单号"));
        number->setReadOnly(true);
        placeHeaderBox(0, 0, QStringLiteral("盘点单号:"), number);
        placeHeaderBox(0, 1, QStringLiteral("日期:"), date);
        placeHeaderBox(1, 0, QStringLiteral("盘点员:"), counter);
        placeHeaderBox(1, 1, QStringLiteral("制单员:"), clerk);
        setNumberBox(number);
        setDateBox(date);
        setClerkBox(clerk);
        setLineColumns({QStringLiteral("物料编号"), QStringLiteral("数量"), QStringLiteral("备注")});
        addStandardToolButtons();
        finishSetup();
    }

    void addLine(const QString& material, double quantity, const QString& note)
    {
        const int row = appendLine();
        lines()->setData(lines()->index(row, 0), material);
        lines()->setData(lines()->index(row, 1), quantity);
        lines()->setData(lines()->index(row, 2), note);
    }

    QLineEdit* number = new QLineEdit;
    QDateEdit* date = new QDateEdit;
    QLineEdit* counter = new QLineEdit;
    QLineEdit* clerk = new QLineEdit;

protected:
    bool validateHeader() override
    {
        if (counter->text().isEmpty()) {
            core::showMessage(QStringLiteral("请输入盘点员!"));
            return false;
        }
        return true;
    }

    void writeDocument(db::Connection& c, const QString& n) override
    {
        c.insert(QStringLiteral("Lib_盘点单主表"), {{QStringLiteral("盘点单号"), n},
                                                    {QStringLiteral("日期"), date->date()},
                                                    {QStringLiteral("机构编号"), QStringLiteral("18")},
                                                    {QStringLiteral("盘点员"), counter->text()},
                                                    {QStringLiteral("仓管员"), clerk->text()}});
        for (int r = 0; r < lines()->rowCount(); ++r)
            c.insert(QStringLiteral("Lib_盘点单子表"),
                     {{QStringLiteral("盘点单号"), n},
                      {QStringLiteral("物料编号"), lines()->index(r, 0).data().toString()},
                      {QStringLiteral("数量"), lines()->index(r, 1).data().toDouble()},
                      {QStringLiteral("备注"), lines()->index(r, 2).data().toString()}});
    }

    QString logText(const QString& n) const override { return QStringLiteral("新建盘点单, 单号: ") + n; }
};

class DocumentEntryFormTest : public test::InstalledDatabaseTest
{
protected:
    void SetUp() override
    {
        InstalledDatabaseTest::SetUp();
        window = std::make_unique<StockTakeNoteEntry>();
        window->show();
    }
    void TearDown() override
    {
        window.reset();
        InstalledDatabaseTest::TearDown();
    }

    void click(const char* button)
    {
        QTest::mouseClick(window->toolButton(QLatin1String(button)), Qt::LeftButton);
    }

    int count(const QString& sql)
    {
        return conn()
            .query(QStringLiteral("Select Count(*) As n From ") + sql)
            .field(0, QStringLiteral("n"))
            .asInteger();
    }

    std::unique_ptr<StockTakeNoteEntry> window;
};

TEST_P(DocumentEntryFormTest, NewFillsTheHeaderAndKeepsTheLinesInMemory)
{
    EXPECT_FALSE(window->headerArea()->isEnabled());
    click("ToolButton1");
    EXPECT_TRUE(window->entering());
    EXPECT_TRUE(window->headerArea()->isEnabled());
    EXPECT_EQ(window->number->text(), QStringLiteral("CL20261212001"));
    EXPECT_EQ(window->date->date(), QDate(2026, 12, 12));
    EXPECT_EQ(window->clerk->text(), QStringLiteral("系统管理员"));

    click("ToolButton1");
    EXPECT_EQ(messages().lastText(), window->messages().newWhileEntering);

    window->addLine(QStringLiteral("M1"), 1, QString());
    window->addLine(QStringLiteral("M2"), 2, QString());
    window->grid()->setCurrentIndex(window->lines()->index(0, 0));
    QTest::keyClick(window->grid(), Qt::Key_Delete);
    ASSERT_EQ(window->lines()->rowCount(), 1);
    EXPECT_EQ(window->lines()->index(0, 0).data().toString(), QStringLiteral("M2"));
    EXPECT_EQ(count(QStringLiteral("Lib_盘点单子表")), 0);

    click("ToolButton4"); // 重做
    EXPECT_FALSE(window->entering());
    EXPECT_EQ(window->lines()->rowCount(), 0);
    EXPECT_TRUE(window->number->text().isEmpty());
}

TEST_P(DocumentEntryFormTest, SaveDrawsTheNumberAgainAndWritesHeaderLinesAndLog)
{
    click("ToolButton1");
    window->counter->setText(QStringLiteral("O'Brien"));
    click("ToolButton3");
    EXPECT_EQ(messages().lastText(), window->messages().noLines);
    EXPECT_TRUE(window->entering());

    window->addLine(QStringLiteral("M1"), 3, QStringLiteral("盘盈"));
    window->addLine(QStringLiteral("M2"), -1, QStringLiteral("盘亏"));
    // Another workstation saved the number shown at 新建 meanwhile.
    conn().insert(QStringLiteral("Lib_盘点单主表"),
                  {{QStringLiteral("盘点单号"), "CL20261212001"}, {QStringLiteral("机构编号"), "18"}});
    QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);

    EXPECT_FALSE(window->entering());
    EXPECT_EQ(window->number->text(), QStringLiteral("CL20261212002"));
    EXPECT_EQ(count(QStringLiteral("Lib_盘点单子表 Where 盘点单号='CL20261212002'")), 2);
    EXPECT_EQ(conn()
                  .query(QStringLiteral("Select 盘点员 From Lib_盘点单主表 Where 盘点单号='CL20261212002'"))
                  .field(0, QStringLiteral("盘点员"))
                  .asString(),
              QStringLiteral("O'Brien"));
    EXPECT_EQ(conn()
                  .query(QStringLiteral("Select 操作内容 From Sys_操作流水表"))
                  .field(0, QStringLiteral("操作内容"))
                  .asString(),
              QStringLiteral("新建盘点单, 单号: CL20261212002"));
    ASSERT_FALSE(messages().entries().isEmpty());
    EXPECT_EQ(messages().entries().back().kind, core::MessageService::Kind::Notice);
    EXPECT_EQ(messages().entries().back().title, QStringLiteral("提示信息"));
}

TEST_P(DocumentEntryFormTest, ADatabaseErrorOnLine3Of5LeavesNothingAndKeepsTheInput)
{
    click("ToolButton1");
    window->counter->setText(QStringLiteral("张三"));
    for (int i = 1; i <= 5; ++i)
        window->addLine(QStringLiteral("M%1").arg(i), i, QStringLiteral("第%1行").arg(i));
    {
        test::FailingWrites failing(conn(), QStringLiteral("INSERT"), QStringLiteral("Lib_盘点单子表"),
                                    QStringLiteral("备注"), QStringLiteral("第3行"));
        click("ToolButton3");
        EXPECT_EQ(messages().lastText(), window->messages().saveFailed);
        EXPECT_EQ(count(QStringLiteral("Lib_盘点单主表")), 0);
        EXPECT_EQ(count(QStringLiteral("Lib_盘点单子表")), 0);
        EXPECT_EQ(count(QStringLiteral("Sys_操作流水表")), 0);
        EXPECT_TRUE(window->entering());
        EXPECT_EQ(window->lines()->rowCount(), 5);
        EXPECT_EQ(window->counter->text(), QStringLiteral("张三"));
    }
    click("ToolButton3");
    EXPECT_FALSE(window->entering());
    EXPECT_EQ(count(QStringLiteral("Lib_盘点单子表 Where 盘点单号='CL20261212001'")), 5);
}

ERP_ON_EVERY_BACKEND(DocumentEntryFormTest);

} // namespace
