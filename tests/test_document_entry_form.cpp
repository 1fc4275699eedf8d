// The document window through a small stock-take note described in data: entry with its
// provisional number, typed lines with a formula, a pick column and totals, opening a stored
// note for modification, and saves that are all or nothing.
#include "core/DocumentEntryForm.h"
#include "db/Error.h"
#include "tests/FailingWrites.h"
#include "tests/WindowTest.h"

#include <QAction>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace {

using namespace core;
using Mode = DocumentEntryForm::Mode;

const Field kHeader[] = {
    {.column = "盘点单号", .caption = "盘点单号:", .objectName = "Edit1", .editor = Editor::ReadOnlyText},
    {.column = "日期", .caption = "日期:", .objectName = "DateEdit1", .editor = Editor::Date, .at = {0, 1}},
    {.column = "盘点员",
     .caption = "盘点员:",
     .objectName = "Edit2",
     .at = {1, 0},
     .flags = Required,
     .requiredMessage = "请输入盘点员!"},
    {.column = "仓管员",
     .caption = "制单员:",
     .objectName = "Edit3",
     .editor = Editor::ReadOnlyText,
     .at = {1, 1}},
};

const LineColumn kLines[] = {
    {.column = "物料编号",
     .flags = Editable | LineRequired,
     .fill = {.table = "Bas_物料信息表", .key = "物料编号", .columns = "仓库编号"}},
    {.column = "仓库编号", .flags = Editable},
    {.column = "数量", .kind = LineKind::Quantity, .flags = Editable | Total},
    {.column = "单价", .kind = LineKind::Price, .flags = Editable},
    {.column = "金额合计",
     .title = "金额",
     .kind = LineKind::Money,
     .flags = Total,
     .formula = {"数量", "单价", 2}},
    {.column = "备注", .flags = Editable},
};

const DocumentForm kStockTakeNote = {
    .component = "Lib_StockTakeNoteEnterForm",
    .caption = "盘点差异录入",
    .prefix = "CL",
    .headerTable = "Lib_盘点单主表",
    .numberColumn = "盘点单号",
    .header = kHeader,
    .lineTable = "Lib_盘点单子表",
    .lineKey = "序号",
    .lines = kLines,
    .dateColumn = "日期",
    .clerkColumn = "仓管员",
    .logOnNew = "新建盘点单, 单号: {盘点单号}",
    .logOnModify = "修改盘点单, 单号: {盘点单号} 盘点员: {盘点员}",
};

class DocumentEntryFormTest : public test::WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        window = std::make_unique<DocumentEntryForm>(kStockTakeNote);
        window->show();
        window->activateWindow();
        (void)QTest::qWaitForWindowActive(window.get());
    }
    void TearDown() override
    {
        window.reset();
        WindowTest::TearDown();
    }

    void click(const char* button)
    {
        QTest::mouseClick(window->toolButton(QLatin1String(button)), Qt::LeftButton);
    }
    QLineEdit* counter() { return window->findChild<QLineEdit*>(QStringLiteral("Edit2")); }

    void addLine(const QString& material, double quantity, const QString& note, double price = 0)
    {
        LinesModel* m = window->lines();
        const int row = window->appendLine();
        m->setValue(row, QStringLiteral("物料编号"), material);
        m->setValue(row, QStringLiteral("数量"), quantity);
        m->setValue(row, QStringLiteral("单价"), price);
        m->setValue(row, QStringLiteral("备注"), note);
    }

    // A saved note of five lines M1..M5 (数量 1..5, 备注 第n行).
    QString saveFiveLines()
    {
        click("ToolButton1");
        counter()->setText(QStringLiteral("张三"));
        for (int i = 1; i <= 5; ++i)
            addLine(QStringLiteral("M%1").arg(i), i, QStringLiteral("第%1行").arg(i), 2);
        click("ToolButton3");
        return window->documentNumber();
    }

    int count(const QString& sql)
    {
        return conn()
            .query(QStringLiteral("Select Count(*) As n From ") + sql)
            .field(0, QStringLiteral("n"))
            .asInteger();
    }

    // The stored lines as "序号:物料编号:数量:金额合计:备注", in 序号 order.
    QStringList storedLines(const QString& number)
    {
        const db::RowSet rows = conn().query(
            QStringLiteral("Select * From Lib_盘点单子表 Where 盘点单号=? Order By 序号"), {number});
        QStringList out;
        for (int r = 0; r < rows.rowCount(); ++r)
            out << QStringLiteral("%1:%2:%3:%4:%5")
                       .arg(rows.field(r, QStringLiteral("序号")).asString(),
                            rows.field(r, QStringLiteral("物料编号")).asString())
                       .arg(rows.field(r, QStringLiteral("数量")).asFloat())
                       .arg(rows.field(r, QStringLiteral("金额合计")).asFloat())
                       .arg(rows.field(r, QStringLiteral("备注")).asString());
        return out;
    }

    std::unique_ptr<DocumentEntryForm> window;
};

TEST_P(DocumentEntryFormTest, NewFillsTheHeaderAndKeepsTheLinesInMemory)
{
    EXPECT_FALSE(window->headerArea()->isEnabled());
    EXPECT_FALSE(window->command(QStringLiteral("ToolButton3"))->isEnabled())
        << "保存 while nothing is entered";
    click("ToolButton1");
    EXPECT_TRUE(window->entering());
    EXPECT_TRUE(window->command(QStringLiteral("ToolButton3"))->isEnabled());
    EXPECT_EQ(window->documentNumber(), QStringLiteral("CL20261212001"));
    EXPECT_EQ(window->findChild<QDateEdit*>(QStringLiteral("DateEdit1"))->date(), QDate(2026, 12, 12));
    EXPECT_EQ(window->findChild<QLineEdit*>(QStringLiteral("Edit3"))->text(), QStringLiteral("系统管理员"));
    EXPECT_TRUE(window->findChild<QDateEdit*>(QStringLiteral("DateEdit1"))->hasFocus())
        << "the first box to fill";

    click("ToolButton1");
    EXPECT_EQ(messages().lastText(), window->messages().newWhileEntering);

    addLine(QStringLiteral("M1"), 1, QString());
    addLine(QStringLiteral("M2"), 2, QString());
    window->grid()->setFocus();
    window->grid()->setCurrentIndex(window->lines()->index(0, 0));
    QTest::keyClick(window->grid(), Qt::Key_Delete);
    ASSERT_EQ(window->lines()->rowCount(), 1);
    EXPECT_EQ(window->lines()->value(0, QStringLiteral("物料编号")).toString(), QStringLiteral("M2"));
    EXPECT_EQ(count(QStringLiteral("Lib_盘点单子表")), 0);

    click("ToolButton4"); // 重做
    EXPECT_FALSE(window->entering());
    EXPECT_EQ(window->lines()->rowCount(), 0);
    EXPECT_TRUE(window->documentNumber().isEmpty());
}

TEST_P(DocumentEntryFormTest, SaveDrawsTheNumberAgainAndWritesHeaderLinesAndLog)
{
    click("ToolButton1");
    click("ToolButton3");
    EXPECT_EQ(messages().lastText(), QStringLiteral("请输入盘点员!"));
    counter()->setText(QStringLiteral("O'Brien"));
    click("ToolButton3");
    EXPECT_EQ(messages().lastText(), window->messages().noLines);
    window->appendLine();
    click("ToolButton3");
    EXPECT_EQ(messages().lastText(), window->messages().lineRequired.arg(1).arg(QStringLiteral("物料编号")));
    window->lines()->removeLine(0);
    EXPECT_TRUE(window->entering());

    addLine(QStringLiteral("M1"), 3, QStringLiteral("盘盈"), 1.5);
    addLine(QStringLiteral("M2"), -1, QStringLiteral("盘亏"), 2);
    // Another workstation saved the number shown at 新建 meanwhile.
    conn().insert(QStringLiteral("Lib_盘点单主表"),
                  {{QStringLiteral("盘点单号"), "CL20261212001"}, {QStringLiteral("机构编号"), "18"}});
    QTest::keyClick(counter(), Qt::Key_S, Qt::ControlModifier);

    EXPECT_EQ(window->mode(), Mode::View);
    EXPECT_FALSE(window->command(QStringLiteral("ToolButton3"))->isEnabled());
    EXPECT_EQ(window->documentNumber(), QStringLiteral("CL20261212002"));
    EXPECT_EQ(storedLines(QStringLiteral("CL20261212002")).size(), 2);
    const db::RowSet header =
        conn().query(QStringLiteral("Select * From Lib_盘点单主表 Where 盘点单号='CL20261212002'"));
    EXPECT_EQ(header.field(0, QStringLiteral("盘点员")).asString(), QStringLiteral("O'Brien"));
    EXPECT_EQ(header.field(0, QStringLiteral("仓管员")).asString(), QStringLiteral("系统管理员"));
    EXPECT_EQ(header.field(0, QStringLiteral("机构编号")).asString(), QStringLiteral("18"));
    EXPECT_EQ(header.field(0, QStringLiteral("日期")).asDate(), QDate(2026, 12, 12));
    EXPECT_EQ(logTexts(), QStringList{QStringLiteral("新建盘点单, 单号: CL20261212002")});
    ASSERT_FALSE(messages().entries().isEmpty());
    EXPECT_EQ(messages().entries().back().kind, core::MessageService::Kind::Notice);
    EXPECT_EQ(messages().entries().back().title, QStringLiteral("提示信息"));
}

TEST_P(DocumentEntryFormTest, TypedLinesFormulaPickAndTotals)
{
    conn().insert(QStringLiteral("Bas_物料信息表"), {{QStringLiteral("机构编号"), "18"},
                                                     {QStringLiteral("物料编号"), "W01"},
                                                     {QStringLiteral("仓库编号"), "1802"}});
    click("ToolButton1");
    counter()->setText(QStringLiteral("李四"));
    LinesModel* m = window->lines();
    // Amounts round half to even at the cent, as the stored figures do.
    struct Case
    {
        double quantity, price, amount;
    } cases[] = {{0.5, 0.25, 0.12}, {1.5, 0.25, 0.38}, {3, 1.1, 3.3}};
    for (const Case& c : cases) {
        const int row = window->appendLine();
        m->setValue(row, QStringLiteral("物料编号"), QStringLiteral("W01"));
        m->setValue(row, QStringLiteral("数量"), c.quantity);
        m->setValue(row, QStringLiteral("单价"), c.price);
        EXPECT_DOUBLE_EQ(m->value(row, QStringLiteral("金额合计")).toDouble(), c.amount) << c.quantity;
        EXPECT_EQ(m->value(row, QStringLiteral("仓库编号")).toString(), QStringLiteral("1802"))
            << "filled by the pick";
    }
    // A quantity is kept in single precision, as its column stores it.
    EXPECT_EQ(m->value(2, QStringLiteral("单价")).toDouble(), double(1.1f));
    EXPECT_FALSE(m->flags(m->index(0, 4)) & Qt::ItemIsEditable) << "a computed column is not typed over";
    EXPECT_EQ(window->totalsLabel()->text(), QStringLiteral("数量合计：5.000    金额合计：3.80"));

    // A cell still being edited is part of the save.
    window->grid()->setFocus();
    const QModelIndex note = m->index(0, 5);
    window->grid()->setCurrentIndex(note);
    window->grid()->edit(note);
    auto* editor = window->grid()->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("还在编辑"));
    click("ToolButton3");
    ASSERT_EQ(window->mode(), Mode::View);
    const QStringList stored = storedLines(window->documentNumber());
    ASSERT_EQ(stored.size(), 3);
    EXPECT_TRUE(stored[0].endsWith(QStringLiteral(":0.5:0.12:还在编辑"))) << stored[0].toStdString();
}

TEST_P(DocumentEntryFormTest, AStoredNoteIsOpenedAndSavedLineByLine)
{
    const QString number = saveFiveLines();
    const QStringList before = storedLines(number);
    ASSERT_EQ(before.size(), 5);
    window->redo();

    ASSERT_TRUE(window->open(number, Mode::Modify));
    EXPECT_EQ(counter()->text(), QStringLiteral("张三"));
    EXPECT_EQ(window->documentNumber(), number);
    ASSERT_EQ(window->lines()->rowCount(), 5);
    LinesModel* m = window->lines();
    m->setValue(0, QStringLiteral("数量"), 10); // changed
    m->removeLine(1);                           // deleted
    addLine(QStringLiteral("M6"), 6, QStringLiteral("新行"), 2);
    counter()->setText(QStringLiteral("王五"));
    click("ToolButton3");

    const QString key = [&](int i) { return before[i].section(QLatin1Char(':'), 0, 0); }(0);
    const QStringList after = storedLines(number);
    ASSERT_EQ(after.size(), 5);
    EXPECT_EQ(after[0], key + QStringLiteral(":M1:10:20:第1行")) << "changed in place, amount recomputed";
    EXPECT_EQ(after.mid(1, 3), before.mid(2, 3)) << "the untouched lines keep their keys";
    EXPECT_TRUE(after[4].endsWith(QStringLiteral(":M6:6:12:新行")));
    // The grid shows what is stored: every line stored, the new one with the key it got.
    ASSERT_EQ(m->rowCount(), 5);
    for (int r = 0; r < 5; ++r) {
        EXPECT_EQ(m->state(r), LinesModel::LineState::Stored) << r;
        EXPECT_EQ(m->key(r).toString(), after[r].section(QLatin1Char(':'), 0, 0)) << r;
    }
    EXPECT_EQ(count(QStringLiteral("Lib_盘点单主表 Where 盘点员='王五'")), 1);
    EXPECT_EQ(logTexts().last(), QStringLiteral("修改盘点单, 单号: %1 盘点员: 王五").arg(number));

    // View and approval show the note without letting its lines change.
    ASSERT_TRUE(window->open(number, Mode::View));
    EXPECT_FALSE(window->command(QStringLiteral("ToolButton3"))->isEnabled());
    EXPECT_FALSE(m->flags(m->index(0, 2)) & Qt::ItemIsEditable);
    ASSERT_TRUE(window->open(number, Mode::Approve));
    EXPECT_FALSE(m->flags(m->index(0, 2)) & Qt::ItemIsEditable);
    EXPECT_TRUE(counter()->isReadOnly());
    EXPECT_FALSE(window->open(QStringLiteral("CL19990101001"), Mode::Modify));
    EXPECT_EQ(messages().lastText(), window->messages().notFound);

    // Handed over by a query window's 查看: shown, not editable.
    window->redo();
    window->applyExtras({{QStringLiteral("open"), number}});
    EXPECT_EQ(window->mode(), Mode::View);
    EXPECT_EQ(window->documentNumber(), number);
    EXPECT_EQ(window->lines()->rowCount(), 5);
}

TEST_P(DocumentEntryFormTest, ADatabaseErrorOnLine3Of5LeavesNothingAndKeepsTheInput)
{
    click("ToolButton1");
    counter()->setText(QStringLiteral("张三"));
    for (int i = 1; i <= 5; ++i)
        addLine(QStringLiteral("M%1").arg(i), i, QStringLiteral("第%1行").arg(i));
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
        EXPECT_EQ(counter()->text(), QStringLiteral("张三"));
    }
    click("ToolButton3");
    EXPECT_FALSE(window->entering());
    EXPECT_EQ(count(QStringLiteral("Lib_盘点单子表 Where 盘点单号='CL20261212001'")), 5);
}

TEST_P(DocumentEntryFormTest, AModificationFailingOnLine3Of5ChangesNothing)
{
    const QString number = saveFiveLines();
    const QStringList before = storedLines(number);
    ASSERT_TRUE(window->open(number, Mode::Modify));
    LinesModel* m = window->lines();
    m->removeLine(0);
    for (int r = 0; r < 4; ++r)
        m->setValue(r, QStringLiteral("数量"), 9);
    addLine(QStringLiteral("M6"), 6, QStringLiteral("新行"));
    counter()->setText(QStringLiteral("王五"));
    {
        test::FailingWrites failing(conn(), QStringLiteral("UPDATE"), QStringLiteral("Lib_盘点单子表"),
                                    QStringLiteral("备注"), QStringLiteral("第3行"));
        click("ToolButton3");
        EXPECT_EQ(messages().lastText(), window->messages().saveFailed);
        EXPECT_EQ(storedLines(number), before);
        EXPECT_EQ(count(QStringLiteral("Lib_盘点单主表 Where 盘点员='张三'")), 1);
        EXPECT_EQ(window->mode(), Mode::Modify);
        EXPECT_EQ(m->rowCount(), 5);
    }
    click("ToolButton3");
    EXPECT_EQ(storedLines(number).size(), 5);
    EXPECT_EQ(count(QStringLiteral("Lib_盘点单子表 Where 盘点单号='%1' And 数量=9").arg(number)), 4);
}

// The document's effects are booked in the save's transaction: when they fail, the header
// and lines go too; when they succeed, they see the number the save drew.
class BookingNote : public DocumentEntryForm
{
public:
    BookingNote() : DocumentEntryForm(kStockTakeNote) {}
    QStringList booked;

protected:
    void bookEffects(db::Connection& c, const QString& number, Mode mode) override
    {
        booked << number + (mode == Mode::Enter ? QStringLiteral(" 新建") : QStringLiteral(" 修改"));
        c.exec(QStringLiteral("Update Lib_盘点单主表 Set 盘点日期=日期 Where 盘点单号=?"), {number});
    }
};

TEST_P(DocumentEntryFormTest, TheEffectsAreBookedInTheSavesTransaction)
{
    auto note = std::make_unique<BookingNote>();
    window = std::move(note);
    auto* booking = static_cast<BookingNote*>(window.get());
    window->show();
    click("ToolButton1");
    counter()->setText(QStringLiteral("张三"));
    addLine(QStringLiteral("M1"), 1, QString());
    {
        test::FailingWrites failing(conn(), QStringLiteral("UPDATE"), QStringLiteral("Lib_盘点单主表"));
        click("ToolButton3");
        EXPECT_EQ(messages().lastText(), window->messages().saveFailed);
        EXPECT_EQ(count(QStringLiteral("Lib_盘点单主表")), 0);
        EXPECT_EQ(count(QStringLiteral("Lib_盘点单子表")), 0);
        EXPECT_TRUE(window->entering());
    }
    click("ToolButton3");
    EXPECT_EQ(booking->booked,
              QStringList({QStringLiteral("CL20261212001 新建"), QStringLiteral("CL20261212001 新建")}));
    EXPECT_EQ(count(QStringLiteral("Lib_盘点单主表 Where 盘点日期 Is Not Null")), 1);
}

ERP_ON_EVERY_BACKEND(DocumentEntryFormTest);

} // namespace
