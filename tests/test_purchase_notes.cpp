// Purchase notes through their windows: what the entry and the edit write, the deposit and
// the approval setting, saves that fail part-way, and a note received by in-library notes
// while it is open in the edit window.
#include "core/DateBox.h"
#include "core/LinesModel.h"
#include "core/LookupBox.h"
#include "core/PickListForm.h"
#include "core/RowSetModel.h"
#include "core/print/DocumentPrint.h"
#include "core/print/Report.h"
#include "core/print/ReportPreview.h"
#include "purchasing/Pur_EditPurchasNoteForm.h"
#include "purchasing/Pur_EnterPurchasNoteForm.h"
#include "purchasing/Pur_ShowPurchasNoteForm.h"
#include "purchasing/PurchaseQueries.h"
#include "tests/FailingWrites.h"
#include "tests/WindowTest.h"
#include "warehouse/Lib_EnterInLibNoteForm.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <memory>

namespace {

using namespace core;
using purchasing::Pur_EditPurchasNoteForm;
using purchasing::Pur_EnterPurchasNoteForm;
using purchasing::PurchaseNoteForm;

QString s(const char* text)
{
    return QString::fromUtf8(text);
}

class PurchaseNoteTest : public test::WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        print::setTemplateDirectory(QStringLiteral(ERP_REPORTS_DIR));
        addWarehouse(QStringLiteral("01"), QStringLiteral("原料仓"));
        for (const char* m : {"M1", "M2"})
            conn().insert(QStringLiteral("Bas_物料信息表"),
                          {{QStringLiteral("机构编号"), "18"},
                           {QStringLiteral("物料编号"), s(m)},
                           {QStringLiteral("物料描述"), s(m) + QStringLiteral("纸")},
                           {QStringLiteral("规格"), QStringLiteral("A4")},
                           {QStringLiteral("单位"), QStringLiteral("张")},
                           {QStringLiteral("仓库编号"), QStringLiteral("01")}});
        conn().insert(QStringLiteral("Bas_供应商信息表"),
                      {{QStringLiteral("供应商编号"), QStringLiteral("183001")},
                       {QStringLiteral("供应商名称"), QStringLiteral("宏达纸业")},
                       {QStringLiteral("机构编号"), "18"}});
    }
    void TearDown() override
    {
        m_windows.clear();
        print::setTemplateDirectory(QString());
        for (const char* list :
             {"Pub_ListProviderForm", "Pub_ListMaterialInfoForm", "Pub_ListPurchasNoteForm"})
            delete PickListForm::find(s(list));
        WindowTest::TearDown();
    }

    template <class W> W* window()
    {
        auto* w = new W;
        w->resize(900, 560);
        w->show();
        m_windows.emplace_back(w);
        return w;
    }

    // A new note of provider 183001, its lines (material, quantity, price) as the material
    // list's pick and the user's typing leave them.
    Pur_EnterPurchasNoteForm* enter(std::initializer_list<std::tuple<const char*, double, double>> lines)
    {
        auto* w = window<Pur_EnterPurchasNoteForm>();
        click(w, "ToolButton1");
        EXPECT_TRUE(w->entering());
        w->findChild<LookupBox*>(QStringLiteral("Edit2"))
            ->setValue(QStringLiteral("183001"), QStringLiteral("宏达纸业"));
        for (const auto& [material, quantity, price] : lines)
            addLine(w, material, quantity, price);
        return w;
    }
    static void addLine(PurchaseNoteForm* w, const char* material, double quantity, double price)
    {
        LinesModel* m = w->purchaseLines();
        const int row = m->appendLine();
        m->setValue(row, QStringLiteral("物料编号"), s(material));
        m->setValue(row, QStringLiteral("物料描述"), s(material) + QStringLiteral("纸"));
        m->setValue(row, QStringLiteral("采购单位"), QStringLiteral("张"));
        m->setValue(row, QStringLiteral("采购数量"), quantity);
        m->setValue(row, QStringLiteral("单价"), price);
    }
    QString save(PurchaseNoteForm* w)
    {
        messages().clear();
        click(w, "ToolButton3");
        return w->mode() == DocumentEntryForm::Mode::View ? w->documentNumber() : QString();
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
        return rows(QStringLiteral(
                   "Select 采购单号, 日期, 供应商编号, 发票类型, 订金金额, 创建人, 备注, 入库标志 "
                   "From Pur_采购单主表 Order By 采购单号")) +
               rows(QStringLiteral("Select 采购单号, 物料编号, 采购数量, 单价, 金额合计, 已到货量 From "
                                   "Pur_采购单子表 Order By 序号"));
    }

    // Receives the note's outstanding quantities, first taking `first` of line 0 only.
    QString receive(const QString& number, std::optional<double> onlyFirst = std::nullopt)
    {
        auto* in = window<warehouse::Lib_EnterInLibNoteForm>();
        click(in, "ToolButton1");
        in->chooseType(QStringLiteral("采购入库"));
        EXPECT_TRUE(in->loadPurchaseNote(number));
        if (onlyFirst) {
            in->lines()->setValue(0, QStringLiteral("入库数量"), *onlyFirst);
            for (int r = 1; r < in->lines()->rowCount(); ++r)
                in->lines()->setValue(r, QStringLiteral("入库数量"), 0.0);
        }
        messages().clear();
        click(in, "ToolButton3");
        EXPECT_FALSE(in->entering()) << messages().lastText().toStdString();
        return in->noteNumber();
    }

    std::vector<std::unique_ptr<QWidget>> m_windows;
};

// The save writes the lines that carry a quantity, as one unit, and no log; a note whose
// lines are all 0 still saves its header. A quote typed into the free texts is kept.
TEST_P(PurchaseNoteTest, EntrySavesLinesWithAQuantityAndNoLog)
{
    auto* w = enter({{"M1", 10, 1.5}, {"M2", 0, 9}, {"M2", 3, 2.25}});
    w->findChild<QLineEdit*>(QStringLiteral("Edit3"))->setText(QStringLiteral("增值税'专用"));
    w->findChild<QLineEdit*>(QStringLiteral("Edit5"))->setText(QStringLiteral("O'Brien \"加急\""));
    EXPECT_EQ(w->footer()->text(), QStringLiteral("合    计:  21.75"));
    const QString number = save(w);
    ASSERT_FALSE(number.isEmpty()) << messages().lastText().toStdString();
    EXPECT_TRUE(
        number.startsWith(QStringLiteral("PO") + Clock::today().toString(QStringLiteral("yyyyMMdd"))));
    EXPECT_EQ(messages().lastText(), QStringLiteral("采购订单保存成功, 现在请打印出采购订单送供应商采购!"));
    EXPECT_EQ(
        rows(QStringLiteral("Select 机构编号, 供应商编号, 发票类型, 结算方式, 备注, 入库标志, 完成标志, "
                            "到货金额, 已开票额, 创建人 From Pur_采购单主表")),
        QStringList{QStringLiteral("18|183001|增值税'专用|待付|O'Brien \"加急\"|0|0|0|0|") +
                    Session::current().userName});
    EXPECT_EQ(rows(QStringLiteral("Select 物料编号, 单位, 采购数量, 单价, 金额合计, 已到货量, 已退货量 From "
                                  "Pur_采购单子表 Order By 序号")),
              (QStringList{"M1|张|10|1.5|15|0|0", "M2|张|3|2.25|6.75|0|0"}));
    EXPECT_EQ(value(QStringLiteral("Select Count(*) From Sys_操作流水表")), QStringLiteral("0"));
    EXPECT_EQ(value(QStringLiteral("Select 到货日期 From Pur_采购单主表")).left(10),
              Clock::today().addDays(3).toString(Qt::ISODate));

    // All lines 0: the header alone.
    auto* zero = enter({{"M1", 0, 1}});
    ASSERT_FALSE(save(zero).isEmpty());
    EXPECT_EQ(count(QStringLiteral("Pur_采购单主表")), 2);
    EXPECT_EQ(count(QStringLiteral("Pur_采购单子表")), 2);

    // Without a provider, or without a material, nothing is written.
    auto* none = window<Pur_EnterPurchasNoteForm>();
    click(none, "ToolButton1");
    addLine(none, "M1", 1, 1);
    EXPECT_TRUE(save(none).isEmpty());
    EXPECT_EQ(messages().lastText(), QStringLiteral("请选择供应商名称, 然后再进行保存!"));
    none->purchaseLines()->clear();
    none->findChild<LookupBox*>(QStringLiteral("Edit2"))
        ->setValue(QStringLiteral("183001"), QStringLiteral("宏达纸业"));
    EXPECT_TRUE(save(none).isEmpty());
    EXPECT_EQ(messages().lastText(), QStringLiteral("请选择对应的采购物料信息再进行保存!"));
    EXPECT_EQ(count(QStringLiteral("Pur_采购单主表")), 2);
}

// 重做 drops the note: number, provider, invoice type, deposit, remark and lines go, the order
// date goes back to today and the arrival date to three days on.
TEST_P(PurchaseNoteTest, RedoDropsTheNoteAndPutsBackItsDates)
{
    auto* w = enter({{"M1", 3, 2}});
    qobject_cast<QDateEdit*>(w->box("日期"))->setDate(Clock::today().addDays(-5));
    qobject_cast<QDateEdit*>(w->box("到货日期"))->setDate(Clock::today().addDays(20));
    for (const char* name : {"Edit3", "Edit5"})
        w->findChild<QLineEdit*>(QLatin1String(name))->setText(QStringLiteral("x"));
    w->findChild<QLineEdit*>(QStringLiteral("Edit4"))->setText(QStringLiteral("1.00"));
    click(w, "ToolButton4");
    EXPECT_FALSE(w->entering());
    EXPECT_TRUE(w->documentNumber().isEmpty());
    EXPECT_EQ(w->purchaseLines()->rowCount(), 0);
    EXPECT_TRUE(w->findChild<LookupBox*>(QStringLiteral("Edit2"))->key().toString().isEmpty());
    for (const char* name : {"Edit3", "Edit4", "Edit5"})
        EXPECT_TRUE(w->findChild<QLineEdit*>(QLatin1String(name))->text().isEmpty()) << name;
    EXPECT_EQ(enteredDate(qobject_cast<QDateEdit*>(w->box("日期"))), Clock::today());
    EXPECT_EQ(enteredDate(qobject_cast<QDateEdit*>(w->box("到货日期"))), Clock::today().addDays(3));
    EXPECT_EQ(count(QStringLiteral("Pur_采购单主表")), 0);
}

// 采购单录入 is opened after the menu's check of its function; its 新建 asks for no further
// right, so a buyer whose row holds no 新建 still enters notes.
TEST_P(PurchaseNoteTest, NewAsksForNoRightBeyondTheMenu)
{
    withdrawRight(QStringLiteral("采购单录入"), QStringLiteral("新建"));
    auto* w = open<Pur_EnterPurchasNoteForm>();
    click(w, "ToolButton1");
    EXPECT_TRUE(w->entering()) << messages().lastText().toStdString();
}

// The deposit may reach the total, not a cent more: leaving the box, and again at save.
TEST_P(PurchaseNoteTest, DepositAboveTheTotalIsResetToZero)
{
    auto* w = enter({{"M1", 3, 3.33}}); // 9.99
    auto* deposit = w->findChild<QLineEdit*>(QStringLiteral("Edit4"));
    for (const auto& [typed, kept] : {std::pair{"9.99", "9.99"}, std::pair{"10.00", "0.00"}}) {
        messages().clear();
        deposit->setText(s(typed));
        leave(deposit);
        EXPECT_EQ(deposit->text().toDouble(), s(kept).toDouble()) << typed;
        EXPECT_EQ(messages().contains(QStringLiteral("您填写的订金金额大于单据总金额，不合理，请重新填写！")),
                  s(typed) != s(kept))
            << typed;
    }
    deposit->setText(QStringLiteral("10.00"));
    EXPECT_TRUE(save(w).isEmpty());
    EXPECT_EQ(messages().lastText(), QStringLiteral("您填写的订金金额大于单据总金额，不合理，请重新填写！"));
    EXPECT_EQ(count(QStringLiteral("Pur_采购单主表")), 0);
    deposit->setText(QStringLiteral("9.99"));
    ASSERT_FALSE(save(w).isEmpty());
    EXPECT_EQ(value(QStringLiteral("Select 订金金额 From Pur_采购单主表")).toDouble(), 9.99);
}

// The organisation's control row: flag 1 waits for approval, flag 0 is approved by the
// system, and without a row the approval columns stay as the database leaves them. The edit
// stamps them again, with the editor and the day.
TEST_P(PurchaseNoteTest, ApprovalColumnsFollowTheControlRow)
{
    struct Case
    {
        std::optional<int> flag;
        const char* expected; // 审批标志|通过标志|审批人|审批日期 is today
    };
    const Case cases[] = {{1, "0|0||0"}, {0, "1|1|系统自动|1"}, {std::nullopt, "0|0||0"}};
    for (const Case& c : cases) {
        conn().exec(QStringLiteral("Delete From Sys_业务流程控制表"));
        conn().exec(QStringLiteral("Delete From Pur_采购单主表"));
        if (c.flag)
            conn().insert(QStringLiteral("Sys_业务流程控制表"),
                          {{QStringLiteral("机构编号"), "18"}, {QStringLiteral("采购订单审批"), *c.flag}});
        const QString number = save(enter({{"M1", 1, 1}}));
        ASSERT_FALSE(number.isEmpty()) << messages().lastText().toStdString();
        EXPECT_EQ(rows(QStringLiteral("Select 审批标志, 通过标志, 审批人 From Pur_采购单主表")).value(0) +
                      QLatin1Char('|') +
                      QString::number(count(QStringLiteral("Pur_采购单主表 Where 审批日期 Is Not Null"))),
                  s(c.expected))
            << (c.flag ? *c.flag : -1);
    }
}

// A database error at the last line leaves nothing of the entry, and the edit's rewrite
// leaves the note as it was; the input stays for another try.
TEST_P(PurchaseNoteTest, ForcedErrorAtTheLastLineChangesNothing)
{
    auto* w = enter({{"M1", 1, 1}, {"M2", 2, 2}});
    {
        test::FailingWrites failing(conn(), QStringLiteral("INSERT"), QStringLiteral("Pur_采购单子表"),
                                    QStringLiteral("物料编号"), QStringLiteral("M2"));
        EXPECT_TRUE(save(w).isEmpty());
    }
    EXPECT_EQ(messages().lastText(),
              QStringLiteral("因为通讯质量问题刚才的保存操作没有完成, 待通讯正常后再进行保存!"));
    EXPECT_TRUE(everything().isEmpty());
    EXPECT_EQ(w->purchaseLines()->rowCount(), 2);
    const QString number = save(w);
    ASSERT_FALSE(number.isEmpty());
    const QStringList before = everything();

    auto* edit = window<Pur_EditPurchasNoteForm>();
    edit->applyExtras({{QStringLiteral("open"), number}});
    ASSERT_EQ(edit->mode(), DocumentEntryForm::Mode::Modify);
    ASSERT_EQ(edit->purchaseLines()->rowCount(), 2);
    EXPECT_EQ(edit->purchaseLines()->value(1, QStringLiteral("物料描述")).toString(), QStringLiteral("M2纸"));
    edit->purchaseLines()->setValue(0, QStringLiteral("采购数量"), 5.0);
    {
        test::FailingWrites failing(conn(), QStringLiteral("INSERT"), QStringLiteral("Pur_采购单子表"),
                                    QStringLiteral("物料编号"), QStringLiteral("M2"));
        EXPECT_TRUE(save(edit).isEmpty());
    }
    EXPECT_EQ(everything(), before);
    EXPECT_EQ(edit->mode(), DocumentEntryForm::Mode::Modify);
    ASSERT_FALSE(save(edit).isEmpty());
    EXPECT_EQ(messages().lastText(),
              QStringLiteral("修改采购订单保存成功, 现在请打印出采购订单送供应商采购!"));
    EXPECT_EQ(rows(QStringLiteral("Select 物料编号, 采购数量, 金额合计 From Pur_采购单子表 Order By 序号")),
              (QStringList{"M1|5|5", "M2|2|4"}));
}

// Two lines of one material, received in part: the note leaves the edit list, and an edit
// window that still holds it is refused, keeping the arrivals. The second receipt brings the
// rest and completes the note.
TEST_P(PurchaseNoteTest, ReceivedNoteLeavesTheEditListAndRefusesAStaleEdit)
{
    const QString number = save(enter({{"M1", 10, 2}, {"M1", 5, 3}}));
    ASSERT_FALSE(number.isEmpty());
    auto* list = window<purchasing::Pur_ListPurchasNoteEditForm>();
    ASSERT_TRUE(list->runQuery());
    EXPECT_EQ(list->model()->rowCount(), 1);

    auto* edit = window<Pur_EditPurchasNoteForm>();
    edit->applyExtras({{QStringLiteral("open"), number}});
    ASSERT_EQ(edit->mode(), DocumentEntryForm::Mode::Modify);

    receive(number, 6.0);
    EXPECT_EQ(rows(QStringLiteral("Select 已到货量 From Pur_采购单子表 Order By 序号")),
              (QStringList{"6", "0"}));
    ASSERT_TRUE(list->runQuery());
    EXPECT_EQ(list->model()->rowCount(), 0);

    const QStringList before = everything();
    edit->purchaseLines()->setValue(1, QStringLiteral("采购数量"), 8.0);
    EXPECT_TRUE(save(edit).isEmpty());
    EXPECT_EQ(messages().lastText(), QStringLiteral("本采购单已经有物料入库, 不能再修改!"));
    EXPECT_EQ(everything(), before);

    receive(number);
    EXPECT_EQ(rows(QStringLiteral("Select 已到货量 From Pur_采购单子表 Order By 序号")),
              (QStringList{"10", "5"}));
    EXPECT_EQ(rows(QStringLiteral("Select 入库标志, 完成标志, 到货金额 From Pur_采购单主表")),
              QStringList{QStringLiteral("1|1|35")});
}

// The query finds a note by its provider's name or a material; 查看 shows what arrived.
TEST_P(PurchaseNoteTest, QueryFindsByMaterialAndTheViewShowsArrivals)
{
    const QString number = save(enter({{"M1", 10, 2}, {"M2", 1, 1}}));
    ASSERT_FALSE(number.isEmpty());
    receive(number, 4.0);
    auto* find = window<purchasing::Pur_FindPurchasNoteForm>();
    find->findChild<QComboBox*>(QStringLiteral("ComboBox1"))->setCurrentIndex(3); // 物料描述
    find->findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(QStringLiteral("M2"));
    ASSERT_TRUE(find->runQuery());
    ASSERT_EQ(find->model()->rowCount(), 1);
    EXPECT_EQ(find->model()->value(0, QStringLiteral("供应商名称")).toString(), QStringLiteral("宏达纸业"));
    find->findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(QStringLiteral("M3"));
    ASSERT_TRUE(find->runQuery());
    EXPECT_EQ(find->model()->rowCount(), 0);

    auto* show = window<purchasing::Pur_ShowPurchasNoteForm>();
    show->applyExtras({{QStringLiteral("open"), number}});
    ASSERT_EQ(show->purchaseLines()->rowCount(), 2);
    EXPECT_EQ(show->purchaseLines()->value(0, QStringLiteral("已到数量")).toDouble(), 4);
    EXPECT_EQ(show->mode(), DocumentEntryForm::Mode::View);
}

// 采购订单 prints on the short form up to seven lines, on A4 beyond; a new note not yet saved
// does not print.
TEST_P(PurchaseNoteTest, PrintsTheShortFormOrA4)
{
    auto* w = enter({{"M1", 4, 2.5}, {"M2", 2, 1.25}});
    EXPECT_EQ(w->print(), nullptr);
    ASSERT_FALSE(save(w).isEmpty());
    std::unique_ptr<QWidget> shown(w->print());
    auto* preview = qobject_cast<print::ReportPreview*>(shown.get());
    ASSERT_NE(preview, nullptr) << messages().lastText().toStdString();
    EXPECT_TRUE(preview->report().fileName().endsWith(QStringLiteral("采购单.fr3")));
    EXPECT_EQ(preview->report().objectText(QStringLiteral("Memo18")), QStringLiteral("M1纸"));
    EXPECT_EQ(preview->report().objectText(QStringLiteral("Memo39")), QStringLiteral("2.5000"));
    EXPECT_EQ(preview->report().objectText(QStringLiteral("Memo53")), QStringLiteral("￥1250"));
    EXPECT_EQ(preview->report()
                  .dataset(QStringLiteral("MainDB"))
                  ->field(0, QStringLiteral("供应商名称"))
                  .asString(),
              QStringLiteral("宏达纸业"));

    auto* many = enter({{"M1", 1, 1},
                        {"M1", 1, 1},
                        {"M1", 1, 1},
                        {"M1", 1, 1},
                        {"M2", 1, 1},
                        {"M2", 1, 1},
                        {"M2", 1, 1},
                        {"M2", 1, 1}});
    ASSERT_FALSE(save(many).isEmpty());
    shown.reset(many->print());
    preview = qobject_cast<print::ReportPreview*>(shown.get());
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->report().fileName().endsWith(QStringLiteral("采购单A4.fr3")));
    EXPECT_EQ(preview->report().dataset(QStringLiteral("SubDB"))->rowCount(), 8);
}

ERP_ON_EVERY_BACKEND(PurchaseNoteTest);

} // namespace
