/*
 * Enters and shows outbound warehouse notes (出库单). The chosen type decides the source: a pick
 * plan, a sale, a production delivery or an approved other-outbound request. pickSource opens that
 * source's list, and the matching load fills the header and the grid from it. validate checks each
 * line against its loaded stock, the required boxes and, for a sale, the client and cash account.
 * The save overrides write the header, close the source or post the sale's money, book delivery
 * lines against production, and finally hold the booked lines against the stored stock.
 */
#include "warehouse/Lib_EnterOutLibNoteForm.h"

#include "core/ChooserBox.h"
#include "core/MessageService.h"
#include "core/PickListForm.h"
#include "core/services/MoneyLedger.h"
#include "core/services/Rounding.h"
#include "core/services/Session.h"
#include "core/services/SourceRows.h"
#include "db/Connection.h"
#include "db/Error.h"
#include "db/RowSet.h"
#include "masterdata/PickLists.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>

namespace warehouse {

using namespace core;

namespace {

// Turns the UTF-8 literals in this file (column, type and message texts) into QString, so they can
// be compared with typeName() and the grid's column names.
QString s(const char* text)
{
    return QString::fromUtf8(text);
}

// Tag passed to every pick list this form opens and used as the key for masterdata::lineSource.
const char* const kTag = "出库单录入";
const char* const kSource = "对应单号";
const char* const kParty = "签收单位";
const char* const kPartyKey = "单位编号";
const char* const kPayment = "支付方式";
const char* const kQuantity = "出库数量";

// The four type names that pickSource, validate, beforeLines and lineEffects branch on; a type
// with any other name has no source list and no extra effects.
const char* const kPlan = "领用出库";
const char* const kSale = "销售出库";
const char* const kDelivery = "发货出库";
const char* const kOther = "其他出库";

const char* const kShortOfStock = "所需要的物料最少有一种是库存不足, 不能保存出库!";

// Only moving types whose 类型编号 starts with '2' are offered, ordered by code, with 类型名称 as the text
// the type checks compare.
const ChooserSource kOutboundTypes = {
    .statement = "Select * From Bas_移动类型表 Where (Left(类型编号,1)='2') Order By 类型编号",
    .keyColumn = "类型编号",
    .text = "{类型名称}",
};

// Shared by the entry and view descriptions; 单位编号 stays hidden and is filled only by the loads,
// pickClient and checkClient.
const Field kHeader[] = {
    {.column = "出库单号", .caption = "出库单号：", .objectName = "Label10", .editor = Editor::NumberLabel},
    {.column = "类型编号",
     .caption = "出库类型：",
     .objectName = "ComboBox1",
     .editor = Editor::Choice,
     .at = {0, 1},
     .chooser = &kOutboundTypes},
    {.column = "日期",
     .caption = "单据日期：",
     .objectName = "DateTimePicker1",
     .editor = Editor::Date,
     .at = {0, 2}},
    {.column = "对应单号", .caption = "对应单号：", .objectName = "Edit1", .at = {1, 0}},
    {.column = "签收单位", .caption = "收货单位：", .objectName = "Edit2", .at = {1, 1}},
    {.column = "单位编号", .caption = "单位编号：", .objectName = "Edit3", .flags = HiddenField},
    // The source's payment terms; no column of the note keeps them.
    {.column = "支付方式", .caption = "支付方式：", .objectName = "Edit4", .at = {1, 2}},
    {.column = "签收人", .caption = "签收人：", .objectName = "Edit5", .at = {2, 0}},
    {.column = "仓管员", .caption = "仓管员：", .objectName = "Edit6", .at = {2, 1}},
    {.column = "备注", .caption = "备注：", .objectName = "Edit7", .at = {3, 0, 3}},
};

// 生产单号 and 来源序号 are hidden and are filled only by the delivery load; lineEffects needs both to
// update the production order and the exact delivery line.
const LineColumn kLines[] = {
    {.column = "仓库编号"},
    {.column = "物料编号", .flags = Hidden},
    {.column = "物料名称"},
    {.column = "规格"},
    {.column = "单据单位", .title = "单位"},
    {.column = "出库数量", .kind = LineKind::Quantity, .flags = Editable | Total},
    {.column = "单价", .kind = LineKind::Price},
    {.column = "金额合计", .kind = LineKind::Money, .flags = Total, .formula = {"出库数量", "单价", 4}},
    {.column = "库存数量", .kind = LineKind::Quantity},
    {.column = "生产单号", .flags = Hidden},
    {.column = "来源序号", .flags = Hidden},
};

// A line asking for more than the stock it was loaded with shows red.
const LineRule kRules[] = {{.column = "出库数量", .exceeds = "库存数量"}};

// Entry description: the grid uses the source columns (出库数量, 单据单位), which lineValues maps onto the
// stored line table's columns.
const NoteForm kEntry = {
    .component = "Lib_EnterOutLibNoteForm",
    .caption = "出库单录入",
    .prefix = "OL",
    .headerTable = "Lib_出库单主表",
    .numberColumn = "出库单号",
    .lineTable = "Lib_出库单子表",
    .header = kHeader,
    .lines = kLines,
    .lineRules = kRules,
    .kind = "出库单",
    .quantityColumn = "出库数量",
    .clerkColumn = "仓管员",
};

// View lines read the stored columns of Lib_出库单子表 directly (数量, 单位) and the material description
// joined in by loadNote.
const LineColumn kViewLines[] = {
    {.column = "仓库编号"},
    {.column = "物料描述"},
    {.column = "规格"},
    {.column = "单位"},
    {.column = "数量", .kind = LineKind::Quantity},
    {.column = "单价", .kind = LineKind::Price},
    {.column = "金额合计", .kind = LineKind::Money, .flags = Total},
};

// Its nameColumn is 物料描述, which the constructor widens in the view grid.
const NoteForm kView = {
    .component = "Lib_ShowOutLibNoteForm",
    .caption = "出库单查看",
    .prefix = "OL",
    .headerTable = "Lib_出库单主表",
    .numberColumn = "出库单号",
    .lineTable = "Lib_出库单子表",
    .header = kHeader,
    .lines = kViewLines,
    .kind = "出库单",
    .quantityColumn = "数量",
    .nameColumn = "物料描述",
    .unitColumn = "单位",
};

} // namespace

const NoteForm& Lib_EnterOutLibNoteForm::description()
{
    return kEntry;
}

const NoteForm& Lib_EnterOutLibNoteForm::viewDescription()
{
    return kView;
}

// The public constructor always builds the entry form; the view form goes through the protected
// one with kView.
Lib_EnterOutLibNoteForm::Lib_EnterOutLibNoteForm(QWidget* parent)
    : Lib_EnterOutLibNoteForm(kEntry, true, parent)
{
}

// entry decides whether type changes reset the grid, and whether the payment box is visible at
// all; the view hides it because no stored column holds it.
Lib_EnterOutLibNoteForm::Lib_EnterOutLibNoteForm(const NoteForm& form, bool entry, QWidget* parent)
    : LibraryNoteForm(form, entry, parent)
{
    if (entry)
        connect(typeBox(), &QComboBox::currentIndexChanged, this, &Lib_EnterOutLibNoteForm::typeChanged);
    if (!entry)
        edit(kPayment)->hide();
    const int name = lines()->columnOf(s(form.nameColumn));
    lineGrid()->setColumnWidth(name, 180);
    setHint(edit(kSource), QStringLiteral("双击本框可以选择对应的单据！"));
    // Records the current type in m_lastType, so the first currentIndexChanged is compared against
    // the starting type rather than an empty string.
    resetHeader();
}

// Trimmed, so a source number typed with stray spaces still counts as present in validate and is
// matched as given in the updates.
QString Lib_EnterOutLibNoteForm::source() const
{
    return edit(kSource)->text().trimmed();
}

QString Lib_EnterOutLibNoteForm::payment() const
{
    return edit(kPayment)->text().trimmed();
}

// beforeLines posts this figure as the receivable or the cash sale, so the money booked is the
// total the user saw, not the sum of the four-decimal line amounts.
double Lib_EnterOutLibNoteForm::total() const
{
    // The note's total as the grid's footer shows it, two decimals.
    return shownTotal("金额合计").toDouble();
}

// The box is read-only when viewing or when locked; only checkClient locks it, after forcing 即结
// for an unregistered client.
void Lib_EnterOutLibNoteForm::setPayment(const QString& payment, bool locked)
{
    edit(kPayment)->setText(payment);
    edit(kPayment)->setReadOnly(!entering() || locked);
}

// Entry clears and unlocks the payment; a view with no note number yet fills 签收人 with the
// logged-in user instead.
void Lib_EnterOutLibNoteForm::resetHeader()
{
    m_lastType = typeCode();
    if (entering())
        setPayment(QString(), false);
    else if (noteNumber().isEmpty())
        edit("签收人")->setText(Session::current().userName);
}

// findText gives -1 for an unknown name, which clears the selection. The index change already
// fires typeChanged through the signal, so the later direct call finds m_lastType equal and
// returns at once.
void Lib_EnterOutLibNoteForm::chooseType(const QString& name)
{
    QComboBox* type = typeBox();
    type->setCurrentIndex(type->findText(name));
    boxChecked(type);
}

// Also returns when the signal reports the same type again, so reselecting a type keeps the grid
// and the source.
void Lib_EnterOutLibNoteForm::typeChanged()
{
    if (!entering() || typeCode() == m_lastType)
        return;
    // The grid belongs to the type's source: another type starts it again.
    m_lastType = typeCode();
    edit(kSource)->clear();
    lines()->clear();
    lines()->setEditable(true);
}

// Called for the type combo and the party box; any other box is ignored.
void Lib_EnterOutLibNoteForm::boxChecked(QWidget* b)
{
    if (b == typeBox())
        typeChanged();
    else if (b == box(kParty))
        checkClient();
}

// Applies only to sales and deliveries with a party typed in. The client is looked up by name
// within the session's organisation. When it is found, its number fills 单位编号 and the payment is
// unlocked with its text kept. When it is not found, 单位编号 is cleared and the payment is forced to
// a locked 即结. It returns false only when the payment had been 待付. For example, an unregistered
// party with 现结 becomes 即结 and returns true, while with 待付 it returns false.
bool Lib_EnterOutLibNoteForm::checkClient(bool saving)
{
    const QString type = typeName();
    const QString party = edit(kParty)->text().trimmed();
    if ((type != s(kSale) && type != s(kDelivery)) || party.isEmpty())
        return true;
    db::RowSet found;
    try {
        found = connection().query(
            QStringLiteral(
                "Select TOP 1 客户编号, 客户名称 From Bas_客户信息表 Where (客户名称=?) AND (机构编号=?)"),
            {party, Session::current().organisation});
    } catch (const db::Error& e) {
        // At a save the lookup that failed fails the save, which says so in its own words;
        // taken for an unregistered party it would turn the payment to 即结.
        if (saving)
            throw;
        core::showDatabaseError(e, QStringLiteral("查找客户"));
        return false;
    }
    if (!found.isEmpty()) {
        edit(kPartyKey)->setText(found.value(0, 0).toString());
        // Unlocks a payment that an earlier failed lookup locked at 即结.
        setPayment(payment(), false);
        return true;
    }
    edit(kPartyKey)->clear();
    // Read before setPayment overwrites it; this is the only case validate refuses.
    const bool wasDue = payment() == u"待付";
    setPayment(QStringLiteral("即结"), true);
    return !wasDue;
}

// Compares the column name's characters, not its pointer, so any string equal to kSource or kParty
// dispatches.
void Lib_EnterOutLibNoteForm::pickHeader(const char* column)
{
    if (qstrcmp(column, kSource) == 0)
        pickSource();
    else if (qstrcmp(column, kParty) == 0)
        pickClient();
}

// Each type picks its list, the key column read from the chosen row, and the member load that
// fills the form; a type with none of the four names opens nothing.
void Lib_EnterOutLibNoteForm::pickSource()
{
    if (!entering())
        return;
    const QString type = typeName();
    const PickList* list = nullptr;
    QList<Condition> conditions;
    bool (Lib_EnterOutLibNoteForm::*load)(const QString&) = nullptr;
    QString key;
    if (type == s(kPlan)) {
        list = &masterdata::drawPlanNoteList();
        load = &Lib_EnterOutLibNoteForm::loadPickPlan;
        key = QStringLiteral("计划编号");
    } else if (type == s(kSale)) {
        list = &masterdata::sellNoteList();
        load = &Lib_EnterOutLibNoteForm::loadSalesNote;
        key = QStringLiteral("销售单号");
    } else if (type == s(kDelivery)) {
        list = &masterdata::sendGoodsNoteList();
        load = &Lib_EnterOutLibNoteForm::loadDeliveryNote;
        key = QStringLiteral("送货单号");
    } else if (type == s(kOther)) {
        list = &masterdata::otherRequestList();
        // Lists only requests that have not been issued yet and are approved, which are the same
        // conditions beforeLines demands when it closes the request.
        conditions << Condition::equals(QStringLiteral("Lib_其他出库申请单主表.出库标志"), 0)
                   << Condition::equals(QStringLiteral("Lib_其他出库申请单主表.通过标志"), 1);
        load = &Lib_EnterOutLibNoteForm::loadOtherRequest;
        key = QStringLiteral("申请编号");
    } else {
        return;
    }
    // The list can outlive the form; the callback refuses the pick when the form is gone or has
    // left entry mode.
    QPointer<Lib_EnterOutLibNoteForm> self(this);
    PickListForm::open(
        *list, this, s(kTag),
        [self, load, key](const db::RowSet& rows, int row) {
            if (!self || !self->entering())
                return false;
            // The load's result is not checked: the pick closes as accepted even when the source
            // is not found for this organisation.
            const QString number = rows.field(row, key).asString();
            self->edit(kSource)->setText(number);
            (self.data()->*load)(number);
            return true;
        },
        true, conditions);
}

// Other-outbound parties are picked from the client list with name and number together;
// checkClient skips this type, so nothing looks the name up again.
void Lib_EnterOutLibNoteForm::pickClient()
{
    if (!entering() || typeName() != s(kOther))
        return;
    QPointer<Lib_EnterOutLibNoteForm> self(this);
    PickListForm::open(
        masterdata::clientList(), this, s(kTag),
        [self](const db::RowSet& rows, int row) {
            if (!self || !self->entering())
                return false;
            self->edit(kParty)->setText(rows.field(row, QStringLiteral("客户名称")).asString());
            self->edit(kPartyKey)->setText(rows.field(row, QStringLiteral("客户编号")).asString());
            return true;
        },
        true);
}

// When the tag has no line source registered, nothing opens.
void Lib_EnterOutLibNoteForm::pickMaterials()
{
    // Only an other-outbound request takes further materials; the list refuses one with no
    // stock row.
    if (!entering() || typeName() != s(kOther))
        return;
    const LineSource* from = masterdata::lineSource(s(kTag));
    if (!from)
        return;
    QPointer<Lib_EnterOutLibNoteForm> self(this);
    PickListForm::open(
        *from->list, this, s(kTag),
        [self, from](const db::RowSet& rows, int row) {
            if (!self || !self->entering())
                return false;
            try {
                // appendFromSource throws Refusal for a row it will not take; its message is shown
                // and the list stays on that pick.
                const int line = self->lines()->appendFromSource(*from, rows, row, -1);
                // Moves the cursor to the new line's quantity, the only editable column, so the
                // user can type the amount right away.
                self->lineGrid()->setCurrentIndex(
                    self->lines()->index(line, self->lines()->columnOf(s(kQuantity))));
                return true;
            } catch (const Refusal& refusal) {
                showMessage(refusal.message());
                return false;
            } catch (const db::Error& e) {
                core::showDatabaseError(e, QStringLiteral("选取物料"));
                return false;
            }
        },
        !from->staysOpen, {}, true);
}

// Fills the form from a pick plan of this organisation. The party becomes the organisation's own
// name and number, and 签收人 becomes the plan's 领料人. Stock is joined on the material's default
// warehouse, and the grid stays editable. An unknown plan returns false and leaves the form
// untouched.
bool Lib_EnterOutLibNoteForm::loadPickPlan(const QString& number)
{
    try {
        db::Connection& c = connection();
        const QString organisation = Session::current().organisation;
        const db::RowSet header =
            c.query(QStringLiteral(
                        "Select Pro_领料计划主表.领料人, Pro_领料计划主表.机构编号, Bas_机构信息表.机构名称 "
                        "From Pro_领料计划主表 LEFT OUTER JOIN Bas_机构信息表 ON "
                        "Pro_领料计划主表.机构编号 = Bas_机构信息表.机构编号 "
                        "Where (Pro_领料计划主表.计划编号=?) AND (Pro_领料计划主表.机构编号=?)"),
                    {number, organisation});
        if (header.isEmpty())
            return false;
        edit(kSource)->setText(number);
        edit(kParty)->setText(header.field(0, QStringLiteral("机构名称")).asString());
        edit(kPartyKey)->setText(organisation);
        edit("签收人")->setText(header.field(0, QStringLiteral("领料人")).asString());
        loadLines(c.query(
            QStringLiteral(
                "Select Pro_领料计划子表.物料编号, Bas_物料信息表.物料描述 AS 物料名称, "
                "Pro_领料计划子表.单位 AS 单据单位, "
                "Bas_物料信息表.规格, Pro_领料计划子表.需要数量 AS 出库数量, Pro_领料计划子表.单价, "
                "Bas_物料信息表.仓库编号, Lib_库存信息表.实有库存 AS 库存数量 From Pro_领料计划子表 "
                "LEFT OUTER JOIN Bas_物料信息表 ON Pro_领料计划子表.物料编号 = Bas_物料信息表.物料编号 "
                "AND Bas_物料信息表.机构编号 = ? "
                "LEFT OUTER JOIN Lib_库存信息表 ON Lib_库存信息表.物料编号 = Pro_领料计划子表.物料编号 "
                "AND Lib_库存信息表.机构编号 = ? AND Lib_库存信息表.仓库编号 = Bas_物料信息表.仓库编号 "
                "Where (Pro_领料计划子表.计划编号=?) Order By Pro_领料计划子表.序号"),
            {organisation, organisation, number}));
        lines()->setEditable(true);
    } catch (const db::Error& e) {
        core::showDatabaseError(e, QStringLiteral("读取领料计划"));
        return false;
    }
    return true;
}

// The sale's header is read by number alone, without the organisation. Lines keep the sale's own
// warehouse and cost price, and the grid is read-only, so the issue matches the sale exactly.
bool Lib_EnterOutLibNoteForm::loadSalesNote(const QString& number)
{
    try {
        db::Connection& c = connection();
        const QString organisation = Session::current().organisation;
        const db::RowSet header = c.query(
            QStringLiteral("SELECT 销售单号, 客户名称, 支付方式, 销售员, 销售总价 FROM Sel_销售单主表 "
                           "Where (销售单号=?)"),
            {number});
        if (header.isEmpty())
            return false;
        edit(kSource)->setText(number);
        edit(kParty)->setText(header.field(0, QStringLiteral("客户名称")).asString());
        // Cleared because the sale names its client only; checkClient at the end refills it or
        // forces 即结.
        edit(kPartyKey)->clear();
        setPayment(header.field(0, QStringLiteral("支付方式")).asString(), false);
        edit("签收人")->setText(header.field(0, QStringLiteral("销售员")).asString());
        loadLines(c.query(
            QStringLiteral(
                "Select Sel_销售单子表.物料编号, Bas_物料信息表.物料描述 AS 物料名称, Bas_物料信息表.规格, "
                "Sel_销售单子表.销售单位 AS 单据单位, Sel_销售单子表.销售数量 AS 出库数量, "
                "Sel_销售单子表.成本单价 AS 单价, Sel_销售单子表.仓库编号, Lib_库存信息表.实有库存 AS "
                "库存数量 "
                "From Sel_销售单子表 LEFT OUTER JOIN Bas_物料信息表 ON Sel_销售单子表.物料编号 = "
                "Bas_物料信息表.物料编号 "
                "AND Bas_物料信息表.机构编号 = ? "
                "LEFT OUTER JOIN Lib_库存信息表 ON Lib_库存信息表.物料编号 = Sel_销售单子表.物料编号 "
                "AND Lib_库存信息表.机构编号 = ? AND Lib_库存信息表.仓库编号 = Sel_销售单子表.仓库编号 "
                "Where (Sel_销售单子表.销售单号=?) Order By Sel_销售单子表.序号"),
            {organisation, organisation, number}));
        lines()->setEditable(false);
    } catch (const db::Error& e) {
        core::showDatabaseError(e, QStringLiteral("读取销售单"));
        return false;
    }
    // The sale names its client by name only: a receivable needs the client's number.
    checkClient();
    return true;
}

// Reads a delivery of this organisation. Each line asks only for what is left to send: with 送货数量
// 100 and 已送数量 40, 出库数量 is 60. Each line is priced at the stock's 平均成本, and the grid is read-only.
bool Lib_EnterOutLibNoteForm::loadDeliveryNote(const QString& number)
{
    try {
        db::Connection& c = connection();
        const QString organisation = Session::current().organisation;
        const db::RowSet header = c.query(
            QStringLiteral(
                "Select Pro_生产送货单主表.客户编号, Bas_客户信息表.客户名称, Pro_生产送货单主表.送货人, "
                "Pro_生产送货单主表.支付方式 From Pro_生产送货单主表 LEFT OUTER JOIN Bas_客户信息表 ON "
                "Pro_生产送货单主表.客户编号 = Bas_客户信息表.客户编号 "
                "Where (Pro_生产送货单主表.送货单号=?) AND (Pro_生产送货单主表.机构编号=?)"),
            {number, organisation});
        if (header.isEmpty())
            return false;
        edit(kSource)->setText(number);
        edit(kParty)->setText(header.field(0, QStringLiteral("客户名称")).asString());
        edit(kPartyKey)->setText(header.field(0, QStringLiteral("客户编号")).asString());
        edit("签收人")->setText(header.field(0, QStringLiteral("送货人")).asString());
        setPayment(header.field(0, QStringLiteral("支付方式")).asString(), false);
        // Each line keeps the delivery line it came from: what it issues is that line's.
        loadLines(c.query(
            QStringLiteral(
                "Select Pro_生产送货单子表.序号 AS 来源序号, Pro_生产送货单子表.物料编号, "
                "Pro_生产送货单子表.生产单号, "
                "Bas_物料信息表.物料描述 AS 物料名称, Bas_物料信息表.规格, Pro_生产送货单子表.单位 AS "
                "单据单位, "
                "Pro_生产送货单子表.送货数量 - Pro_生产送货单子表.已送数量 AS 出库数量, "
                "Bas_物料信息表.仓库编号, "
                "Lib_库存信息表.实有库存 AS 库存数量, Lib_库存信息表.平均成本 AS 单价 From "
                "Pro_生产送货单子表 "
                "LEFT OUTER JOIN Bas_物料信息表 ON Pro_生产送货单子表.物料编号 = Bas_物料信息表.物料编号 "
                "AND Bas_物料信息表.机构编号 = ? "
                "LEFT OUTER JOIN Lib_库存信息表 ON Lib_库存信息表.物料编号 = Pro_生产送货单子表.物料编号 "
                "AND Lib_库存信息表.机构编号 = ? AND Lib_库存信息表.仓库编号 = Bas_物料信息表.仓库编号 "
                "Where (Pro_生产送货单子表.送货单号=?) Order By Pro_生产送货单子表.序号"),
            {organisation, organisation, number}));
        lines()->setEditable(false);
    } catch (const db::Error& e) {
        core::showDatabaseError(e, QStringLiteral("读取送货单"));
        return false;
    }
    return true;
}

// Fills from an approved other-outbound request. Here the warehouse comes from the stock row
// rather than the material, because the stock join does not match on warehouse.
bool Lib_EnterOutLibNoteForm::loadOtherRequest(const QString& number)
{
    try {
        db::Connection& c = connection();
        const QString organisation = Session::current().organisation;
        // The request names its department by number (or, written elsewhere, by name).
        const db::RowSet header = c.query(
            QStringLiteral(
                "SELECT Bas_部门信息表.部门名称, Bas_部门信息表.部门编号, Lib_其他出库申请单主表.申请编号, "
                "Lib_其他出库申请单主表.申请部门 FROM Lib_其他出库申请单主表 LEFT OUTER JOIN Bas_部门信息表 "
                "ON (Lib_其他出库申请单主表.申请部门 = Bas_部门信息表.部门编号 OR "
                "Lib_其他出库申请单主表.申请部门 = Bas_部门信息表.部门名称) "
                "AND Bas_部门信息表.机构编号 = Lib_其他出库申请单主表.机构编号 "
                "WHERE (Lib_其他出库申请单主表.申请编号 = ?) AND (Lib_其他出库申请单主表.机构编号 = ?)"),
            {number, organisation});
        if (header.isEmpty())
            return false;
        const QString department = header.field(0, QStringLiteral("部门名称")).asString();
        edit(kSource)->setText(number);
        // Falls back to the raw 申请部门 text when no department of the organisation matches it by
        // number or name.
        edit(kParty)->setText(department.isEmpty() ? header.field(0, QStringLiteral("申请部门")).asString()
                                                   : department);
        edit(kPartyKey)->setText(header.field(0, QStringLiteral("部门编号")).asString());
        loadLines(c.query(
            QStringLiteral(
                "Select Lib_其他出库申请单子表.物料编号, Bas_物料信息表.物料描述 AS 物料名称, "
                "Bas_物料信息表.规格, "
                "Bas_物料信息表.单位 AS 单据单位, Lib_其他出库申请单子表.审批数量 AS 出库数量, "
                "Lib_库存信息表.平均成本 AS 单价, Lib_库存信息表.实有库存 AS 库存数量, "
                "Lib_库存信息表.仓库编号 "
                "From Lib_其他出库申请单子表 LEFT OUTER JOIN Bas_物料信息表 ON "
                "Lib_其他出库申请单子表.物料编号 = Bas_物料信息表.物料编号 AND Bas_物料信息表.机构编号 = ? "
                "LEFT OUTER JOIN Lib_库存信息表 ON Lib_库存信息表.物料编号 = Lib_其他出库申请单子表.物料编号 "
                "AND Lib_库存信息表.机构编号 = ? "
                "Where (Lib_其他出库申请单子表.申请编号=?) Order By Lib_其他出库申请单子表.序号"),
            {organisation, organisation, number}));
        // Stock is rounded to three decimals before the grid shows it, for example 12.34567
        // becomes 12.346; validate then compares against that rounded figure.
        for (int r = 0; r < lines()->rowCount(); ++r)
            lines()->setValue(r, QStringLiteral("库存数量"),
                              roundTo(lines()->value(r, QStringLiteral("库存数量")).toDouble(), 3));
        lines()->setEditable(true);
    } catch (const db::Error& e) {
        core::showDatabaseError(e, QStringLiteral("读取其他出库申请单"));
        return false;
    }
    return true;
}

// Checks in this order: stock on every line, then the required boxes, then, for a sale only, the
// client and the cash account. The first failure shows its message, moves the focus and stops the
// save.
bool Lib_EnterOutLibNoteForm::validate()
{
    // No line goes out above the stock it was shown with.
    const int quantity = lines()->columnOf(s(kQuantity));
    const int stock = lines()->columnOf(QStringLiteral("库存数量"));
    // When either column is absent from the grid, the stock check is skipped entirely.
    for (int r = 0; quantity >= 0 && stock >= 0 && r < lines()->rowCount(); ++r)
        if (float(lines()->valueAt(r, quantity).toDouble()) > float(lines()->valueAt(r, stock).toDouble())) {
            showMessage(s(kShortOfStock));
            lineGrid()->setCurrentIndex(lines()->index(r, quantity));
            return false;
        }
    struct Check
    {
        QWidget* box;
        bool empty;
        const char* message;
    };
    // The boxes are checked in this order, and the focus goes to the first empty one.
    const Check checks[] = {
        {typeBox(), typeCode().isEmpty(), "请选择出库的类型，然后再进行保存！"},
        {box(kSource), source().isEmpty(), "请输入或选择对应的单据再进行保存！"},
        {box(kParty), edit(kParty)->text().trimmed().isEmpty(), "请输入或带出对应的客户然后再进行保存！"},
    };
    for (const Check& c : checks)
        if (c.empty) {
            showMessage(s(c.message));
            c.box->setFocus();
            return false;
        }
    if (typeName() != s(kSale))
        return true;
    // A sale owed by nobody registered would raise a receivable nobody pays.
    if (!checkClient(true)) {
        showMessage(QStringLiteral(
            "收货单位不是系统中登记的客户, 货款只能即结! 支付方式已改为即结, 请确认后再保存。"));
        box(kParty)->setFocus();
        return false;
    }
    // A cash sale posts to the default cash account in beforeLines, so the save is stopped here
    // before anything is written.
    if (money::outLibraryMoney(typeName(), payment()) == money::OutLibraryMoney::CashSale &&
        !money::defaultCashAccount(connection(), Session::current().organisation)) {
        showMessage(QStringLiteral("系统没有设置默认现金账户, 货款不能入账, \r 系统将取消本次保存操作, "
                                   "请先设置好默认现金帐户再按保存!"));
        return false;
    }
    return true;
}

// The payment is not written here, because the header table has no column for it; it only steers
// the money posted in beforeLines.
void Lib_EnterOutLibNoteForm::writeHeader(db::Connection& c, const QString& number)
{
    c.insert(QStringLiteral("Lib_出库单主表"), {{QStringLiteral("出库单号"), number},
                                                {QStringLiteral("日期"), noteDate()},
                                                {QStringLiteral("对应单号"), source()},
                                                {QStringLiteral("单位编号"), edit(kPartyKey)->text()},
                                                {QStringLiteral("签收单位"), edit(kParty)->text()},
                                                {QStringLiteral("类型编号"), typeCode()},
                                                {QStringLiteral("仓管员"), edit("仓管员")->text()},
                                                {QStringLiteral("签收人"), edit("签收人")->text()},
                                                {QStringLiteral("机构编号"), Session::current().organisation},
                                                {QStringLiteral("备注"), edit("备注")->text()}});
}

// Closes the plan, request or delivery by type, or posts a sale's money as a receivable or a cash
// sale by its payment. A pick plan whose 完成标志 is already 1 makes updateSource fail with the
// formatted message.
void Lib_EnterOutLibNoteForm::beforeLines(db::Connection& c, const QString& number)
{
    const QString type = typeName();
    const QString organisation = Session::current().organisation;
    // A source is closed only while it is still open: a second issue of it, from this
    // workstation or another, would take its goods out twice.
    auto close = [&](const char* statement, const char* message) {
        updateSource(c, s(statement), {number, source(), organisation}, -1, s(message).arg(source()));
    };
    if (type == s(kPlan)) {
        close("Update Pro_领料计划主表 Set 完成标志=1, 出库单号=? Where (计划编号=?) AND (机构编号=?) AND "
              "(完成标志=0)",
              "领料计划%1已经出库或不存在, 不能再次出库!");
    } else if (type == s(kOther)) {
        close("Update Lib_其他出库申请单主表 Set 出库标志=1, 出库单号=? Where (申请编号=?) AND (机构编号=?) "
              "AND (出库标志=0) AND (通过标志=1)",
              "其他出库申请%1已经出库或没有通过审批, 不能再次出库!");
    } else if (type == s(kDelivery)) {
        // Closed and issued all the same when every line was delivered before.
        close("Update Pro_生产送货单主表 Set 出库单号=?, 完成标志=1, 出库标志=1 Where (送货单号=?) AND "
              "(机构编号=?) "
              "AND (出库标志=0)",
              "送货单%1已经出库或不存在, 不能再次出库!");
    } else if (type == s(kSale)) {
        // The payment text decides the kind; Nothing posts no money for this sale.
        switch (money::outLibraryMoney(type, payment())) {
        case money::OutLibraryMoney::Receivable:
            money::raiseReceivable(
                c, money::salesOutboundReceivable(edit(kPartyKey)->text(), number, source(), total()));
            break;
        case money::OutLibraryMoney::CashSale: {
            money::MoneyDocument d;
            d.number = number;
            d.date = noteDate();
            d.source = source();
            d.amount = total();
            money::post(c, money::JournalWriter::OutboundCashSale, d);
            break;
        }
        case money::OutLibraryMoney::Nothing:
            break;
        }
    }
}

// Lines with no warehouse, such as a material with no stock row, are not written, even when the
// base form would write them.
bool Lib_EnterOutLibNoteForm::writesLine(int row) const
{
    return LibraryNoteForm::writesLine(row) && !lineValue(row, "仓库编号").toString().isEmpty();
}

// The order must match lineValues: the grid's 单据单位 and 出库数量 go into 单位 and 数量.
QStringList Lib_EnterOutLibNoteForm::lineTableColumns() const
{
    return {QStringLiteral("出库单号"), QStringLiteral("物料编号"), QStringLiteral("单位"),
            QStringLiteral("数量"),     QStringLiteral("单价"),     QStringLiteral("金额合计")};
}

// 金额合计 is stored rounded to four decimals, for example 12.345678 becomes 12.3457.
QVariantList Lib_EnterOutLibNoteForm::lineValues(const QString& number, int row) const
{
    return {number,
            lineValue(row, "物料编号").toString(),
            lineValue(row, "单据单位").toString(),
            lineValue(row, kQuantity).toDouble(),
            lineValue(row, "单价").toDouble(),
            roundTo(lineValue(row, "金额合计").toDouble(), 4)};
}

// Deliveries only. Each line adds its quantity to the production order's 已送数量 and to its own
// delivery line, then sets the order's status. For example, with 订单数量 100 and 60 sent, issuing 40
// reaches 100, so the order becomes 全部 and completed; issuing 30 leaves it 部分.
void Lib_EnterOutLibNoteForm::lineEffects(db::Connection& c, const QString& /*number*/, int row)
{
    if (typeName() != s(kDelivery))
        return;
    const double quantity = lineValue(row, kQuantity).toDouble();
    const QString production = lineValue(row, "生产单号").toString();
    const QString material = lineValue(row, "物料编号").toString();
    // The production order is matched by both 生产单号 and 物料编号, so only that material's row of the
    // order is advanced.
    c.exec(QStringLiteral(
               "Update Pro_生产单主表 Set 已送数量 = 已送数量 + ? Where (生产单号=?) AND (物料编号=?)"),
           {quantity, production, material});
    // The delivery line this grid line came from, not every line of its material; without it
    // the goods would leave the stock and the delivery still show them to issue.
    updateSource(c,
                 QStringLiteral(
                     "Update Pro_生产送货单子表 Set 已送数量 = 已送数量 + ? Where (序号=?) AND (送货单号=?)"),
                 {quantity, lineValue(row, "来源序号").toLongLong(), source()}, row);
    // The two status updates exclude each other through >= and <, so exactly one of them applies
    // after the addition.
    c.exec(QStringLiteral("Update Pro_生产单主表 Set 完成标志=1, 送货状态='全部' Where (生产单号=?) "
                          "AND (已送数量>=订单数量)"),
           {production});
    c.exec(QStringLiteral(
               "Update Pro_生产单主表 Set 送货状态='部分' Where (生产单号=?) AND (已送数量<订单数量)"),
           {production});
}

// Field order: material, warehouse, quantity, price, and the stock the line was loaded with.
stock::Line Lib_EnterOutLibNoteForm::stockLine(int row) const
{
    return {lineValue(row, "物料编号").toString(), lineValue(row, "仓库编号").toString(),
            lineValue(row, kQuantity).toDouble(), lineValue(row, "单价").toDouble(),
            lineValue(row, "库存数量").toDouble()};
}

// Rebuilds the document from the rows that were actually written, with the same writer, type and
// date the save used, so holdAgainstStoredStock can compare them with the booked lines.
void Lib_EnterOutLibNoteForm::afterLines(db::Connection&, const QString& number, const std::vector<int>& rows,
                                         const std::vector<stock::BookedLine>& booked)
{
    // The stock shown was read when the line was loaded; another workstation may have issued
    // it since.
    stock::Document issued{writer(), number, typeCode(), noteDate(), {}};
    for (int r : rows)
        issued.lines.push_back(stockLine(r));
    stock::holdAgainstStoredStock(issued, booked);
}

// Reads the header within the session's organisation.
void Lib_EnterOutLibNoteForm::loadNote(db::Connection& c, const QString& number)
{
    const db::RowSet header =
        c.query(QStringLiteral("Select * From Lib_出库单主表 Where (出库单号=?) AND (机构编号=?)"),
                {number, Session::current().organisation});
    if (header.isEmpty())
        noteMissing();
    // The type list is reloaded before the box texts are set, so the stored 类型编号 finds its entry.
    typeBox()->reload();
    // Only fields with a stored column are set; 支付方式 has none and keeps its text.
    for (const Bound& b : fields())
        if (header.hasColumn(b.field->name()))
            setBoxText(b.box, header.field(0, b.field->name()).asString());
    // The material's 仓库编号 is joined in for the grid, and the lines are ordered by their stored 序号.
    lines()->load(
        c.query(QStringLiteral("Select Lib_出库单子表.*, Bas_物料信息表.物料描述, Bas_物料信息表.规格, "
                               "Bas_物料信息表.仓库编号 From Lib_出库单子表 "
                               "LEFT OUTER JOIN Bas_物料信息表 ON Lib_出库单子表.物料编号 = "
                               "Bas_物料信息表.物料编号 AND Bas_物料信息表.机构编号 = ? "
                               "Where (Lib_出库单子表.出库单号=?) Order By Lib_出库单子表.序号"),
                {Session::current().organisation, number}),
        QStringLiteral("序号"));
}

// Prints the note through the header and line number columns, in short or A4 form.
print::ShortOrA4Print Lib_EnterOutLibNoteForm::printJob() const
{
    return shortOrA4("Lib_出库单主表.出库单号", "Lib_出库单子表.出库单号");
}

} // namespace warehouse
