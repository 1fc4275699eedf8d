// The stock take and the stock windows: the difference note's booking (a loss line column by
// column, a failure or a vanished stock row leaving everything as it was, a note without
// lines), its 取消, query, view and print; the warehouse marks and the count sheet; the stock
// query, opening on every organisation's rows, and the stock alarm on the organisation's.
#include "core/PickListForm.h"
#include "core/RowSetModel.h"
#include "core/print/DocumentPrint.h"
#include "core/print/Report.h"
#include "masterdata/PickLists.h"
#include "tests/FailingWrites.h"
#include "tests/WindowTest.h"
#include "warehouse/Lib_CheckLibBoxForm.h"
#include "warehouse/Lib_EnterCheckLibNoteForm.h"
#include "warehouse/StockQueryForms.h"

#include <QComboBox>
#include <QDateEdit>
#include <QPdfDocument>
#include <QProgressDialog>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

namespace {

using namespace core;
using warehouse::Lib_EnterCheckLibNoteForm;

QString s(const char* text)
{
    return QString::fromUtf8(text);
}

class StockTakeTest : public test::WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        print::setTemplateDirectory(QStringLiteral(ERP_REPORTS_DIR));
        Clock::set(QDateTime(QDate(2026, 5, 20), QTime(10, 0)));
        addWarehouse(QStringLiteral("01"), QStringLiteral("原料仓"));
        addWarehouse(QStringLiteral("02"), QStringLiteral("成品仓"));
        for (const char* m : {"M1", "M2", "M3", "M4", "M5"})
            conn().insert(QStringLiteral("Bas_物料信息表"),
                          {{QStringLiteral("机构编号"), "18"},
                           {QStringLiteral("物料编号"), s(m)},
                           {QStringLiteral("物料描述"), s(m) + QStringLiteral("纸")},
                           {QStringLiteral("规格"), QStringLiteral("A4")},
                           {QStringLiteral("单位"), QStringLiteral("张")},
                           {QStringLiteral("仓库编号"), QStringLiteral("01")}});
    }
    void TearDown() override
    {
        delete PickListForm::find(QStringLiteral("Pub_ListMaterialInfoForm"));
        print::setTemplateDirectory(QString());
        Clock::reset();
        WindowTest::TearDown();
    }

    void setStock(const char* material, double onHand, double value, const char* organisation = "18",
                  const char* warehouse = "01", double minimum = 0, double maximum = 0)
    {
        conn().insert(QStringLiteral("Lib_库存信息表"),
                      {{QStringLiteral("机构编号"), s(organisation)},
                       {QStringLiteral("仓库编号"), s(warehouse)},
                       {QStringLiteral("物料编号"), s(material)},
                       {QStringLiteral("实有库存"), onHand},
                       {QStringLiteral("库存成本"), value},
                       {QStringLiteral("平均成本"), onHand != 0 ? value / onHand : 0.0},
                       {QStringLiteral("最低库存量"), minimum},
                       {QStringLiteral("最高库存量"), maximum}});
    }

    // "实有库存|库存成本|平均成本" of a material's stock row.
    QString stockOf(const char* material)
    {
        const db::RowSet r = conn().query(
            QStringLiteral("Select 实有库存, 库存成本, 平均成本 From Lib_库存信息表 Where 物料编号=?"),
            {s(material)});
        if (r.isEmpty())
            return QStringLiteral("none");
        return QString::number(r.field(0, QStringLiteral("实有库存")).asFloat()) + QLatin1Char('|') +
               QString::number(r.field(0, QStringLiteral("库存成本")).asFloat()) + QLatin1Char('|') +
               QString::number(r.field(0, QStringLiteral("平均成本")).asFloat());
    }

    QStringList rows(const QString& sql)
    {
        const db::RowSet r = conn().query(sql);
        QStringList out;
        for (int i = 0; i < r.rowCount(); ++i) {
            QStringList cells;
            for (int c = 0; c < r.columnCount(); ++c) {
                const QVariant v = r.value(i, c);
                cells << (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float
                              ? QString::number(v.toDouble())
                              : v.toString());
            }
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }

    QStringList everything()
    {
        QStringList out;
        for (const char* sql :
             {"Select 盘点单号 From Lib_盘点单主表", "Select 物料编号, 数量 From Lib_盘点单子表",
              "Select 物料编号, 实有库存, 库存成本 From Lib_库存信息表 Order By 物料编号",
              "Select Count(*) From Lib_库存变动表"})
            out << rows(s(sql)).join(QStringLiteral("; "));
        return out;
    }

    Lib_EnterCheckLibNoteForm* newNote()
    {
        if (!note)
            note = open<Lib_EnterCheckLibNoteForm>();
        click(note, "ToolButton1");
        EXPECT_TRUE(note->entering()) << messages().lastText().toStdString();
        return note;
    }

    // Picks a material as the grid's list does (its stock row's average cost as the price),
    // then types the difference.
    int pickLine(const char* material, double difference)
    {
        const LineSource* from = masterdata::lineSource(QStringLiteral("盘点单录入"));
        EXPECT_NE(from, nullptr);
        const db::RowSet materials = conn().query(
            QStringLiteral("Select * From Bas_物料信息表 Where 物料编号=? AND 机构编号='18'"), {s(material)});
        const int row = note->lines()->appendFromSource(*from, materials, 0, -1);
        note->lines()->setValue(row, QStringLiteral("入库数量"), difference);
        return row;
    }

    QString save()
    {
        messages().clear();
        click(note, "ToolButton3");
        return note->entering() ? QString() : note->noteNumber();
    }

    static QString printedText(print::Report& report)
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("note.pdf"));
        EXPECT_TRUE(report.writePdf(path));
        QPdfDocument pdf;
        pdf.load(path);
        QString text;
        for (int page = 0; page < pdf.pageCount(); ++page)
            text += pdf.getAllText(page).text();
        return text;
    }

    Lib_EnterCheckLibNoteForm* note = nullptr;
};

// A loss of 3 at 2.5 and a gain of 2: each stock row moves by its difference and amount, the
// average cost stays, the movement rows are of type 301 dated with the stock-take date; the
// texts with a quote are stored as typed.
TEST_P(StockTakeTest, LossAndGainBookTheirDifferencesAndKeepTheAverageCost)
{
    setStock("M1", 10, 25);
    setStock("M2", 4, 8);
    newNote();
    qobject_cast<QDateEdit*>(note->box("盘点日期"))->setDate(QDate(2026, 5, 18));
    note->edit("盘点员")->setText(QStringLiteral("O'Brien"));
    note->edit("备注")->setText(QStringLiteral("月底'盘点"));
    EXPECT_EQ(note->edit("仓管员")->text(), Session::current().userName);
    const int loss = pickLine("M1", -3);
    EXPECT_EQ(note->lines()->value(loss, QStringLiteral("单价")).toDouble(), 2.5) << "the average cost";
    EXPECT_EQ(note->lines()->value(loss, QStringLiteral("金额合计")).toDouble(), -7.5);
    note->lines()->setValue(loss, QStringLiteral("备注"), QStringLiteral("破损'1"));
    pickLine("M2", 2);
    const QString number = save();
    ASSERT_FALSE(number.isEmpty()) << messages().lastText().toStdString();
    EXPECT_TRUE(number.startsWith(QStringLiteral("CL20260520")));
    EXPECT_TRUE(messages().contains(QStringLiteral("您录入的盘点差异单已经保存成功! 仓库同时也作了调整!!")))
        << messages().texts().join(QLatin1Char('/')).toStdString();
    EXPECT_EQ(rows(s("Select 操作内容 From Sys_操作流水表 Order By 序号")),
              QStringList{QStringLiteral("录入盘点差异单, 单号: ") + number});

    EXPECT_EQ(stockOf("M1"), QStringLiteral("7|17.5|2.5"));
    EXPECT_EQ(stockOf("M2"), QStringLiteral("6|12|2"));
    EXPECT_EQ(rows(s("Select 日期, 盘点日期, 机构编号, 盘点员, 仓管员, 备注 From Lib_盘点单主表")).size(), 1);
    const db::RowSet header = conn().query(QStringLiteral("Select * From Lib_盘点单主表"));
    EXPECT_EQ(header.field(0, QStringLiteral("盘点员")).asString(), QStringLiteral("O'Brien"));
    EXPECT_EQ(header.field(0, QStringLiteral("备注")).asString(), QStringLiteral("月底'盘点"));
    EXPECT_EQ(header.field(0, QStringLiteral("日期")).value().toDate(), QDate(2026, 5, 20));
    EXPECT_EQ(header.field(0, QStringLiteral("盘点日期")).value().toDate(), QDate(2026, 5, 18));
    EXPECT_EQ(
        rows(s("Select 物料编号, 仓库编号, 数量, 单价, 金额合计, 备注 From Lib_盘点单子表 Order By 序号")),
        (QStringList{QStringLiteral("M1|01|-3|2.5|-7.5|破损'1"), QStringLiteral("M2|01|2|2|4|")}));
    const db::RowSet moves = conn().query(
        QStringLiteral("Select 物料编号, 入库数量, 入库单价, 类型编号, 对应单号, 单据类型, 单据日期 From "
                       "Lib_库存变动表 Order By 序号"));
    ASSERT_EQ(moves.rowCount(), 2);
    EXPECT_EQ(moves.field(0, QStringLiteral("入库数量")).asFloat(), -3);
    EXPECT_EQ(moves.field(0, QStringLiteral("入库单价")).asFloat(), 2.5);
    EXPECT_EQ(moves.field(0, QStringLiteral("类型编号")).asString(), QStringLiteral("301"));
    EXPECT_EQ(moves.field(0, QStringLiteral("对应单号")).asString(), number);
    EXPECT_EQ(moves.field(0, QStringLiteral("单据类型")).asString(), QStringLiteral("盘点单"));
    EXPECT_EQ(moves.field(0, QStringLiteral("单据日期")).value().toDate(), QDate(2026, 5, 18));
    EXPECT_FALSE(note->entering());
}

// 取消 drops the input and the lines and puts the stock-take date back to today; 仓管员 stays
// the signed-in user, as 新建 puts it.
TEST_P(StockTakeTest, CancelDropsTheInputAndKeepsTheStorekeeper)
{
    setStock("M1", 10, 25);
    newNote();
    qobject_cast<QDateEdit*>(note->box("盘点日期"))->setDate(QDate(2026, 5, 18));
    note->edit("盘点员")->setText(QStringLiteral("王五"));
    note->edit("仓管员")->setText(QStringLiteral("赵六"));
    note->edit("备注")->setText(QStringLiteral("月底"));
    pickLine("M1", -1);
    click(note, "ToolButton5");
    EXPECT_FALSE(note->entering());
    EXPECT_TRUE(note->noteNumber().isEmpty());
    EXPECT_EQ(note->lines()->rowCount(), 0);
    EXPECT_EQ(qobject_cast<QDateEdit*>(note->box("盘点日期"))->date(), QDate(2026, 5, 20));
    EXPECT_TRUE(note->edit("盘点员")->text().isEmpty());
    EXPECT_TRUE(note->edit("备注")->text().isEmpty());
    EXPECT_EQ(note->edit("仓管员")->text(), Session::current().userName);
    EXPECT_EQ(count(QStringLiteral("Lib_盘点单主表")), 0);
}

// A material never in the organisation's stock is refused by the pick; a note without lines
// keeps its header alone; Ctrl+S saves.
TEST_P(StockTakeTest, APickWithoutStockIsRefusedAndANoteWithoutLinesKeepsItsHeader)
{
    setStock("M1", 5, 5, "19");
    newNote();
    EXPECT_THROW(pickLine("M1", 1), core::Refusal);
    EXPECT_EQ(note->lines()->rowCount(), 0);
    messages().clear();
    QTest::keyClick(note, Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(note->entering()) << messages().lastText().toStdString();
    EXPECT_EQ(count(QStringLiteral("Lib_盘点单主表")), 1);
    EXPECT_EQ(count(QStringLiteral("Lib_盘点单子表")), 0);
    EXPECT_EQ(count(QStringLiteral("Lib_库存变动表")), 0);
}

// The material list stays open while materials are picked one after another; one without a
// stock row is refused and the list stays all the same.
TEST_P(StockTakeTest, TheMaterialListStaysOpenForOnePickAfterAnother)
{
    setStock("M1", 5, 10);
    setStock("M3", 2, 3);
    newNote();
    note->pickMaterials();
    QPointer<PickListForm> list = PickListForm::find(QStringLiteral("Pub_ListMaterialInfoForm"));
    ASSERT_TRUE(list);
    const struct
    {
        int row; // M1, M2, M3
        int lines;
        const char* message;
    } picks[] = {{0, 1, nullptr}, {1, 1, masterdata::kNoStockRowForStockTake}, {2, 2, nullptr}};
    for (const auto& p : picks) {
        SCOPED_TRACE(p.row);
        messages().clear();
        list->grid()->setCurrentIndex(list->model()->index(p.row, 0));
        QTest::mouseClick(list->toolButton(QStringLiteral("RzToolButton2")), Qt::LeftButton);
        settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(list) << "the list stays open";
        EXPECT_EQ(note->lines()->rowCount(), p.lines);
        EXPECT_EQ(messages().lastText(), p.message ? s(p.message) : QString());
    }
    EXPECT_EQ(note->lines()->value(1, QStringLiteral("物料编号")).toString(), QStringLiteral("M3"));
    EXPECT_DOUBLE_EQ(note->lines()->value(1, QStringLiteral("单价")).toDouble(), 1.5);
}

// A failure on the third of five lines, and a stock row deleted after its pick, leave no
// header, no line and the stock as before; the input stays for another try.
TEST_P(StockTakeTest, AFailedOrRefusedSaveLeavesEverythingAndKeepsTheInput)
{
    for (const char* m : {"M1", "M2", "M3", "M4", "M5"})
        setStock(m, 10, 20);
    newNote();
    for (const char* m : {"M1", "M2", "M3", "M4", "M5"})
        pickLine(m, -1);
    const QStringList before = everything();
    {
        test::FailingWrites failing(conn(), QStringLiteral("INSERT"), QStringLiteral("Lib_盘点单子表"),
                                    QStringLiteral("物料编号"), QStringLiteral("M3"));
        EXPECT_TRUE(save().isEmpty());
    }
    EXPECT_EQ(messages().lastText(),
              QStringLiteral("因为通讯质量问题刚才的保存操作没有完成, 待通讯正常后再进行保存!"));
    EXPECT_EQ(everything(), before);
    EXPECT_EQ(note->lines()->rowCount(), 5);

    conn().exec(QStringLiteral("Delete From Lib_库存信息表 Where 物料编号='M4'"));
    const QStringList withoutM4 = everything();
    EXPECT_TRUE(save().isEmpty());
    EXPECT_EQ(messages().lastText(),
              QStringLiteral("物料 M4 在仓库 01 中已经没有库存记录, 不能保存盘点差异单!"));
    EXPECT_EQ(everything(), withoutM4);
    EXPECT_TRUE(note->entering());

    note->lineGrid()->setCurrentIndex(note->lines()->index(3, 0));
    note->deleteLine();
    ASSERT_FALSE(save().isEmpty()) << messages().lastText().toStdString();
    EXPECT_EQ(stockOf("M5"), QStringLiteral("9|18|2"));
    EXPECT_EQ(count(QStringLiteral("Lib_盘点单子表")), 4);
}

// A whole warehouse shows its progress; cancelling leaves nothing and keeps the lines.
TEST_P(StockTakeTest, ALongNoteShowsItsProgressAndCancellingLeavesNothing)
{
    setStock("M1", 1000, 2000);
    newNote();
    for (int i = 0; i < warehouse::LibraryNoteForm::kProgressFrom; ++i)
        pickLine("M1", 1);
    // The dialog at the save's first look at the events, however quick the save.
    note->setProgressAfter(0);
    const QStringList before = everything();
    bool shown = false;
    QTimer::singleShot(0, note, [&] {
        if (auto* progress = note->findChild<QProgressDialog*>(QStringLiteral("SaveProgress"))) {
            shown = true;
            progress->cancel();
        }
    });
    EXPECT_TRUE(save().isEmpty());
    EXPECT_TRUE(shown);
    EXPECT_EQ(everything(), before);
    EXPECT_EQ(note->lines()->rowCount(), warehouse::LibraryNoteForm::kProgressFrom);
}

// A stock take and an issue of the same material from another workstation at once: both
// count in the stock row.
TEST_P(StockTakeTest, AStockTakeAndAnIssueAtOnceBothCount)
{
    setStock("M1", 10, 20);
    newNote();
    pickLine("M1", -2);
    auto other = secondConnection();
    db::runTransaction(*other, [&] {
        stock::Document issue{stock::Writer::OutLibraryNote,
                              QStringLiteral("OL20260520001"),
                              QStringLiteral("203"),
                              QDate(2026, 5, 20),
                              {{QStringLiteral("M1"), QStringLiteral("01"), 3, 2, 10}}};
        stock::StockLedger(*other).book(issue);
    });
    ASSERT_FALSE(save().isEmpty()) << messages().lastText().toStdString();
    EXPECT_EQ(stockOf("M1"), QStringLiteral("5|10|2"));
}

// The query lists by the saving day, 查看 shows the note, and its print holds its lines.
TEST_P(StockTakeTest, QueryViewAndPrintShowTheSavedNote)
{
    setStock("M1", 10, 25);
    newNote();
    qobject_cast<QDateEdit*>(note->box("盘点日期"))->setDate(QDate(2026, 1, 2));
    pickLine("M1", -3);
    const QString number = save();
    ASSERT_FALSE(number.isEmpty());

    auto* find = new warehouse::Lib_FindCheckLibNoteForm;
    find->show();
    ASSERT_TRUE(find->runQuery());
    ASSERT_EQ(find->model()->rowCount(), 1)
        << "the saving day lies in the span, the stock-take date does not";
    EXPECT_EQ(find->model()->value(0, QStringLiteral("盘点单号")).toString(), number);
    delete find;

    auto* view = new warehouse::Lib_ShowCheckLibNoteForm;
    ASSERT_TRUE(view->open(number));
    ASSERT_EQ(view->lines()->rowCount(), 1);
    EXPECT_EQ(view->lines()->value(0, QStringLiteral("物料描述")).toString(), QStringLiteral("M1纸"));
    EXPECT_EQ(view->lines()->value(0, QStringLiteral("数量")).toDouble(), -3);
    print::Prepared report = view->prepareNotePrint();
    ASSERT_TRUE(report) << messages().lastText().toStdString();
    const QString text = printedText(*report);
    EXPECT_TRUE(text.contains(QStringLiteral("M1纸"))) << text.toStdString();
    EXPECT_TRUE(text.contains(number)) << text.toStdString();
    delete view;
}

// 盘点 and 解盘 ask, set the mark and log. The lower grid opens on every stock row, a
// warehouse clicked shows that warehouse's rows, and the count sheet prints the rows shown.
TEST_P(StockTakeTest, MarksAreAskedAndLoggedAndTheSheetListsTheRowsShown)
{
    addWarehouse(QStringLiteral("91"), QStringLiteral("分部仓"), QStringLiteral("19"));
    setStock("M2", 3, 3, "19", "91");
    setStock("M1", 10, 25);
    auto* box = open<warehouse::Lib_CheckLibBoxForm>();
    EXPECT_EQ(box->warehouses()->rowCount(), 2) << "the organisation's warehouses";
    QStringList titles;
    for (int c = 0; c < box->stock()->columnCount(); ++c)
        titles << box->stock()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titles,
              (QStringList{QStringLiteral("仓库编号"), QStringLiteral("物料编号"), QStringLiteral("物料描述"),
                           QStringLiteral("规格"), QStringLiteral("单位"), QStringLiteral("实有库存")}));
    ASSERT_EQ(box->stock()->rowCount(), 2) << "every stock row, by material";
    EXPECT_EQ(box->stock()->value(0, QStringLiteral("物料编号")).toString(), QStringLiteral("M1"));
    EXPECT_EQ(box->stock()->value(1, QStringLiteral("物料编号")).toString(), QStringLiteral("M2"));
    {
        print::Prepared sheet = box->prepareSheet();
        ASSERT_TRUE(sheet);
        const QString text = printedText(*sheet);
        EXPECT_TRUE(text.contains(QStringLiteral("M1纸")) && text.contains(QStringLiteral("M2纸")))
            << text.toStdString();
    }
    box->showStockOf(1);
    EXPECT_EQ(box->stock()->rowCount(), 0);

    box->warehouseGrid()->setCurrentIndex(box->warehouses()->index(0, 0));
    messages().answer(false);
    box->mark();
    EXPECT_EQ(rows(s("Select 盘点标志 From Bas_仓库信息表 Where 仓库编号='01'")),
              QStringList{QStringLiteral("0")});
    messages().answer(true);
    box->mark();
    EXPECT_EQ(rows(s("Select 盘点标志 From Bas_仓库信息表 Where 仓库编号='01'")),
              QStringList{QStringLiteral("1")});
    messages().answer(true);
    box->unmark();
    EXPECT_EQ(rows(s("Select 盘点标志 From Bas_仓库信息表 Where 仓库编号='01'")),
              QStringList{QStringLiteral("0")});
    EXPECT_EQ(rows(s("Select 操作内容 From Sys_操作流水表 Order By 序号")),
              (QStringList{QStringLiteral("仓库盘点, 仓库编号: 01"),
                           QStringLiteral("解除仓库盘点, 仓库编号: 01")}));

    box->showStockOf(0);
    print::Prepared sheet = box->prepareSheet();
    ASSERT_TRUE(sheet);
    const QString text = printedText(*sheet);
    EXPECT_TRUE(text.contains(QStringLiteral("M1纸")));
    EXPECT_FALSE(text.contains(QStringLiteral("M2纸")));
}

// The stock query opens on every organisation's rows and each 查询 after, a chosen warehouse
// too, keeps to the signed-in organisation; a search text with a quote or a percent sign
// finds what it holds.
TEST_P(StockTakeTest, StockQueryOpensOnEveryOrganisationAndFindsQuotesAndPercents)
{
    conn().exec(QStringLiteral("Update Bas_物料信息表 Set 物料描述='5%纸' Where 物料编号='M2'"));
    conn().exec(QStringLiteral("Update Bas_物料信息表 Set 物料描述='O''Neil纸' Where 物料编号='M3'"));
    setStock("M1", 1, 1);
    setStock("M2", 2, 2, "18", "02");
    setStock("M3", 3, 3);
    setStock("M4", 4, 4, "19");
    auto* find = open<warehouse::Lib_FindLibValueForm>();
    settle();
    EXPECT_EQ(find->model()->rowCount(), 4) << "opening: every organisation's rows";
    ASSERT_TRUE(find->runQuery());
    EXPECT_EQ(find->model()->rowCount(), 3) << "查询: the organisation's rows";
    auto* warehouseBox = find->findChild<QComboBox*>(QStringLiteral("ComboBox2"));
    ASSERT_NE(warehouseBox, nullptr);
    warehouseBox->setCurrentIndex(warehouseBox->findText(QStringLiteral("02"), Qt::MatchStartsWith));
    EXPECT_EQ(find->model()->rowCount(), 1) << "a chosen warehouse queries at once";
    warehouseBox->setCurrentIndex(0);
    EXPECT_EQ(find->model()->rowCount(), 3);
    const struct
    {
        const char* text;
        const char* found;
    } cases[] = {{"%", "M2"}, {"'", "M3"}, {"5%", "M2"}};
    for (const auto& c : cases) {
        edit(find, "Edit1")->setText(s(c.text));
        ASSERT_TRUE(find->runQuery());
        ASSERT_EQ(find->model()->rowCount(), 1) << c.text;
        EXPECT_EQ(find->model()->value(0, QStringLiteral("物料编号")).toString(), s(c.found));
    }
}

// The alarm opens on the rows below their minimum (red); 查询 adds those above their maximum;
// rows exactly at a bound, and another organisation's, are never listed.
TEST_P(StockTakeTest, AlarmListsRowsBelowThenAlsoAboveTheirBounds)
{
    setStock("M1", 1, 1, "18", "01", 5, 10);  // below
    setStock("M2", 5, 5, "18", "01", 5, 10);  // at the minimum
    setStock("M3", 10, 5, "18", "01", 5, 10); // at the maximum
    setStock("M4", 3, 3, "18", "01", 0, 0);   // no bounds: above its maximum
    setStock("M5", 1, 1, "19", "01", 5, 10);  // another organisation
    auto* alarm = open<warehouse::Lib_AlterLibValueForm>();
    settle();
    ASSERT_EQ(alarm->model()->rowCount(), 1);
    EXPECT_EQ(alarm->model()->value(0, QStringLiteral("物料编号")).toString(), QStringLiteral("M1"));
    EXPECT_TRUE(alarm->belowMinimum(0));
    ASSERT_TRUE(alarm->runQuery());
    ASSERT_EQ(alarm->model()->rowCount(), 2);
    EXPECT_EQ(alarm->model()->value(1, QStringLiteral("物料编号")).toString(), QStringLiteral("M4"));
    EXPECT_FALSE(alarm->belowMinimum(1));
}

} // namespace

ERP_ON_EVERY_BACKEND(StockTakeTest);
