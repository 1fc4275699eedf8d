/*
 * Approves a customer order in the shared order window. description() builds the form once with
 * kApproval as its state change, and the constructor switches the window to approval mode and
 * rearranges its commands. A save first asks the question in validateHeader(), then bookEffects()
 * passes the saved number to bookApproval(). bookApproval() rereads the stored order and, on the
 * caller's connection, always raises the receivable. When the prepayment is positive it also books
 * a GM receipt with its line and a journal row.
 */
#include "orders/Pro_CheckOrderForm.h"

#include "core/MessageService.h"
#include "core/services/DocumentNumbers.h"
#include "core/services/MoneyLedger.h"
#include "core/services/Session.h"
#include "db/Connection.h"

#include <QFrame>
#include <QStyle>

namespace orders {

using namespace core;

namespace {

// The approval expects 审批标志 at 0 and moves it to 1, so an order found already at 1 gets
// staleMessage instead of a second approval. The log text names the order through its {订单编号}
// placeholder.
const StateChange kApproval = {
    .flagColumn = "审批标志",
    .expected = 0,
    .next = 1,
    .staleMessage = "本订货单已审核保存过, 不用重复保存!",
    .log = "订货单审核, 订单编号: {订单编号}",
    .notice = "订货单审核保存完成, 可以打印订货单,或关闭窗口!",
};

} // namespace

const DocumentForm& Pro_CheckOrderForm::description()
{
    // Static locals: the header fields and lines are built on the first call only, and every later
    // call returns the same form built from them.
    static const std::vector<Field> header = orderHeader(kEntryTags);
    // False here, unlike the entry window's lines, where the processes may also be typed.
    static const std::vector<LineColumn> lines = orderLines(kEntryTags, false);
    static const DocumentForm form = {
        .component = "Pro_CheckOrderForm",
        .caption = "订货单审核",
        .prefix = "PA",
        .headerTable = "Pro_订货单主表",
        .numberColumn = "订单编号",
        .header = header,
        .lineTable = "Pro_订货单子表",
        .lineKey = "序号",
        .lines = lines,
        .approval = &kApproval,
        .numbersPerOrganisation = true,
    };
    return form;
}

Pro_CheckOrderForm::Pro_CheckOrderForm(QWidget* parent) : OrderForm(description(), parent)
{
    // Orders are opened for approval, not for entry or modification.
    setOpenMode(Mode::Approve);
    // The approval is confirmed in a message box the user closes, not in the sliding notice.
    m_messages.savedInMessageBox = true;
    m_notApprovedForPrint = QStringLiteral("请在审批保存后再进行打印");
    // Three of the base window's commands are hidden; ToolButton3 is kept and renamed to 审批保存 as
    // the approval save.
    for (const char* name : {"ToolButton1", "ToolButton2", "ToolButton4"})
        hideCommand(QString::fromUtf8(name));
    renameCommand(QStringLiteral("ToolButton3"), QStringLiteral("审批保存"));
    // Printing goes through printOrder(); m_notApprovedForPrint, set above, holds this window's
    // wording for an order that is not yet approved.
    addCommand(
        QStringLiteral("ToolButton5"), QStringLiteral("打印"),
        QStringLiteral("按下本钮将会打印审批过的订货单！"), QStyle::SP_FileDialogListView,
        [this] { printOrder(); }, Needs::Nothing, {}, QStringLiteral("ToolButton7"));
}

void Pro_CheckOrderForm::applyExtras(const QVariantMap& extras)
{
    // The base class opens the handed-over order first; only then is the header disabled, so its
    // values stay visible but cannot be edited.
    OrderForm::applyExtras(extras);
    // Nothing of the header is filled at approval: it is shown as it was entered.
    headerArea()->setEnabled(false);
}

bool Pro_CheckOrderForm::validateHeader()
{
    // Asked before anything is written: nothing waits on the user inside the transaction.
    return askQuestion(QStringLiteral("系统提示"),
                       QStringLiteral("审核保存后的订货单将不能再修改, 继续吗？"));
}

void Pro_CheckOrderForm::bookEffects(db::Connection& connection, const SavedDocument& document)
{
    // Only the saved document's number is passed on; bookApproval rereads everything else from the
    // database.
    bookApproval(connection, document.number);
}

void Pro_CheckOrderForm::bookApproval(db::Connection& c, const QString& order)
{
    // The order as stored, not as the window shows it: the amounts booked are the amounts
    // another workstation may have saved since the window loaded them.
    const db::RowSet stored =
        c.query(QStringLiteral(
                    "Select 客户编号, 客户名称, 填单日期, 总货款额, 预收款额, 收款帐号 From Pro_订货单主表 "
                    "Where (订单编号=?)"),
                {order});
    // An order deleted since the window loaded it is refused with the common not-found message,
    // before anything is written.
    if (stored.isEmpty())
        throw Refusal(DocumentEntryForm::Messages().notFound);
    // Reads row 0 only, the single order selected by its 订单编号.
    auto text = [&](const char* column) { return stored.field(0, QString::fromUtf8(column)).asString(); };
    const double total = stored.field(0, QStringLiteral("总货款额")).asFloat();
    const double prepayment = stored.field(0, QStringLiteral("预收款额")).asFloat();
    // A negative prepayment (only an old client could store one) is refused here, before
    // anything is booked, rather than approved without a receivable.
    const money::Receivable receivable =
        money::orderApprovalReceivable(text("客户编号"), order, total, prepayment);
    const Session& session = Session::current();
    // Example: a prepayment of 300 books a receipt of 300 with its line, the receivable, and a
    // journal row of 300; a prepayment of 0 books the receivable alone.
    if (prepayment > 0) {
        // saveWithNewNumber draws a GM number, runs the insert with it and returns the number
        // used; the receipt line below needs it as its key.
        const QString receipt = saveWithNewNumber(
            c, QStringLiteral("GM"), QStringLiteral("Cas_收款单主表"), QStringLiteral("收款单号"),
            [&](const QString& number) {
                c.insert(QStringLiteral("Cas_收款单主表"),
                         {{QStringLiteral("收款单号"), number},
                          {QStringLiteral("日期"), stored.field(0, QStringLiteral("填单日期")).asDate()},
                          {QStringLiteral("收款金额"), prepayment},
                          {QStringLiteral("款项摘要"), QStringLiteral("预收款, 订货单号: ") + order},
                          {QStringLiteral("账号"), text("收款帐号")},
                          {QStringLiteral("单位编号"), QString()},
                          {QStringLiteral("付款人"), text("客户名称")},
                          {QStringLiteral("付款人账号"), QString()},
                          {QStringLiteral("收款类型"), QStringLiteral("预收货款")},
                          {QStringLiteral("制单人"), session.userName},
                          {QStringLiteral("复核人"), QString()},
                          {QStringLiteral("机构编号"), session.organisation},
                          {QStringLiteral("备注"), QString()},
                          {QStringLiteral("款项类别"), QStringLiteral("预收货款")}});
            });
        // The receipt line ties the receipt to the order, with the received amount and the
        // receivable amount both equal to the prepayment.
        c.insert(QStringLiteral("Cas_收款单子表"), {{QStringLiteral("收款单号"), receipt},
                                                    {QStringLiteral("对应单号"), order},
                                                    {QStringLiteral("收款金额"), prepayment},
                                                    {QStringLiteral("应收金额"), prepayment},
                                                    {QStringLiteral("单据类型"), QStringLiteral("订货单")},
                                                    {QStringLiteral("订单编号"), order},
                                                    {QStringLiteral("备注"), QStringLiteral("预收款")}});
    }
    // Raised in every case, after any receipt rows have been written.
    money::raiseReceivable(c, receivable);
    if (prepayment > 0) {
        // The journal row carries the order's number, not the receipt's, along with the stored
        // 收款帐号.
        money::MoneyDocument prepaid;
        prepaid.number = order;
        prepaid.account = text("收款帐号");
        prepaid.amount = prepayment;
        money::post(c, money::JournalWriter::OrderPrepayment, prepaid);
    }
}

} // namespace orders
