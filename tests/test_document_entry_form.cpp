// The document window through a small stock-take note described in data: entry with its
// provisional number, typed lines with a formula, a pick column and totals, opening a stored
// note for modification, and saves that are all or nothing.
#include "core/DocumentEntryForm.h"
#include "core/PickListForm.h"
#include "core/RowSetModel.h"
#include "db/Error.h"
#include "db/Schema.h"
#include "masterdata/PickLists.h"
#include "tests/FailingWrites.h"
#include "tests/WindowTest.h"

#include <QAction>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <chrono>
#include <future>
#include <thread>

namespace {

using namespace core;
using Mode = DocumentEntryForm::Mode;

// Header boxes of the stock-take note. Edit1 holds the number and Edit3 the clerk; both are
// read-only and filled by the form. Edit2 is the only Required box, and its requiredMessage is the
// text a save shows while it is empty.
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

// Line columns in grid order: 0 物料编号, 1 仓库编号, 2 数量, 3 单价, 4 金额合计, 5 备注; the tests address cells by
// these indexes. 物料编号 fills 仓库编号 from the material's row. 金额合计 is not editable; it is 数量 times 单价
// at 2 decimals. 数量 and 金额合计 are summed into the totals label.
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

// Numbers are the CL prefix followed by the date and a three-digit sequence, as in CL20261212001.
// The braces in the log templates are replaced by the header values of the same columns.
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

// Each test gets a new, shown and active note window, so focus checks and key clicks reach it.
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
        // The window is destroyed before the base fixture tears down, so it goes while what the
        // base set up still exists.
        window.reset();
        WindowTest::TearDown();
    }

    void click(const char* button)
    {
        // A real mouse click on the tool button with this object name, so a disabled button does
        // nothing.
        QTest::mouseClick(window->toolButton(QLatin1String(button)), Qt::LeftButton);
    }
    // The 盘点员 box, the one required header field.
    QLineEdit* counter() { return window->findChild<QLineEdit*>(QStringLiteral("Edit2")); }

    // appendLine returns the index of the new row, and every value is set through the model. With
    // the default price of 0 the line's amount is 0.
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
        // Enters a note as 张三 with five lines at price 2, whose amounts are 2, 4, 6, 8 and 10,
        // then saves with ToolButton3.
        click("ToolButton1");
        counter()->setText(QStringLiteral("张三"));
        for (int i = 1; i <= 5; ++i)
            addLine(QStringLiteral("M%1").arg(i), i, QStringLiteral("第%1行").arg(i), 2);
        click("ToolButton3");
        // The number drawn by the save, which can differ from the one shown at New.
        return window->documentNumber();
    }

    // The argument is a table name, optionally followed by a Where clause, appended to a count
    // query.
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
        // The numbers are formatted by QString::arg, so a stored 10.0 reads 10 and 0.5 reads 0.5
        // in the expected strings.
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

    // Replaced by a subclass in the effects test; the fixture owns whichever window it holds.
    std::unique_ptr<DocumentEntryForm> window;
};

// Covers New filling the header, the refusal of a second New, deleting lines in memory and 重做
// discarding everything.
TEST_P(DocumentEntryFormTest, NewFillsTheHeaderAndKeepsTheLinesInMemory)
{
    // Before New the header cannot be edited and save is disabled.
    EXPECT_FALSE(window->headerArea()->isEnabled());
    EXPECT_FALSE(window->command(QStringLiteral("ToolButton3"))->isEnabled())
        << "保存 while nothing is entered";
    click("ToolButton1");
    EXPECT_TRUE(window->entering());
    EXPECT_TRUE(window->command(QStringLiteral("ToolButton3"))->isEnabled());
    // The first number of the test date, with no note stored yet.
    EXPECT_EQ(window->documentNumber(), QStringLiteral("CL20261212001"));
    EXPECT_EQ(window->findChild<QDateEdit*>(QStringLiteral("DateEdit1"))->date(), QDate(2026, 12, 12));
    // The clerk box is filled without typing.
    EXPECT_EQ(window->findChild<QLineEdit*>(QStringLiteral("Edit3"))->text(), QStringLiteral("系统管理员"));
    EXPECT_TRUE(window->findChild<QDateEdit*>(QStringLiteral("DateEdit1"))->hasFocus())
        << "the first box to fill";

    // A second New while entering is refused with the window's own text.
    click("ToolButton1");
    EXPECT_EQ(messages().lastText(), window->messages().newWhileEntering);

    addLine(QStringLiteral("M1"), 1, QString());
    addLine(QStringLiteral("M2"), 2, QString());
    window->grid()->setFocus();
    window->grid()->setCurrentIndex(window->lines()->index(0, 0));
    // The Delete key removes the current line, here M1, from memory only; nothing reaches the line
    // table.
    QTest::keyClick(window->grid(), Qt::Key_Delete);
    ASSERT_EQ(window->lines()->rowCount(), 1);
    EXPECT_EQ(window->lines()->value(0, QStringLiteral("物料编号")).toString(), QStringLiteral("M2"));
    EXPECT_EQ(count(QStringLiteral("Lib_盘点单子表")), 0);

    // 重做 leaves entry mode, empties the lines and clears the number.
    click("ToolButton4"); // 重做
    EXPECT_FALSE(window->entering());
    EXPECT_EQ(window->lines()->rowCount(), 0);
    EXPECT_TRUE(window->documentNumber().isEmpty());
}

// Checks the order of the save's checks, drawing a fresh number on a clash, and what the save
// writes.
TEST_P(DocumentEntryFormTest, SaveDrawsTheNumberAgainAndWritesHeaderLinesAndLog)
{
    click("ToolButton1");
    // The required header field is checked first, then that there are lines, then each line's
    // required columns.
    click("ToolButton3");
    EXPECT_EQ(messages().lastText(), QStringLiteral("请输入盘点员!"));
    // A name with an apostrophe is stored unchanged, as the header check shows.
    counter()->setText(QStringLiteral("O'Brien"));
    click("ToolButton3");
    EXPECT_EQ(messages().lastText(), window->messages().noLines);
    window->appendLine();
    click("ToolButton3");
    // The refusal names the line counted from 1 and the missing column.
    EXPECT_EQ(messages().lastText(), window->messages().lineRequired.arg(1).arg(QStringLiteral("物料编号")));
    // Removing the empty line keeps the window entering.
    window->lines()->removeLine(0);
    EXPECT_TRUE(window->entering());

    addLine(QStringLiteral("M1"), 3, QStringLiteral("盘盈"), 1.5);
    addLine(QStringLiteral("M2"), -1, QStringLiteral("盘亏"), 2);
    // Another workstation saved the number shown at 新建 meanwhile.
    conn().insert(QStringLiteral("Lib_盘点单主表"),
                  {{QStringLiteral("盘点单号"), "CL20261212001"}, {QStringLiteral("机构编号"), "18"}});
    // Ctrl+S in a header box saves like ToolButton3.
    QTest::keyClick(counter(), Qt::Key_S, Qt::ControlModifier);

    EXPECT_EQ(window->mode(), Mode::View);
    EXPECT_FALSE(window->command(QStringLiteral("ToolButton3"))->isEnabled());
    // The shown CL20261212001 is taken meanwhile, so the save draws 002 and stores the lines under
    // it.
    EXPECT_EQ(window->documentNumber(), QStringLiteral("CL20261212002"));
    EXPECT_EQ(storedLines(QStringLiteral("CL20261212002")).size(), 2);
    const db::RowSet header =
        conn().query(QStringLiteral("Select * From Lib_盘点单主表 Where 盘点单号='CL20261212002'"));
    EXPECT_EQ(header.field(0, QStringLiteral("盘点员")).asString(), QStringLiteral("O'Brien"));
    EXPECT_EQ(header.field(0, QStringLiteral("仓管员")).asString(), QStringLiteral("系统管理员"));
    EXPECT_EQ(header.field(0, QStringLiteral("机构编号")).asString(), QStringLiteral("18"));
    EXPECT_EQ(header.field(0, QStringLiteral("日期")).asDate(), QDate(2026, 12, 12));
    // The log quotes the number drawn at save, not the one shown at New.
    EXPECT_EQ(logTexts(), QStringList{QStringLiteral("新建盘点单, 单号: CL20261212002")});
    ASSERT_FALSE(messages().entries().isEmpty());
    // Success is shown as a notice titled 提示信息.
    EXPECT_EQ(messages().entries().back().kind, core::MessageService::Kind::Notice);
    EXPECT_EQ(messages().entries().back().title, QStringLiteral("提示信息"));
}

// Checks the amount formula, the pick fill, the totals and a save while a cell is still being
// edited.
TEST_P(DocumentEntryFormTest, TypedLinesFormulaPickAndTotals)
{
    conn().insert(QStringLiteral("Bas_物料信息表"), {{QStringLiteral("机构编号"), "18"},
                                                     {QStringLiteral("物料编号"), "W01"},
                                                     {QStringLiteral("仓库编号"), "1802"}});
    click("ToolButton1");
    counter()->setText(QStringLiteral("李四"));
    // The rows below all use W01, whose material row carries warehouse 1802.
    LinesModel* m = window->lines();
    // Amounts round half to even at the cent, as the stored figures do.
    struct Case
    {
        // The amount each quantity and price must give after rounding.
        double quantity, price, amount;
    } cases[] = {{0.5, 0.25, 0.12}, {1.5, 0.25, 0.38}, {3, 1.1, 3.3}};
    // Half to even at the cent: 0.5×0.25=0.125 gives 0.12 because 2 is even, 1.5×0.25=0.375 gives
    // 0.38 because 8 is even, and 3×1.1 gives 3.3.
    for (const Case& c : cases) {
        const int row = window->appendLine();
        m->setValue(row, QStringLiteral("物料编号"), QStringLiteral("W01"));
        m->setValue(row, QStringLiteral("数量"), c.quantity);
        m->setValue(row, QStringLiteral("单价"), c.price);
        EXPECT_DOUBLE_EQ(m->value(row, QStringLiteral("金额合计")).toDouble(), c.amount) << c.quantity;
        // Setting the material copies 仓库编号 from its row.
        EXPECT_EQ(m->value(row, QStringLiteral("仓库编号")).toString(), QStringLiteral("1802"))
            << "filled by the pick";
    }
    // A quantity is kept in single precision, as its column stores it.
    EXPECT_EQ(m->value(2, QStringLiteral("单价")).toDouble(), double(1.1f));
    // Column 4 is 金额合计.
    EXPECT_FALSE(m->flags(m->index(0, 4)) & Qt::ItemIsEditable) << "a computed column is not typed over";
    // Quantities 0.5+1.5+3 give 5.000, and amounts 0.12+0.38+3.3 give 3.80.
    EXPECT_EQ(window->totalsLabel()->text(), QStringLiteral("数量合计：5.000    金额合计：3.80"));

    // A cell still being edited is part of the save.
    window->grid()->setFocus();
    // Column 5 is 备注 of the first line.
    const QModelIndex note = m->index(0, 5);
    window->grid()->setCurrentIndex(note);
    window->grid()->edit(note);
    // The open cell editor is a line edit inside the grid's viewport.
    auto* editor = window->grid()->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("还在编辑"));
    // The save commits the open editor's text before writing.
    click("ToolButton3");
    ASSERT_EQ(window->mode(), Mode::View);
    const QStringList stored = storedLines(window->documentNumber());
    ASSERT_EQ(stored.size(), 3);
    // The first line: quantity 0.5, amount 0.12 and the note still being typed.
    EXPECT_TRUE(stored[0].endsWith(QStringLiteral(":0.5:0.12:还在编辑"))) << stored[0].toStdString();
}

// Opens a saved note, changes, deletes and adds lines, then checks that keys survive and the grid
// matches what is stored.
TEST_P(DocumentEntryFormTest, AStoredNoteIsOpenedAndSavedLineByLine)
{
    const QString number = saveFiveLines();
    const QStringList before = storedLines(number);
    ASSERT_EQ(before.size(), 5);
    // redo clears the window before the stored note is opened.
    window->redo();

    // open loads the header and lines and reports whether the number was found.
    ASSERT_TRUE(window->open(number, Mode::Modify));
    EXPECT_EQ(counter()->text(), QStringLiteral("张三"));
    EXPECT_EQ(window->documentNumber(), number);
    ASSERT_EQ(window->lines()->rowCount(), 5);
    LinesModel* m = window->lines();
    // With price 2 the amount becomes 20.
    m->setValue(0, QStringLiteral("数量"), 10); // changed
    m->removeLine(1);                           // deleted
    addLine(QStringLiteral("M6"), 6, QStringLiteral("新行"), 2);
    counter()->setText(QStringLiteral("王五"));
    // After the save there are five lines: five, minus one deleted, plus one added.
    click("ToolButton3");

    // The stored key of M1, taken from its 序号 before the save.
    const QString key = [&](int i) { return before[i].section(QLatin1Char(':'), 0, 0); }(0);
    const QStringList after = storedLines(number);
    ASSERT_EQ(after.size(), 5);
    // M1 keeps its key; its amount is recomputed as 10×2.
    EXPECT_EQ(after[0], key + QStringLiteral(":M1:10:20:第1行")) << "changed in place, amount recomputed";
    // M3 to M5 keep their rows unchanged.
    EXPECT_EQ(after.mid(1, 3), before.mid(2, 3)) << "the untouched lines keep their keys";
    // M6 gets a new key, so only its ending is checked.
    EXPECT_TRUE(after[4].endsWith(QStringLiteral(":M6:6:12:新行")));
    // The grid shows what is stored: every line stored, the new one with the key it got.
    ASSERT_EQ(m->rowCount(), 5);
    for (int r = 0; r < 5; ++r) {
        // After the save every grid line is Stored and carries the key it got.
        EXPECT_EQ(m->state(r), LinesModel::LineState::Stored) << r;
        EXPECT_EQ(m->key(r).toString(), after[r].section(QLatin1Char(':'), 0, 0)) << r;
    }
    // The header update took the new 盘点员.
    EXPECT_EQ(count(QStringLiteral("Lib_盘点单主表 Where 盘点员='王五'")), 1);
    EXPECT_EQ(logTexts().last(), QStringLiteral("修改盘点单, 单号: %1 盘点员: 王五").arg(number));

    // View and approval show the note without letting its lines change.
    ASSERT_TRUE(window->open(number, Mode::View));
    // In View, save is disabled and cells cannot be edited.
    EXPECT_FALSE(window->command(QStringLiteral("ToolButton3"))->isEnabled());
    EXPECT_FALSE(m->flags(m->index(0, 2)) & Qt::ItemIsEditable);
    // Approve also locks the lines and makes 盘点员 read-only.
    ASSERT_TRUE(window->open(number, Mode::Approve));
    EXPECT_FALSE(m->flags(m->index(0, 2)) & Qt::ItemIsEditable);
    EXPECT_TRUE(counter()->isReadOnly());
    // An unknown number returns false and shows notFound.
    EXPECT_FALSE(window->open(QStringLiteral("CL19990101001"), Mode::Modify));
    EXPECT_EQ(messages().lastText(), window->messages().notFound);

    // Handed over by a query window's 查看: shown, not editable.
    window->redo();
    // The open extra loads the note in View.
    window->applyExtras({{QStringLiteral("open"), number}});
    EXPECT_EQ(window->mode(), Mode::View);
    EXPECT_EQ(window->documentNumber(), number);
    EXPECT_EQ(window->lines()->rowCount(), 5);
}

// A failed line insert rolls back the header, lines and log while keeping the input.
TEST_P(DocumentEntryFormTest, ADatabaseErrorOnLine3Of5LeavesNothingAndKeepsTheInput)
{
    click("ToolButton1");
    counter()->setText(QStringLiteral("张三"));
    for (int i = 1; i <= 5; ++i)
        addLine(QStringLiteral("M%1").arg(i), i, QStringLiteral("第%1行").arg(i));
    {
        // While failing exists, inserts into the line table whose 备注 is 第3行 fail; the failure ends
        // with the block.
        test::FailingWrites failing(conn(), QStringLiteral("INSERT"), QStringLiteral("Lib_盘点单子表"),
                                    QStringLiteral("备注"), QStringLiteral("第3行"));
        click("ToolButton3");
        EXPECT_EQ(messages().lastText(), window->messages().saveFailed);
        // The header, every line and the log row are gone, so the save is all or nothing.
        EXPECT_EQ(count(QStringLiteral("Lib_盘点单主表")), 0);
        EXPECT_EQ(count(QStringLiteral("Lib_盘点单子表")), 0);
        EXPECT_EQ(count(QStringLiteral("Sys_操作流水表")), 0);
        // The window stays entering with header and lines as typed, so the same save can be
        // retried.
        EXPECT_TRUE(window->entering());
        EXPECT_EQ(window->lines()->rowCount(), 5);
        EXPECT_EQ(counter()->text(), QStringLiteral("张三"));
    }
    // The retry succeeds under 001, since the failed save left no number taken.
    click("ToolButton3");
    EXPECT_FALSE(window->entering());
    EXPECT_EQ(count(QStringLiteral("Lib_盘点单子表 Where 盘点单号='CL20261212001'")), 5);
}

// A failing line update undoes every change of the modification, header included.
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
        // The stored lines and the old 盘点员 are unchanged.
        EXPECT_EQ(storedLines(number), before);
        EXPECT_EQ(count(QStringLiteral("Lib_盘点单主表 Where 盘点员='张三'")), 1);
        // The window stays in Modify with the four kept lines and M6.
        EXPECT_EQ(window->mode(), Mode::Modify);
        EXPECT_EQ(m->rowCount(), 5);
    }
    // The retry writes four updated lines and M6, five in all.
    click("ToolButton3");
    EXPECT_EQ(storedLines(number).size(), 5);
    EXPECT_EQ(count(QStringLiteral("Lib_盘点单子表 Where 盘点单号='%1' And 数量=9").arg(number)), 4);
}

// The document's effects are booked in the save's transaction: when they fail, the header
// and lines go too; when they succeed, they see the number the save drew.
class BookingNote : public DocumentEntryForm
{
public:
    // Builds the stock-take note with a bookEffects that records each call.
    BookingNote() : DocumentEntryForm(kStockTakeNote) {}
    // One entry per call: the number, then 新建 or 修改.
    QStringList booked;

protected:
    // Runs on the save's connection c, inside the save's transaction.
    void bookEffects(db::Connection& c, const SavedDocument& saved) override
    {
        booked << saved.number +
                      (saved.mode == Mode::Enter ? QStringLiteral(" 新建") : QStringLiteral(" 修改"));
        // An update of the header the save wrote, keyed by the drawn number; its failure undoes
        // the whole save.
        c.exec(QStringLiteral("Update Lib_盘点单主表 Set 盘点日期=日期 Where 盘点单号=?"), {saved.number});
    }
};

TEST_P(DocumentEntryFormTest, TheEffectsAreBookedInTheSavesTransaction)
{
    // The fixture's window is replaced; the old one is destroyed by the assignment.
    auto note = std::make_unique<BookingNote>();
    window = std::move(note);
    // The fixture keeps the window as its base type, so the recorder is reached through a cast.
    auto* booking = static_cast<BookingNote*>(window.get());
    window->show();
    click("ToolButton1");
    counter()->setText(QStringLiteral("张三"));
    addLine(QStringLiteral("M1"), 1, QString());
    {
        // Updates of the header table fail while the block runs, which makes bookEffects fail.
        test::FailingWrites failing(conn(), QStringLiteral("UPDATE"), QStringLiteral("Lib_盘点单主表"));
        click("ToolButton3");
        EXPECT_EQ(messages().lastText(), window->messages().saveFailed);
        // The header and lines written before are undone with the effects.
        EXPECT_EQ(count(QStringLiteral("Lib_盘点单主表")), 0);
        EXPECT_EQ(count(QStringLiteral("Lib_盘点单子表")), 0);
        EXPECT_TRUE(window->entering());
    }
    click("ToolButton3");
    // Two calls, both with 001: the failed save drew 001 and rolled back, so the retry draws it
    // again.
    EXPECT_EQ(booking->booked,
              QStringList({QStringLiteral("CL20261212001 新建"), QStringLiteral("CL20261212001 新建")}));
    // The committed save keeps the effects' update.
    EXPECT_EQ(count(QStringLiteral("Lib_盘点单主表 Where 盘点日期 Is Not Null")), 1);
}

ERP_ON_EVERY_BACKEND(DocumentEntryFormTest);

// ---- guarded changes of state, refusals, lines from sources ----------------------------------

const Field kRequestHeader[] = {
    {.column = "申请编号", .caption = "申请编号:", .objectName = "Edit1", .editor = Editor::ReadOnlyText},
    {.column = "申请日期",
     .caption = "申请日期:",
     .objectName = "DateEdit1",
     .editor = Editor::Date,
     .at = {0, 1}},
    {.column = "申请人", .caption = "申请人:", .objectName = "Edit2", .at = {1, 0}, .flags = Required},
    {.column = "填单人",
     .caption = "填单人:",
     .objectName = "Edit3",
     .editor = Editor::ReadOnlyText,
     .at = {1, 1}},
    {.column = "审批意见", .caption = "审批意见:", .objectName = "Edit4", .at = {2, 0}, .flags = Approval},
};

// Request lines: no formula, with only 申请数量 summed.
const LineColumn kRequestLines[] = {
    {.column = "物料编号", .flags = Editable | LineRequired},
    {.column = "单位", .flags = Editable},
    {.column = "申请数量", .kind = LineKind::Quantity, .flags = Editable | Total},
    {.column = "备注", .flags = Editable},
};

// Approval moves 审批标志 from 0 to 1, also sets 通过标志=1 and logs. If the flag is not 0 when applied,
// staleMessage is shown instead.
const StateChange kApprove{.flagColumn = "审批标志",
                           .expected = 0,
                           .next = 1,
                           .staleMessage = "本申请单已审批过, 不用重复审批!",
                           .alsoSets = "通过标志=1",
                           .log = "审批其他出库申请, 申请编号: {申请编号}"};
// Reverses an approval from 1 to 0 and resets 通过标志; it has no log text.
const StateChange kReverse{.flagColumn = "审批标志",
                           .expected = 1,
                           .next = 0,
                           .staleMessage = "本申请单还没有审批, 不能反审!",
                           .alsoSets = "通过标志=0"};
// A guard only: expected and next are both 0, so a modification passes only while the request is
// unapproved and leaves the flag as it is.
const StateChange kModify{
    .flagColumn = "审批标志", .expected = 0, .next = 0, .staleMessage = "本申请单已经审批, 不能再修改!"};

// The request form with the modification guard and the approval change.
const DocumentForm kRequest = {
    .component = "Lib_TestRequestForm",
    .caption = "其他出库申请",
    .prefix = "QT",
    .headerTable = "Lib_其他出库申请单主表",
    .numberColumn = "申请编号",
    .header = kRequestHeader,
    .lineTable = "Lib_其他出库申请单子表",
    .lineKey = "序号",
    .lines = kRequestLines,
    .dateColumn = "申请日期",
    .clerkColumn = "填单人",
    .logOnNew = "新建其他出库申请, 申请编号: {申请编号}",
    .modification = &kModify,
    .approval = &kApprove,
};

// A source for new documents: the request's header gives 申请人, and its lines are copied.
const DocumentSource kRequestSource{.headerTable = "Lib_其他出库申请单主表",
                                    .numberColumn = "申请编号",
                                    .headerFills = "申请人",
                                    .lineTable = "Lib_其他出库申请单子表"};
// Marks a source request as issued once and sets its 出库单号.
const StateChange kIssued{.flagColumn = "出库标志",
                          .expected = 0,
                          .next = 1,
                          .staleMessage = "该申请单已经出库, 不能再次出库!",
                          .alsoSets = "出库单号=已出库"};

// Books a receivable per approval, standing for the ledgers; a refusal at refuseAt after it.
class RequestForm : public DocumentEntryForm
{
public:
    // Defaults to the request form; other forms are passed in for per-organisation numbering.
    explicit RequestForm(const DocumentForm& form = kRequest) : DocumentEntryForm(form) {}
    // A line index counted from 0; -1 means no refusal.
    int refuseAt = -1;
    QString generatedFrom; // a source request whose 出库标志 the save sets
    // Each SavedDocument handed to bookEffects, kept for the tests to inspect.
    QList<SavedDocument> saves;

protected:
    // Runs inside the save's transaction, so its writes and its refusal share the save's outcome.
    void bookEffects(db::Connection& c, const SavedDocument& saved) override
    {
        saves << saved;
        // Only a save that applies kApprove books a receivable, matched by address.
        if (saved.change == &kApprove)
            c.insert(QStringLiteral("Cas_应收款信息表"),
                     {{QStringLiteral("机构编号"), "18"}, {QStringLiteral("对应单号"), saved.number}});
        if (!generatedFrom.isEmpty())
            applyStateChange(c, kRequestSource, generatedFrom, kIssued);
        if (refuseAt >= 0)
            throw Refusal(QStringLiteral("第%1行的申请数量超过库存!").arg(refuseAt + 1), refuseAt,
                          QStringLiteral("申请数量"));
    }
};

// Fixture for state changes, refusals and lines taken from sources, on the request form.
class DocumentStateTest : public test::WindowTest
{
protected:
    void TearDown() override
    {
        // Deletes the pick list a test left open; find gives null otherwise, and deleting null
        // does nothing.
        PickListForm* list = PickListForm::find(QStringLiteral("Pub_ListMaterialInfoForm"));
        delete list;
        window.reset();
        WindowTest::TearDown();
    }

    std::unique_ptr<RequestForm> makeWindow(const DocumentForm& form = kRequest)
    {
        // Shown and active, like the note fixture's window.
        auto w = std::make_unique<RequestForm>(form);
        w->show();
        w->activateWindow();
        (void)QTest::qWaitForWindowActive(w.get());
        return w;
    }

    static QLineEdit* applicant(DocumentEntryForm* w)
    {
        return w->findChild<QLineEdit*>(QStringLiteral("Edit2"));
    }

    // A new request of n lines M1..Mn (申请数量 1..n), entered and not saved.
    void enter(RequestForm* w, int n)
    {
        // Starts a new request as 张三 with lines M1..Mn and quantities 1..n, left unsaved.
        test::WindowTest::click(w, "ToolButton1");
        applicant(w)->setText(QStringLiteral("张三"));
        for (int i = 1; i <= n; ++i) {
            const int row = w->appendLine();
            w->lines()->setValue(row, QStringLiteral("物料编号"), QStringLiteral("M%1").arg(i));
            w->lines()->setValue(row, QStringLiteral("申请数量"), i);
        }
    }

    QString saveFive()
    {
        enter(window.get(), 5);
        test::WindowTest::click(window.get(), "ToolButton3");
        // A successful save leaves View; the drawn number is returned.
        EXPECT_EQ(window->mode(), Mode::View);
        return window->documentNumber();
    }

    // "物料编号:申请数量" of a request's stored lines, in 序号 order.
    QStringList stored(const QString& number)
    {
        // Quantities go through QString::number, so 9.0 reads 9.
        const db::RowSet rows = conn().query(
            QStringLiteral("Select * From Lib_其他出库申请单子表 Where 申请编号=? Order By 序号"), {number});
        QStringList out;
        for (int r = 0; r < rows.rowCount(); ++r)
            out << rows.field(r, QStringLiteral("物料编号")).asString() + QLatin1Char(':') +
                       QString::number(rows.field(r, QStringLiteral("申请数量")).asFloat());
        return out;
    }

    QString flags(const QString& number)
    {
        const db::RowSet rows = conn().query(
            QStringLiteral("Select 审批标志, 通过标志 From Lib_其他出库申请单主表 Where 申请编号=?"),
            {number});
        // The flags read 审批标志/通过标志, for example 1/1, or empty when the request is gone.
        return rows.isEmpty() ? QString()
                              : rows.field(0, QStringLiteral("审批标志")).asString() + QLatin1Char('/') +
                                    rows.field(0, QStringLiteral("通过标志")).asString();
    }

    int bookings(const QString& number)
    {
        // Receivables whose 对应单号 is the request number.
        return count(QStringLiteral("Cas_应收款信息表 Where 对应单号='%1'").arg(number));
    }

    // Runs f as another workstation: its windows and services on a connection of their own.
    template <class F> void elsewhere(F f)
    {
        // The main connection is swapped for a second one while f runs and then restored, so
        // windows made inside f read and write through it.
        auto other = secondConnection();
        db::Connection* mine = db::Connection::main();
        db::Connection::setMain(other.get());
        f(*other);
        db::Connection::setMain(mine);
    }

    void addMaterial(const QString& number, const QString& warehouse)
    {
        // The description is the number plus 描述 and the unit is 张; the pick tests expect both.
        conn().insert(QStringLiteral("Bas_物料信息表"),
                      {{QStringLiteral("机构编号"), "18"},
                       {QStringLiteral("物料编号"), number},
                       {QStringLiteral("物料描述"), number + QStringLiteral("描述")},
                       {QStringLiteral("单位"), QStringLiteral("张")},
                       {QStringLiteral("仓库编号"), warehouse}});
    }

    std::unique_ptr<RequestForm> window;
};

// Two workstations approve one request at the same moment: only the first books, and the other is
// refused with its input kept.
TEST_P(DocumentStateTest, TwoWorkstationsApprovingOneRequestBookItOnce)
{
    window = makeWindow();
    const QString number = saveFive();
    // Loaded in Approve while the request is still unapproved.
    ASSERT_TRUE(window->open(number, Mode::Approve));
    window->findChild<QLineEdit*>(QStringLiteral("Edit4"))->setText(QStringLiteral("同意"));

    // The other workstation loaded the request as this one did and is approving it at the
    // same moment: its flag and booking are written, its transaction still open, when this
    // workstation saves.
    std::promise<bool> written; // false: the other workstation failed
    // The other workstation's transaction applies the approval and books, tells the test thread,
    // holds its transaction open for 300 ms and then commits.
    std::thread other([&] {
        bool told = false;
        try {
            auto c = secondConnection();
            db::Transaction transaction(*c);
            DocumentEntryForm::applyStateChange(*c, kRequest, number, kApprove);
            c->insert(QStringLiteral("Cas_应收款信息表"),
                      {{QStringLiteral("机构编号"), "18"},
                       {QStringLiteral("对应单号"), number},
                       {QStringLiteral("备注"), QStringLiteral("另一工作站")}});
            // told keeps the catch from setting the promise a second time, which would throw.
            written.set_value(true);
            told = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            transaction.commit();
        } catch (...) {
            if (!told)
                written.set_value(false);
        }
    });
    // The test waits until the other side has written before saving.
    if (!written.get_future().get()) {
        other.join();
        FAIL() << "the other workstation's approval failed";
    }
    const QStringList logBefore = logTexts();
    // This save runs while the other transaction is still open; the checks below show it ends
    // refused.
    test::WindowTest::click(window.get(), "ToolButton3");
    other.join();

    EXPECT_EQ(messages().lastText(), QString::fromUtf8(kApprove.staleMessage));
    // The window stays in Approve with the opinion typed.
    EXPECT_EQ(window->mode(), Mode::Approve) << "the input is kept";
    EXPECT_EQ(window->findChild<QLineEdit*>(QStringLiteral("Edit4"))->text(), QStringLiteral("同意"));
    // Only the other workstation's booking exists.
    EXPECT_EQ(bookings(number), 1);
    EXPECT_EQ(count(QStringLiteral("Cas_应收款信息表 Where 备注='另一工作站'")), 1);
    // The flags are those the other workstation set.
    EXPECT_EQ(flags(number), QStringLiteral("1/1"));
    EXPECT_EQ(count(QStringLiteral("Lib_其他出库申请单主表 Where 审批意见='同意'")), 0)
        << "the refused approval wrote nothing";
    // The refused approval logs nothing.
    EXPECT_EQ(logTexts(), logBefore);

    // A window that loaded it after the approval is refused the same way.
    elsewhere([&](db::Connection&) {
        // A window on the second connection opened after the approval is refused with the same
        // stale message.
        auto late = makeWindow();
        ASSERT_TRUE(late->open(number, Mode::Approve));
        test::WindowTest::click(late.get(), "ToolButton3");
        EXPECT_EQ(late->mode(), Mode::Approve);
    });
    // The message is read back through this fixture's messages().
    EXPECT_EQ(messages().lastText(), QString::fromUtf8(kApprove.staleMessage));
    // Still one booking.
    EXPECT_EQ(bookings(number), 1);
}

// Nothing a command throws goes on into the event loop.
class ThrowingCommands : public RequestForm
{
public:
    // Adds two commands that throw a refusal and a connection error, to check that both are caught
    // and shown.
    ThrowingCommands()
    {
        addCommand(QStringLiteral("ToolButton8"), QStringLiteral("拒绝"), QString(), QStyle::SP_FileIcon,
                   [] { throw Refusal(QStringLiteral("不能这样做!")); });
        addCommand(QStringLiteral("ToolButton9"), QStringLiteral("断线"), QString(), QStyle::SP_FileIcon,
                   [] { throw db::Error(db::Error::Kind::Connection, QString(), QStringLiteral("lost")); });
    }
};

// A refusal is shown with its own text, and a database error with the save-failed text.
TEST_P(DocumentStateTest, ACommandsRefusalOrDatabaseFailureIsShown)
{
    ThrowingCommands w;
    w.show();
    test::WindowTest::click(&w, "ToolButton8");
    EXPECT_EQ(messages().lastText(), QStringLiteral("不能这样做!"));
    test::WindowTest::click(&w, "ToolButton9");
    EXPECT_EQ(messages().lastText(), w.messages().saveFailed);
}

// A modification whose request was approved meanwhile is refused with nothing changed, then goes
// through once the flags are reset.
TEST_P(DocumentStateTest, AModificationIsRefusedOnceTheRequestWasApprovedElsewhere)
{
    window = makeWindow();
    const QString number = saveFive();
    const QStringList before = stored(number);
    ASSERT_TRUE(window->open(number, Mode::Modify));
    window->lines()->setValue(0, QStringLiteral("申请数量"), 9);
    window->lines()->removeLine(4);
    elsewhere([&](db::Connection& other) {
        // Approved and committed on the second connection before this window saves.
        db::runTransaction(other,
                           [&] { DocumentEntryForm::applyStateChange(other, kRequest, number, kApprove); });
    });

    test::WindowTest::click(window.get(), "ToolButton3");
    // The modification guard's stale text.
    EXPECT_EQ(messages().lastText(), QString::fromUtf8(kModify.staleMessage));
    EXPECT_EQ(stored(number), before);
    EXPECT_EQ(window->mode(), Mode::Modify);
    // Four lines stay in the window after the deletion.
    EXPECT_EQ(window->lines()->rowCount(), 4);

    // The same modification of a request still waiting goes through.
    conn().exec(QStringLiteral("Update Lib_其他出库申请单主表 Set 审批标志=0, 通过标志=0"));
    // With the flags back at 0 the same save succeeds: M1 becomes 9 and M5 is gone.
    test::WindowTest::click(window.get(), "ToolButton3");
    EXPECT_EQ(window->mode(), Mode::View);
    EXPECT_EQ(stored(number), QStringList({"M1:9", "M2:2", "M3:3", "M4:4"}));
}

// changeState applies a transition directly to the saved request and returns whether it was
// applied.
TEST_P(DocumentStateTest, ReverseApprovalOnlyFromApproved)
{
    window = makeWindow();
    const QString number = saveFive();
    // Reverse expects 1 and the flag is 0, so it is refused and nothing changes.
    EXPECT_FALSE(window->changeState(kReverse));
    EXPECT_EQ(messages().lastText(), QString::fromUtf8(kReverse.staleMessage));
    EXPECT_EQ(flags(number), QStringLiteral("0/0"));

    // Approving sets 1/1 and books one receivable through bookEffects.
    ASSERT_TRUE(window->changeState(kApprove));
    EXPECT_EQ(flags(number), QStringLiteral("1/1"));
    EXPECT_EQ(bookings(number), 1);
    EXPECT_TRUE(window->changeState(kReverse));
    EXPECT_EQ(flags(number), QStringLiteral("0/0"));
    // Reverse is not kApprove, so nothing more is booked.
    EXPECT_EQ(bookings(number), 1) << "reversing books nothing here";
    // A second reverse is refused, since the flag is 0 again.
    EXPECT_FALSE(window->changeState(kReverse));

    // A document gone meanwhile is said to be gone, not to be in another state.
    conn().exec(QStringLiteral("Delete From Lib_其他出库申请单主表"));
    // With the request gone the message is notFound, not the stale text.
    EXPECT_FALSE(window->changeState(kApprove));
    EXPECT_EQ(messages().lastText(), window->messages().notFound);
}

TEST_P(DocumentStateTest, ARefusalAtLine3Of5ShowsItWithTheLineCurrentAndWritesNothing)
{
    window = makeWindow();
    enter(window.get(), 5);
    // Line index 2 is the third line.
    window->refuseAt = 2;
    test::WindowTest::click(window.get(), "ToolButton3");
    EXPECT_EQ(messages().lastText(), QStringLiteral("第3行的申请数量超过库存!"));
    // The refusal's line and column become the grid's current cell.
    EXPECT_EQ(window->grid()->currentIndex().row(), 2);
    EXPECT_EQ(window->grid()->currentIndex().column(), window->lines()->columnOf(QStringLiteral("申请数量")));
    // The header, lines, receivable and log are all absent.
    EXPECT_EQ(count(QStringLiteral("Lib_其他出库申请单主表")), 0);
    EXPECT_EQ(count(QStringLiteral("Lib_其他出库申请单子表")), 0);
    EXPECT_EQ(count(QStringLiteral("Cas_应收款信息表")), 0);
    EXPECT_TRUE(logTexts().isEmpty());
    EXPECT_TRUE(window->entering());
    EXPECT_EQ(window->lines()->rowCount(), 5);
    EXPECT_EQ(applicant(window.get())->text(), QStringLiteral("张三"));

    // The effects see the saved lines with the keys they got and what they were.
    window->refuseAt = -1;
    // Only the successful save is recorded from here on.
    window->saves.clear();
    test::WindowTest::click(window.get(), "ToolButton3");
    ASSERT_EQ(window->saves.size(), 1);
    // The 序号 keys in order; the new table holds only this request's lines.
    const db::RowSet keys =
        conn().query(QStringLiteral("Select 序号 From Lib_其他出库申请单子表 Order By 序号"));
    ASSERT_EQ(window->saves[0].lines.size(), 5);
    for (int r = 0; r < 5; ++r) {
        // The lines reach bookEffects still marked New, with the keys just drawn.
        EXPECT_EQ(window->saves[0].lines[r].state, LinesModel::LineState::New);
        EXPECT_EQ(window->saves[0].lines[r].key.toLongLong(),
                  keys.field(r, QStringLiteral("序号")).asInteger());
    }
}

// Picks three materials from the material list into the lines and saves them.
TEST_P(DocumentStateTest, APickOfThreeMaterialsAppendsThreeLinesThatSave)
{
    for (const char* m : {"M1", "M2", "M3", "M4"})
        addMaterial(QString::fromLatin1(m), QStringLiteral("1801"));
    window = makeWindow();
    test::WindowTest::click(window.get(), "ToolButton1");
    applicant(window.get())->setText(QStringLiteral("张三"));
    // The pick configuration for 其他出库申请; null would mean no such tag.
    const core::LineSource* source = masterdata::lineSource(QStringLiteral("其他出库申请"));
    ASSERT_NE(source, nullptr);
    // Opens the material list, which find reaches by its component name.
    window->pickLines(*source);
    PickListForm* list = PickListForm::find(QStringLiteral("Pub_ListMaterialInfoForm"));
    ASSERT_NE(list, nullptr);
    ASSERT_GE(list->model()->rowCount(), 4);
    // Selects rows 0 to 2 as whole rows.
    list->grid()->selectionModel()->select(
        QItemSelection(list->model()->index(0, 0), list->model()->index(2, 0)),
        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // RzToolButton2 hands the selection to the window; processEvents delivers it.
    QTest::mouseClick(list->toolButton(QStringLiteral("RzToolButton2")), Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_EQ(window->lines()->rowCount(), 3);
    // The unit comes from the material's row.
    EXPECT_EQ(window->lines()->value(2, QStringLiteral("单位")).toString(), QStringLiteral("张"));
    // The list stays open after handing over.
    EXPECT_EQ(PickListForm::find(QStringLiteral("Pub_ListMaterialInfoForm")), list) << "the list stays open";
    for (int r = 0; r < 3; ++r)
        window->lines()->setValue(r, QStringLiteral("申请数量"), r + 1);
    test::WindowTest::click(window.get(), "ToolButton3");
    EXPECT_EQ(stored(window->documentNumber()), QStringList({"M1:1", "M2:2", "M3:3"}));
}

// Makes a new request from a stored one, marks the source issued once, and refuses a second copy.
TEST_P(DocumentStateTest, ASourceDocumentsLinesLoadAsNewLinesOfANewDocument)
{
    window = makeWindow();
    const QString source = saveFive();
    const QStringList before = stored(source);
    window->redo();
    // The header takes 申请人 and the lines come in as New.
    ASSERT_TRUE(window->newFromSource(kRequestSource, source));
    EXPECT_TRUE(window->entering());
    EXPECT_EQ(applicant(window.get())->text(), QStringLiteral("张三"));
    ASSERT_EQ(window->lines()->rowCount(), 5);
    for (int r = 0; r < 5; ++r)
        EXPECT_EQ(window->lines()->state(r), LinesModel::LineState::New) << r;
    // bookEffects will mark this source issued in the save's transaction.
    window->generatedFrom = source;
    test::WindowTest::click(window.get(), "ToolButton3");
    const QString copy = window->documentNumber();
    ASSERT_NE(copy, source);
    // The copy has the same lines under its own number, and the source's lines are unchanged.
    EXPECT_EQ(stored(copy), before);
    EXPECT_EQ(stored(source), before) << "the source's lines are untouched";
    EXPECT_EQ(
        value(QStringLiteral("Select 出库单号 From Lib_其他出库申请单主表 Where 申请编号='%1'").arg(source)),
        QStringLiteral("已出库"));

    // The source's flag is set once: a second document from it is refused and writes nothing.
    ASSERT_TRUE(window->newFromSource(kRequestSource, source));
    // The source is already issued, so the save is refused and rolled back.
    test::WindowTest::click(window.get(), "ToolButton3");
    EXPECT_EQ(messages().lastText(), QString::fromUtf8(kIssued.staleMessage));
    EXPECT_TRUE(window->entering());
    // Two headers and ten lines: the source and one copy, five lines each.
    EXPECT_EQ(count(QStringLiteral("Lib_其他出库申请单主表")), 2);
    EXPECT_EQ(count(QStringLiteral("Lib_其他出库申请单子表")), 10);
    // An unknown source returns false with notFound.
    EXPECT_FALSE(window->newFromSource(kRequestSource, QStringLiteral("QT19990101001")));
    EXPECT_EQ(messages().lastText(), window->messages().notFound);
}

TEST_P(DocumentStateTest, DocumentsNumberedPerOrganisationLoadOnlyInTheirs)
{
    // A copy of the request form with per-organisation numbers, built once.
    static const DocumentForm perOrganisation = [] {
        DocumentForm f = kRequest;
        f.numbersPerOrganisation = true;
        return f;
    }();
    // The only request with this number belongs to organisation 19.
    conn().insert(QStringLiteral("Lib_其他出库申请单主表"),
                  {{QStringLiteral("申请编号"), "QT20261212001"}, {QStringLiteral("机构编号"), "19"}});
    window = makeWindow(perOrganisation);
    // The per-organisation form finds nothing for organisation 18.
    EXPECT_FALSE(window->open(QStringLiteral("QT20261212001"), Mode::Modify));
    EXPECT_EQ(messages().lastText(), window->messages().notFound);
    auto shared = makeWindow();
    // The shared-number form opens it.
    EXPECT_TRUE(shared->open(QStringLiteral("QT20261212001"), Mode::View))
        << "numbers shared by all organisations";
}

// The pick branches that write a material into a line: what each reads beside the material's
// row, and which refuse a material without a stock row in its warehouse.
TEST_P(DocumentStateTest, PickBranchesFillALineOrRefuseThePick)
{
    // A LinesModel over these columns is filled directly, without a window.
    static const LineColumn columns[] = {
        {.column = "物料编号"},
        {.column = "物料名称"},
        {.column = "仓库编号"},
        {.column = "库存数量", .kind = LineKind::Quantity},
        {.column = "单价", .kind = LineKind::Price},
        {.column = "工艺名称"},
    };
    // All three materials lie in warehouse 1801.
    addMaterial(QStringLiteral("W1"), QStringLiteral("1801"));
    addMaterial(QStringLiteral("W2"), QStringLiteral("1801"));
    addMaterial(QStringLiteral("W3"), QStringLiteral("1801"));
    // Adds a stock row of organisation 18 with on-hand quantity and average cost.
    auto stock = [&](const char* material, const char* warehouse, double onHand, double cost) {
        conn().insert(QStringLiteral("Lib_库存信息表"), {{QStringLiteral("机构编号"), "18"},
                                                         {QStringLiteral("物料编号"), material},
                                                         {QStringLiteral("仓库编号"), warehouse},
                                                         {QStringLiteral("实有库存"), onHand},
                                                         {QStringLiteral("平均成本"), cost}});
    };
    stock("W1", "1801", 5, 2.5);
    // W2's stock row is in 1802, while W3 has no stock row.
    stock("W2", "1802", 7, 3); // not where the material lies
    const db::RowSet materials =
        conn().query(QStringLiteral("Select * From Bas_物料信息表 Where 机构编号='18' Order By 物料编号"));
    // Refusal texts taken from the pick configuration.
    const QString noOutStock = QString::fromUtf8(masterdata::kNoStockRowForOutLibrary);
    const QString noTakeStock = QString::fromUtf8(masterdata::kNoStockRowForStockTake);
    struct Case
    {
        const char* tag;
        // A row index into materials: 0, 1 and 2 are W1, W2 and W3, ordered by 物料编号.
        int material; // W1, W2, W3
        QString refusal;
        double onHand, price;
    } cases[] = {
        {"出库单录入", 0, {}, 5, 2.5}, {"出库单录入", 1, noOutStock, 0, 0},
        {"盘点单录入", 0, {}, 0, 2.5}, {"盘点单录入", 1, noTakeStock, 0, 0},
        {"领料单录入", 0, {}, 5, 2.5}, {"领料单录入", 1, {}, 7, 3},
        {"领料单录入", 2, {}, 0, 0},   {"入库单录入", 1, {}, 0, 0},
    };
    // Each case: out-stock and stock-take refuse W2 because its warehouse has no stock row;
    // stock-take shows W1 with on hand 0 and cost 2.5; picking takes W2's 1802 stock (7 at 3); W3,
    // and W2 on entry, fill zeros.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + " W" + std::to_string(c.material + 1));
        const core::LineSource* source = masterdata::lineSource(QString::fromUtf8(c.tag));
        ASSERT_NE(source, nullptr);
        // Each of these sources keeps its list open.
        EXPECT_TRUE(source->staysOpen);
        LinesModel lines(columns);
        try {
            // A current line of -1 means none, so the pick appends row 0.
            ASSERT_EQ(lines.appendFromSource(*source, materials, c.material, -1), 0);
            EXPECT_TRUE(c.refusal.isEmpty());
            EXPECT_EQ(lines.value(0, QStringLiteral("物料名称")).toString(),
                      QStringLiteral("W%1描述").arg(c.material + 1));
            EXPECT_EQ(lines.value(0, QStringLiteral("仓库编号")).toString(), QStringLiteral("1801"));
            EXPECT_DOUBLE_EQ(lines.value(0, QStringLiteral("库存数量")).toDouble(), c.onHand);
            EXPECT_DOUBLE_EQ(lines.value(0, QStringLiteral("单价")).toDouble(), c.price);
        } catch (const Refusal& refusal) {
            EXPECT_EQ(refusal.message(), c.refusal);
            EXPECT_EQ(lines.rowCount(), 0) << "a refused pick writes nothing";
        }
    }

    // A purchase line takes the current line while it has no material, else a new one.
    LinesModel purchase(columns);
    const core::LineSource* purchasing = masterdata::lineSource(QStringLiteral("采购单录入"));
    ASSERT_NE(purchasing, nullptr);
    purchase.appendLine();
    EXPECT_EQ(purchase.appendFromSource(*purchasing, materials, 0, 0), 0);
    EXPECT_EQ(purchase.appendFromSource(*purchasing, materials, 1, 0), 1);

    // A technique is set once per production note.
    conn().insert(QStringLiteral("Bas_数据字典表"), {{QStringLiteral("机构编号"), "18"},
                                                     {QStringLiteral("项目"), QStringLiteral("生产工艺设置")},
                                                     {QStringLiteral("名称"), QStringLiteral("覆膜")}});
    // The technique row is read with 序号, 名称 and 项目.
    const db::RowSet techniques =
        conn().query(QStringLiteral("Select 序号, 名称, 项目 From Bas_数据字典表 Where 名称='覆膜'"));
    const core::LineSource* technique = masterdata::lineSource(QStringLiteral("生产单录入_工艺"));
    ASSERT_NE(technique, nullptr);
    // This source closes its list after one pick.
    EXPECT_FALSE(technique->staysOpen);
    LinesModel techniqueLines(columns);
    techniqueLines.appendFromSource(*technique, techniques, 0, -1);
    try {
        // The second pick of the same technique must throw; reaching the next line fails the test.
        techniqueLines.appendFromSource(*technique, techniques, 0, -1);
        ADD_FAILURE() << "the same technique twice";
    } catch (const Refusal& refusal) {
        EXPECT_EQ(refusal.message(), QStringLiteral("该工艺已经设置过! 不能重复选择!!"));
        EXPECT_EQ(refusal.line(), 0);
    }
    // The refused pick added nothing.
    EXPECT_EQ(techniqueLines.rowCount(), 1);
}

// Runs every test of this fixture once for each database backend.
ERP_ON_EVERY_BACKEND(DocumentStateTest);

// Every column a branch takes from its list's row is one of the list's tables' columns, and
// every branch's tag is its own.
TEST(LineSources, TakeColumnsTheirListsRead)
{
    // Every tag is checked against those already seen, so a duplicate fails.
    QStringList tags;
    for (const LineSource* source : masterdata::lineSources()) {
        const QString tag = QString::fromUtf8(source->tag);
        EXPECT_FALSE(tags.contains(tag)) << tag.toStdString();
        tags << tag;
        // A source without a list stops the test there.
        ASSERT_NE(source->list, nullptr) << tag.toStdString();
        // For each target and source column in the source's fills, the source column must exist in
        // at least one of the list's tables in the standard schema.
        for (const auto& [target, from] : fillPairs(source->fills, "")) {
            bool found = false;
            for (const QString& table : source->list->tables)
                found = found || db::Schema::standard().column(table, from);
            EXPECT_TRUE(found) << tag.toStdString() << ": " << from.toStdString();
        }
    }
}

} // namespace
