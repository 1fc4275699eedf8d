// Other outbound requests through their windows: the save as the control row decides it, the
// approval (pass with approved quantities, refusal with its comment, guarded against a
// decision made elsewhere), the issue by an out-library note, and saves that change nothing
// when the database fails.
#include "core/PickListForm.h"
#include "core/RowSetModel.h"
#include "core/print/DocumentPrint.h"
#include "core/print/Report.h"
#include "masterdata/PickLists.h"
#include "tests/FailingWrites.h"
#include "tests/WindowTest.h"
#include "warehouse/Lib_EnterOutLibNoteForm.h"
#include "warehouse/OtherRequestForms.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPdfDocument>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTemporaryDir>

namespace {

using namespace core;
using warehouse::Lib_CheckOtherRequestForm;
using warehouse::Lib_OtherOutRequestForm;

// Wraps QString::fromUtf8 so the UTF-8 literals used throughout for table names, column names and
// expected texts become QStrings.
QString s(const char* text)
{
    return QString::fromUtf8(text);
}

// Each test starts with warehouse 01, materials M1 to M3 and department 1801 under organisation
// 18. Helpers type requests into the entry window, open approval windows and read the database
// back as pipe-joined strings for comparison.
class OtherRequestTest : public test::WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // The print test finds its template through this directory; TearDown resets it so later
        // tests do not inherit it.
        print::setTemplateDirectory(QStringLiteral(ERP_REPORTS_DIR));
        addWarehouse(QStringLiteral("01"), QStringLiteral("成品仓"));
        // Each material's description is its code plus 纸, e.g. M1 gives "M1纸", which the approval
        // and print tests look for.
        for (const char* m : {"M1", "M2", "M3"})
            conn().insert(s("Bas_物料信息表"), {{s("机构编号"), "18"},
                                                {s("物料编号"), s(m)},
                                                {s("物料描述"), s(m) + s("纸")},
                                                {s("单位"), s("张")},
                                                {s("仓库编号"), s("01")}});
        conn().insert(s("Bas_部门信息表"),
                      {{s("机构编号"), "18"}, {s("部门编号"), s("1801")}, {s("部门名称"), s("行政部")}});
    }
    void TearDown() override
    {
        // A pass deletes its approval window, and the QPointer then reads null; deleting null does
        // nothing, so each window is freed once.
        for (const QPointer<QWidget>& w : m_owned)
            delete w.data();
        // The pick lists are found by name; deleting them keeps one test's lists from carrying
        // over into the next.
        for (const char* list : {"Pub_ListMaterialInfoForm", "Pub_ListDeptForm", "Pub_ListOtherRequestForm"})
            delete PickListForm::find(s(list));
        print::setTemplateDirectory(QString());
        WindowTest::TearDown();
    }

    void setControl(int flag)
    {
        // The update touches only an existing row for organisation 18, so after that row is
        // deleted it changes nothing. Flag 1 makes a saved request wait for approval, and 0 lets
        // the save pass it at once.
        conn().exec(s("Update Sys_业务流程控制表 Set 其他出库审批=? Where 机构编号='18'"), {flag});
    }

    void setStock(const char* material, double onHand, double averageCost)
    {
        // The stock cost is stored as on-hand times average cost, e.g. 10 × 2.5 = 25.
        conn().insert(s("Lib_库存信息表"), {{s("机构编号"), "18"},
                                            {s("仓库编号"), s("01")},
                                            {s("物料编号"), s(material)},
                                            {s("实有库存"), onHand},
                                            {s("平均成本"), averageCost},
                                            {s("库存成本"), onHand * averageCost}});
    }

    // Cells are joined by '|'. NULL becomes empty text and floating values go through
    // QString::number, so 2.0 reads "2"; a row M1, 2, NULL reads "M1|2|".
    QStringList rows(const QString& sql)
    {
        const db::RowSet r = conn().query(sql);
        QStringList out;
        for (int i = 0; i < r.rowCount(); ++i) {
            QStringList cells;
            for (int c = 0; c < r.columnCount(); ++c) {
                const QVariant v = r.value(i, c);
                cells << (v.isNull() ? QString()
                          : v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float
                              ? QString::number(v.toDouble())
                              : v.toString());
            }
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }

    // Snapshots request headers, request lines and the operation log count, so a failed save can
    // be compared with the state before it.
    QStringList everything()
    {
        QStringList out;
        for (const char* sql : {"Select * From Lib_其他出库申请单主表 Order By 申请编号",
                                "Select 申请编号, 物料编号, 申请数量, 审批数量 From Lib_其他出库申请单子表 "
                                "Order By 序号",
                                "Select Count(*) From Sys_操作流水表"})
            out << rows(s(sql));
        return out;
    }

    // A negative quantity in a Line leaves the quantity cell empty rather than typing it; see the
    // check in enter.
    struct Line
    {
        const char* material;
        double quantity;
    };
    // A request typed into the entry window, not yet saved.
    Lib_OtherOutRequestForm* enter(std::initializer_list<Line> lines, const QString& reason = s("办公用"))
    {
        // The entry window is opened once per test and reused; each call starts a new request on
        // it.
        if (!entry)
            entry = open<Lib_OtherOutRequestForm>();
        click(entry, "ToolButton1");
        // If the window did not enter input mode, the last message is printed to show why.
        EXPECT_TRUE(entry->entering()) << messages().lastText().toStdString();
        qobject_cast<QLineEdit*>(entry->box("申请部门"))->setText(s("行政部"));
        qobject_cast<QPlainTextEdit*>(entry->box("申请原因"))->setPlainText(reason);
        for (const Line& l : lines) {
            LinesModel* m = entry->lines();
            const int row = m->appendLine();
            m->setValue(row, s("物料编号"), s(l.material));
            m->setValue(row, s("单位"), s("张"));
            // This guard lets a Line say "no quantity typed"; tests that need a typed negative
            // value set the cell themselves.
            if (l.quantity >= 0)
                m->setValue(row, s("申请数量"), l.quantity);
        }
        return entry;
    }
    QString save(EditFormBase* w)
    {
        // Clearing first makes lastText refer to this save alone.
        messages().clear();
        click(w, "ToolButton3");
        // A number is returned only for the entry window once it has left input mode, which is how
        // a successful save shows. Approval windows and refused saves give an empty string.
        return entry && w == entry && !entry->entering() ? entry->documentNumber() : QString();
    }
    QString saveRequest(std::initializer_list<Line> lines)
    {
        enter(lines);
        const QString number = save(entry);
        EXPECT_FALSE(number.isEmpty()) << messages().lastText().toStdString();
        return number;
    }

    // The window deletes itself when a pass closes it.
    QPointer<Lib_CheckOtherRequestForm> approval(const QString& number)
    {
        // The window is tracked through a QPointer because a pass deletes it; TearDown frees only
        // the windows still alive.
        QPointer<Lib_CheckOtherRequestForm> w = new Lib_CheckOtherRequestForm;
        m_owned << w.data();
        w->show();
        // If the request cannot be loaded, the last message is printed.
        EXPECT_TRUE(w->loadRequest(number)) << messages().lastText().toStdString();
        return w;
    }
    static void decide(Lib_CheckOtherRequestForm* w, bool pass, const QString& comment)
    {
        // Only the checkbox and the comment are set; the decision takes effect when the caller
        // saves.
        w->passBox()->setChecked(pass);
        qobject_cast<QPlainTextEdit*>(w->box("审批意见"))->setPlainText(comment);
    }
    QString header(const QString& number)
    {
        // The query yields one row for the number, so joining the list gives that row alone. A
        // waiting request reads "0|0|||0": approval flag, pass flag, approver, comment and issue
        // flag.
        return rows(s("Select 审批标志, 通过标志, 审批人, 审批意见, 出库标志 From Lib_其他出库申请单主表 "
                      "Where 申请编号='") +
                    number + s("'"))
            .join(QString());
    }
    QStringList approvedLines(const QString& number)
    {
        // Ordering by 序号 keeps the lines in the order they were entered.
        return rows(s("Select 物料编号, 申请数量, 审批数量 From Lib_其他出库申请单子表 Where 申请编号='") +
                    number + s("' Order By 序号"));
    }

    Lib_OtherOutRequestForm* entry = nullptr;
    QList<QPointer<QWidget>> m_owned;
};

// The control row at 1 keeps the request waiting; at 0, or without a row, the system passes it
// with every line approved as asked. Lines without a quantity are dropped; the reason is
// stored and logged as typed.
TEST_P(OtherRequestTest, ControlRowDecidesAtSave)
{
    struct Case
    {
        // Minus one stands for deleting the control row instead of setting it.
        int control; // -1: no control row
        const char* header;
        // The expected approved quantity of M1; an empty text means NULL.
        const char* approved;
    };
    // With control 1 the request waits, with no approver and no approved quantity. Control 0 and a
    // missing row both pass it with approver 系统, comment 通过审批 and M1 approved at 2.
    for (const Case& c : {Case{1, "0|0|||0", ""}, Case{0, "1|1|系统|通过审批|0", "2"},
                          Case{-1, "1|1|系统|通过审批|0", "2"}}) {
        SCOPED_TRACE(c.control);
        // This case runs last, so no later case needs the deleted row restored.
        if (c.control < 0)
            conn().exec(s("Delete From Sys_业务流程控制表 Where 机构编号='18'"));
        else
            setControl(c.control);
        // The reason holds a single quote and double quotes to show it is stored exactly as typed.
        // M2 at 0 is dropped, leaving only M1's line.
        enter({{"M1", 2}, {"M2", 0}}, s("O'Brien 的\"样品\""));
        const QString number = save(entry);
        ASSERT_TRUE(number.startsWith(s("OR"))) << messages().lastText().toStdString();
        EXPECT_EQ(messages().lastText(), s("其他出库申请单保存成功!"));
        EXPECT_EQ(header(number), s(c.header));
        EXPECT_EQ(approvedLines(number), QStringList{s("M1|2|") + s(c.approved)});
        EXPECT_EQ(rows(s("Select 申请原因, 申请部门, 填单人 From Lib_其他出库申请单主表 Where 申请编号='") +
                       number + s("'")),
                  QStringList{s("O'Brien 的\"样品\"|行政部|") + Session::current().userName});
        // Only a passed request is expected to carry an approval date.
        if (c.control != 1) {
            EXPECT_EQ(
                rows(s("Select Count(*) From Lib_其他出库申请单主表 Where 审批日期 Is Null And 申请编号='") +
                     number + s("'")),
                QStringList{s("0")});
        }
        EXPECT_EQ(logTexts().last(), s("录入其他出库申请单 申请编号: ") + number);
    }
}

// The checks come before anything is written and keep the new request open.
TEST_P(OtherRequestTest, SaveChecksInTheirOrder)
{
    // Entering no lines and clearing the department triggers the first check. Each later step
    // fills one more field, so the messages come in order: department, reason, lines, quantity.
    enter({});
    qobject_cast<QLineEdit*>(entry->box("申请部门"))->setText(QString());
    save(entry);
    EXPECT_EQ(messages().lastText(), s("请选择申请部门的信息, 这是必填项!"));
    qobject_cast<QLineEdit*>(entry->box("申请部门"))->setText(s("行政部"));
    qobject_cast<QPlainTextEdit*>(entry->box("申请原因"))->setPlainText(QString());
    save(entry);
    EXPECT_EQ(messages().lastText(), s("请填入申请原因, 这是必填项!"));
    qobject_cast<QPlainTextEdit*>(entry->box("申请原因"))->setPlainText(s("办公用"));
    save(entry);
    EXPECT_EQ(messages().lastText(), s("请选择申请的物料信息, 这是必填项!"));
    // A line with a material but no quantity gives the fourth message and nothing is written.
    const int row = entry->lines()->appendLine();
    entry->lines()->setValue(row, s("物料编号"), s("M1"));
    save(entry);
    EXPECT_EQ(messages().lastText(), s("您没有输入其他出库申请的物料信息, 请先输入再进行保存!"));
    EXPECT_TRUE(entry->entering());
    EXPECT_EQ(count(s("Lib_其他出库申请单主表")), 0);
    // A typed 0 passes the check: the header is saved without lines.
    entry->lines()->setValue(row, s("申请数量"), 0);
    const QString number = save(entry);
    ASSERT_FALSE(number.isEmpty()) << messages().lastText().toStdString();
    EXPECT_TRUE(approvedLines(number).isEmpty());
}

// A line asking for a negative quantity is left out of the request, as one asking for 0 is,
// and the save goes on; a request whose only line is negative keeps its header alone.
TEST_P(OtherRequestTest, ANegativeQuantityIsDroppedNotRefused)
{
    // With control 1 the requests wait, so approved quantities stay NULL and lines read "M1|2|".
    setControl(1);
    // In the second case, a zero line plus a negative one leaves only the header.
    const struct
    {
        std::initializer_list<Line> lines;
        QStringList stored;
    } cases[] = {
        {{{"M1", 2}, {"M2", 0}}, {s("M1|2|")}},
        {{{"M2", 0}}, {}},
    };
    for (const auto& c : cases) {
        enter(c.lines);
        LinesModel* m = entry->lines();
        const int row = m->appendLine();
        m->setValue(row, s("物料编号"), s("M3"));
        m->setValue(row, s("单位"), s("张"));
        // This is set directly because enter skips negative quantities.
        m->setValue(row, s("申请数量"), -3);
        const QString number = save(entry);
        ASSERT_FALSE(number.isEmpty()) << messages().lastText().toStdString();
        EXPECT_EQ(messages().lastText(), s("其他出库申请单保存成功!"));
        EXPECT_EQ(approvedLines(number), c.stored);
        // After the save the window shows only the stored lines, so its row count matches them.
        EXPECT_EQ(m->rowCount(), c.stored.size()) << "the window shows what was stored";
    }
}

// The approval window approves what was asked, prices and stocks each line, paints a line short
// of stock red and still passes it; the passed request is issued by an out-library note at
// its approved quantities, a line approved at 0 not at all.
TEST_P(OtherRequestTest, PassedRequestIsIssuedAtItsApprovedQuantities)
{
    setControl(1);
    // Only M1 has stock: 10 at 2.5. Its price is 2.5 and its amount 4 × 2.5 = 10, while M2 has no
    // stock row and shows 0 on hand.
    setStock("M1", 10, 2.5);
    const QString number = saveRequest({{"M1", 4}, {"M2", 3}, {"M3", 1}});
    auto w = approval(number);
    LinesModel* m = w->lines();
    ASSERT_EQ(m->rowCount(), 3);
    EXPECT_EQ(m->value(0, s("物料描述")).toString(), s("M1纸"));
    EXPECT_EQ(m->value(0, s("审批数量")).toDouble(), 4);
    EXPECT_EQ(m->value(0, s("单价")).toDouble(), 2.5);
    EXPECT_EQ(m->value(0, s("金额合计")).toDouble(), 10);
    EXPECT_EQ(m->value(1, s("实有库存")).toDouble(), 0);
    // The rule colour at column 1 is unset for M1, which has 10 on hand against 4 asked, and red
    // for M2, which has none.
    EXPECT_FALSE(m->ruleColour(0, 1).has_value());
    EXPECT_EQ(m->ruleColour(1, 1), Qt::red) << "no stock row: short";
    // Only the approved quantity is editable; the asked quantity is read-only.
    EXPECT_TRUE(m->flags(m->index(0, m->columnOf(s("审批数量")))) & Qt::ItemIsEditable);
    EXPECT_FALSE(m->flags(m->index(0, m->columnOf(s("申请数量")))) & Qt::ItemIsEditable);
    // M1 is cut to 3 and M3 to 0. A pass with an empty comment is accepted and stores an empty
    // comment.
    m->setValue(0, s("审批数量"), 3);
    m->setValue(2, s("审批数量"), 0);
    decide(w.data(), true, QString());
    save(w.data());
    // The pass is said in the message box alone.
    EXPECT_EQ(messages().texts(), QStringList{s("其他出库单审批完毕, 按确定按钮后将会返回主窗口!")});
    EXPECT_EQ(messages().entries().back().kind, MessageService::Kind::Message);
    // The approver stored is the signed-in user.
    EXPECT_EQ(header(number), QStringLiteral("1|1|%1||0").arg(Session::current().userName));
    EXPECT_EQ(approvedLines(number), (QStringList{s("M1|4|3"), s("M2|3|3"), s("M3|1|0")}));
    EXPECT_EQ(logTexts().last(), s("审批其他出库申请单, 单号: ") + number + s(" 为通过"));

    auto* out = open<warehouse::Lib_EnterOutLibNoteForm>();
    click(out, "ToolButton1");
    out->chooseType(s("其他出库"));
    ASSERT_TRUE(out->loadOtherRequest(number));
    EXPECT_EQ(out->edit("签收单位")->text(), s("行政部"));
    // M3 was approved at 0 and is not loaded, so the line at index 1 is M2.
    out->lines()->removeLine(1); // M2 has no stock to issue from
    // This comma expression clears the messages, clicks save, then reads the note number.
    const QString note = (messages().clear(), click(out, "ToolButton3"), out->noteNumber());
    ASSERT_FALSE(out->entering()) << messages().lastText().toStdString();
    EXPECT_EQ(rows(s("Select 物料编号, 数量 From Lib_出库单子表 Order By 序号")), QStringList{s("M1|3")});
    // The request is marked as issued and records the note's number.
    EXPECT_EQ(rows(s("Select 出库标志, 出库单号 From Lib_其他出库申请单主表")), QStringList{s("1|") + note});
}

// A refusal needs its comment, leaves the lines and keeps the request listed; a later pass
// replaces the comment and the approver.
TEST_P(OtherRequestTest, RefusedRequestIsListedAgainAndPassedLater)
{
    setControl(1);
    const QString number = saveRequest({{"M1", 2}});
    auto w = approval(number);
    // A comment of only spaces counts as none for a refusal.
    decide(w.data(), false, s("  "));
    save(w.data());
    EXPECT_EQ(messages().lastText(), s("您既然不通过本申请单, 请写入审批意见, 让申请人重新申请!"));
    // The approved quantity is changed before refusing, to show that a refusal writes no lines and
    // approval stays NULL.
    w->lines()->setValue(0, s("审批数量"), 1);
    decide(w.data(), false, s("数量'太多'"));
    save(w.data());
    EXPECT_TRUE(messages().texts().isEmpty())
        << "a refusal says nothing: " << messages().texts().join(u'/').toStdString();
    EXPECT_EQ(header(number), QStringLiteral("1|0|%1|数量'太多'|0").arg(Session::current().userName));
    EXPECT_EQ(approvedLines(number), QStringList{s("M1|2|")}) << "a refusal leaves the lines";
    // The refusal's log uses 编号, where the pass logs 单号.
    EXPECT_EQ(logTexts().last(), s("审批其他出库申请单, 编号: ") + number + s(" 为不通过"));

    auto* list = open<warehouse::Lib_ListOtherRequestCheckForm>();
    // With this task text, the check list shows the refused request as waiting again.
    list->applyExtras({{QStringLiteral("taskText"), s("其他出库审批")}});
    list->runQuery();
    ASSERT_EQ(list->model()->rowCount(), 1);
    EXPECT_EQ(list->model()->value(0, s("申请编号")).toString(), number);

    // Signing in as another user shows that the later pass replaces both the approver and the
    // comment.
    Session::signIn(QStringLiteral("180002"), s("李四"), Clock::today());
    auto again = approval(number);
    decide(again.data(), true, s("同意"));
    save(again.data());
    EXPECT_EQ(header(number), s("1|1|李四|同意|0"));
    list->runQuery();
    EXPECT_EQ(list->model()->rowCount(), 0);
}

// Two approval windows on one request: whichever saves second is refused and the first
// decision stands, a refusal as much as a pass; an issued request is not decided again.
TEST_P(OtherRequestTest, SecondDecisionOnOneRequestIsRefused)
{
    setControl(1);
    // Both orders are run: a pass then a refusal, and a refusal then a pass.
    for (bool firstPasses : {true, false}) {
        SCOPED_TRACE(firstPasses);
        const QString number = saveRequest({{"M1", 2}});
        auto first = approval(number);
        auto second = approval(number);
        decide(first.data(), firstPasses, s("第一"));
        save(first.data());
        const QString decided = header(number);
        const QStringList lines = approvedLines(number);
        decide(second.data(), !firstPasses, s("第二"));
        // The second window also changes a quantity, to show its lines are not written either.
        second->lines()->setValue(0, s("审批数量"), 1);
        save(second.data());
        EXPECT_TRUE(messages().lastText().contains(s("已经被其他工作站审批")))
            << messages().lastText().toStdString();
        EXPECT_EQ(header(number), decided);
        EXPECT_EQ(approvedLines(number), lines);
    }
    // Issued since it was loaded.
    const QString number = saveRequest({{"M1", 2}});
    auto w = approval(number);
    // The request is marked as issued behind the already loaded window.
    conn().exec(s("Update Lib_其他出库申请单主表 Set 审批标志=1, 通过标志=1, 出库标志=1 Where 申请编号=?"),
                {number});
    decide(w.data(), true, QString());
    save(w.data());
    EXPECT_TRUE(messages().lastText().contains(s("已经出库")));
}

// A failure at any statement of the request's save or of the pass leaves the database as it
// was and the input in the window.
TEST_P(OtherRequestTest, FailureAtAnyStatementChangesNothing)
{
    // Control 0 makes the save also pass the request, so the header and line updates are among the
    // statements that can fail.
    setControl(0);
    struct Failure
    {
        const char* operation;
        const char* table;
        const char* column;
        const char* value;
    };
    // The failures are the header insert, M2's line insert after M1's has run, the header update
    // of the pass, and the line update of the pass.
    for (const Failure& f : {Failure{"INSERT", "Lib_其他出库申请单主表", nullptr, nullptr},
                             Failure{"INSERT", "Lib_其他出库申请单子表", "物料编号", "M2"},
                             Failure{"UPDATE", "Lib_其他出库申请单主表", nullptr, nullptr},
                             Failure{"UPDATE", "Lib_其他出库申请单子表", nullptr, nullptr}}) {
        SCOPED_TRACE(std::string(f.operation) + " " + f.table);
        enter({{"M1", 2}, {"M2", 1}});
        const QStringList before = everything();
        {
            // The failure lasts only for this block, so the checks that follow run against a
            // working connection.
            test::FailingWrites failing(conn(), s(f.operation), s(f.table),
                                        f.column ? s(f.column) : QString(), f.value ? s(f.value) : QString());
            save(entry);
        }
        EXPECT_EQ(messages().lastText(),
                  s("因为通讯质量问题刚才的保存操作没有完成, 待通讯正常后再进行保存!"));
        EXPECT_EQ(everything(), before);
        EXPECT_TRUE(entry->entering());
        // Both typed lines are still in the window after the failed save.
        EXPECT_EQ(entry->lines()->rowCount(), 2);
        entry->redo();
    }

    setControl(1);
    const QString number = saveRequest({{"M1", 2}, {"M2", 1}});
    // A pass from the approval window updates the header, deletes the lines and inserts them
    // again; a failure at any of these leaves everything as before.
    for (const Failure& f : {Failure{"UPDATE", "Lib_其他出库申请单主表", nullptr, nullptr},
                             Failure{"DELETE", "Lib_其他出库申请单子表", nullptr, nullptr},
                             Failure{"INSERT", "Lib_其他出库申请单子表", "物料编号", "M2"}}) {
        SCOPED_TRACE(std::string(f.operation) + " " + f.table);
        auto w = approval(number);
        w->lines()->setValue(0, s("审批数量"), 1);
        decide(w.data(), true, s("同意"));
        const QStringList before = everything();
        {
            test::FailingWrites failing(conn(), s(f.operation), s(f.table),
                                        f.column ? s(f.column) : QString(), f.value ? s(f.value) : QString());
            save(w.data());
        }
        EXPECT_EQ(messages().lastText(),
                  s("因为通讯质量问题刚才的保存操作没有完成, 待通讯正常后再进行保存!"));
        EXPECT_EQ(everything(), before);
        // The edited quantity and the pass choice survive the failure, so the user can save again.
        EXPECT_EQ(w->lines()->value(0, s("审批数量")).toDouble(), 1);
        EXPECT_TRUE(w->passBox()->isChecked());
    }
}

// The request list goes out offers a passed request under its department's name.
TEST_P(OtherRequestTest, RequestListShowsTheDepartmentByName)
{
    setControl(0);
    const QString number = saveRequest({{"M1", 2}});
    // The pick list's own select, narrowed by the request number, has to give the department's
    // name.
    db::RowSet rows = conn().query(
        s(masterdata::otherRequestList().select) + s(" WHERE Lib_其他出库申请单主表.申请编号=?"), {number});
    ASSERT_EQ(rows.rowCount(), 1);
    EXPECT_EQ(rows.field(0, s("部门名称")).asString(), s("行政部"));
}

// The request prints through its format row on its own template: header, lines, decision.
TEST_P(OtherRequestTest, RequestPrintsOnItsTemplate)
{
    setControl(0);
    const QString number = saveRequest({{"M1", 2}, {"M2", 5}});
    print::FormatRowPrint job;
    job.reportName = s("其他出库申请单");
    job.templateName = job.reportName;
    // The key column and the number pick the row that is printed.
    job.keyColumn = s("申请编号");
    job.number = number;
    const print::Prepared report = print::prepareFormatRowPrint(conn(), job);
    ASSERT_TRUE(report);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("request.pdf"));
    ASSERT_TRUE(report->writePdf(path));
    QPdfDocument pdf;
    pdf.load(path);
    QString text;
    for (int page = 0; page < pdf.pageCount(); ++page)
        text += pdf.getAllText(page).text();
    // 7.000 is the total quantity, 2 + 5, shown with three decimals. 通过审批 is the comment the
    // system writes when control 0 passes the request.
    for (const QString& expected :
         {number, s("其他出库申请单"), s("行政部"), s("M1纸"), s("M2纸"), s("7.000"), s("通过审批")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
}

// The same tests run once on each database backend.
ERP_ON_EVERY_BACKEND(OtherRequestTest);

} // namespace
