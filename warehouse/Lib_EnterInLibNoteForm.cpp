/*
 * Drives the inbound note. The user picks a type, then either a source document of that type or,
 * for the other-inbound code, materials one at a time, and the grid fills with lines. The load
 * methods fill the party, payment and lines from a production send note, an outsourced order, a
 * purchase note or a purchase return. At save, validate checks the header, writeHeader inserts it,
 * and beforeLines claims the source document and may raise a payable. lineEffects adds each line's
 * quantity to its source line, and afterLines updates the purchase header. The type last seen and
 * the return's flags and purchase number, read when a return is loaded, are kept as members and
 * consulted at save.
 */
#include "warehouse/Lib_EnterInLibNoteForm.h"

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
#include <cmath>

namespace warehouse {

using namespace core;

namespace {

// Turns the UTF-8 literals used as column names, type names and tags into QString.
QString s(const char* text)
{
    return QString::fromUtf8(text);
}

// Tag shared by the pick lists this window opens, and the key of the line source for other-inbound
// materials.
const char* const kTag = "入库单录入";
// Header column names, looked up through edit() and box().
const char* const kSource = "对应单号";
const char* const kParty = "交库单位";
const char* const kPartyKey = "单位编号";
const char* const kPayment = "支付方式";
const char* const kTotal = "合计金额";
const char* const kQuantity = "入库数量";

// Type names compared with typeName() to choose the source list, the loader and the save effects.
// The other-inbound type is matched by its code instead.
const char* const kProduction = "生产入库";
const char* const kPurchase = "采购入库";
const char* const kReturn = "购退入库";
const char* const kOutsourced = "委外入库";
const char* const kOtherInboundCode = "104";

// The type box lists movement types whose code begins with '1', keyed by 类型编号 and showing 类型名称.
const ChooserSource kInboundTypes = {
    .statement = "Select * From Bas_移动类型表 Where (Left(类型编号,1)='1') Order By 类型编号",
    .keyColumn = "类型编号",
    .text = "{类型名称}",
};

// The only texts the payment box holds. setPayment ignores any other text, such as a source's 结算方式
// matching neither.
const char* const kPayments[] = {"待付", "即结"};

// 单位编号 is hidden. It carries the party's key, which the pickers and loaders fill and the payable
// names as provider. 合计金额 is read-only and kept current by showTotal.
const Field kHeader[] = {
    {.column = "入库单号", .caption = "入库单号：", .objectName = "Label10", .editor = Editor::NumberLabel},
    {.column = "类型编号",
     .caption = "入库类型：",
     .objectName = "ComboBox1",
     .editor = Editor::Choice,
     .at = {0, 1},
     .chooser = &kInboundTypes},
    {.column = "日期",
     .caption = "单据日期：",
     .objectName = "DateTimePicker1",
     .editor = Editor::Date,
     .at = {0, 2}},
    {.column = "对应单号", .caption = "对应单号：", .objectName = "Edit1", .at = {1, 0}},
    {.column = "交库单位", .caption = "交库单位：", .objectName = "Edit2", .at = {1, 1}},
    {.column = "单位编号", .caption = "单位编号：", .objectName = "Edit3", .flags = HiddenField},
    {.column = "支付方式",
     .caption = "支付方式：",
     .objectName = "ComboBox2",
     .editor = Editor::Choice,
     .at = {1, 2},
     .choices = kPayments},
    {.column = "合计金额",
     .caption = "金额合计：",
     .objectName = "Edit4",
     .editor = Editor::ReadOnlyText,
     .at = {2, 0}},
    {.column = "制单员", .caption = "制单员：", .objectName = "Edit5", .at = {2, 1}},
    {.column = "仓管员", .caption = "仓管员：", .objectName = "Edit6", .at = {2, 2}},
    {.column = "备注", .caption = "备注：", .objectName = "Edit7", .at = {3, 0, 3}},
};

// The lines as the grid holds them; 物料编号, the source line's 序号 and what was already
// received travel hidden with each line.
const LineColumn kLines[] = {
    {.column = "仓库编号"},
    {.column = "物料编号", .flags = Hidden},
    {.column = "物料名称"},
    {.column = "规格"},
    {.column = "单据单位", .title = "单位"},
    {.column = "入库数量", .kind = LineKind::Quantity, .flags = Editable | Total},
    {.column = "单价", .kind = LineKind::Price, .flags = Editable},
    {.column = "金额合计", .kind = LineKind::Money, .flags = Total, .formula = {"入库数量", "单价", 4}},
    {.column = "费用金额", .kind = LineKind::Money, .flags = Hidden | Total},
    {.column = "备注", .flags = Editable},
    {.column = "供应商编号", .flags = Hidden},
    {.column = "已入数量", .kind = LineKind::Quantity, .flags = Hidden},
    {.column = "来源序号", .flags = Hidden},
};

// quantityColumn names the grid's 入库数量, which lineValues copies into both 单据数量 and 库存数量.
const NoteForm kEntry = {
    .component = "Lib_EnterInLibNoteForm",
    .caption = "入库单录入",
    .prefix = "IL",
    .headerTable = "Lib_入库单主表",
    .numberColumn = "入库单号",
    .lineTable = "Lib_入库单子表",
    .header = kHeader,
    .lines = kLines,
    .kind = "入库单",
    .quantityColumn = "入库数量",
    .clerkColumn = "制单员",
    .notOpenMessage = "请新建一张入库单后再保存!",
};

// Saved lines show 库存数量 as their quantity. 物料描述 comes from loadNote's material join.
const LineColumn kViewLines[] = {
    {.column = "物料编号"},
    {.column = "物料描述"},
    {.column = "单据单位", .title = "单位"},
    {.column = "库存数量", .title = "数量", .kind = LineKind::Quantity},
    {.column = "单价", .kind = LineKind::Price},
    {.column = "金额合计", .kind = LineKind::Money, .flags = Total},
    {.column = "备注"},
    {.column = "供应商编号", .flags = Hidden},
};

// Reuses the entry header fields, so a view shows the same boxes, which loadNote fills.
const NoteForm kView = {
    .component = "Lib_ShowInLibNoteForm",
    .caption = "入库单查看",
    .prefix = "IL",
    .headerTable = "Lib_入库单主表",
    .numberColumn = "入库单号",
    .lineTable = "Lib_入库单子表",
    .header = kHeader,
    .lines = kViewLines,
    .kind = "入库单",
    .quantityColumn = "库存数量",
    .nameColumn = "物料描述",
};

} // namespace

const NoteForm& Lib_EnterInLibNoteForm::description()
{
    return kEntry;
}

const NoteForm& Lib_EnterInLibNoteForm::viewDescription()
{
    return kView;
}

Lib_EnterInLibNoteForm::Lib_EnterInLibNoteForm(QWidget* parent) : Lib_EnterInLibNoteForm(kEntry, true, parent)
{
}

// The total box follows both total changes and any cell edit. Only entry windows react to type
// changes. resetHeader runs last, so the payment and the total start from their defaults.
Lib_EnterInLibNoteForm::Lib_EnterInLibNoteForm(const NoteForm& form, bool entry, QWidget* parent)
    : LibraryNoteForm(form, entry, parent)
{
    connect(lines(), &LinesModel::totalsChanged, this, &Lib_EnterInLibNoteForm::showTotal);
    connect(lines(), &QAbstractItemModel::dataChanged, this, &Lib_EnterInLibNoteForm::showTotal);
    if (entry)
        connect(typeBox(), &QComboBox::currentIndexChanged, this, &Lib_EnterInLibNoteForm::typeChanged);
    lineGrid()->setColumnWidth(lines()->columnOf(QStringLiteral("物料名称")), 180);
    setHint(edit(kSource), QStringLiteral("双击本框可以选择对应的单据！"));
    setHint(edit(kParty), QStringLiteral("双击本框可以选择供应商！"));
    resetHeader();
}

// Trimmed, so a number of only spaces counts as empty in validate.
QString Lib_EnterInLibNoteForm::source() const
{
    return edit(kSource)->text().trimmed();
}

// An empty or non-numeric box gives 0.
double Lib_EnterInLibNoteForm::total() const
{
    // The total as the box shows it, two decimals: the payable and the purchase's arrivals
    // take this figure.
    return edit(kTotal)->text().toDouble();
}

// Does nothing in a view, which keeps the total that loadNote formatted. For other types it sums
// 金额合计.
void Lib_EnterInLibNoteForm::showTotal()
{
    if (!entering())
        return;
    // An outsourced order is paid by its extra costs, which its lines carry as 0.
    edit(kTotal)->setText(shownTotal(typeName() == s(kOutsourced) ? "费用金额" : "金额合计"));
}

// Selects the payment only if the box has that item, otherwise it keeps the current one. The box
// is enabled only while entering and not locked. Passing the box's own current text therefore just
// unlocks it.
void Lib_EnterInLibNoteForm::setPayment(const QString& payment, bool locked)
{
    auto* box = qobject_cast<QComboBox*>(this->box(kPayment));
    if (box->findText(payment) >= 0)
        box->setCurrentText(payment);
    box->setEnabled(entering() && !locked);
}

// Clears the return state and records the current type code, so typeChanged reacts only to a real
// change. Entry starts on 待付, unlocked. A view with no note loaded empties the total.
void Lib_EnterInLibNoteForm::resetHeader()
{
    m_returnIssued = m_returnReceived = false;
    m_returnPurchase.clear();
    m_lastType = typeCode();
    if (entering()) {
        setPayment(QStringLiteral("待付"), false);
        showTotal();
    } else if (noteNumber().isEmpty()) {
        edit(kTotal)->clear();
    }
}

// Selects by visible name; an unknown name gives index -1 and clears the selection. It then runs
// the same checks as a change made in the box.
void Lib_EnterInLibNoteForm::chooseType(const QString& name)
{
    QComboBox* type = typeBox();
    type->setCurrentIndex(type->findText(name));
    boxChecked(type);
}

// Both currentIndexChanged and boxChecked reach this method, and m_lastType keeps it from acting
// twice on one change.
void Lib_EnterInLibNoteForm::typeChanged()
{
    if (!entering() || typeCode() == m_lastType)
        return;
    // Lines of another type's source would be booked under this one: they go with it.
    m_lastType = typeCode();
    edit(kSource)->clear();
    lines()->clear();
    m_returnIssued = m_returnReceived = false;
    // Re-applying the current payment unlocks a box that an unregistered party had locked.
    setPayment(qobject_cast<QComboBox*>(box(kPayment))->currentText(), false);
    showTotal();
}

// Choosing the other-inbound code also switches the payment to 即结, unlocked.
void Lib_EnterInLibNoteForm::boxChecked(QWidget* b)
{
    if (b == typeBox()) {
        typeChanged();
        if (typeCode() == s(kOtherInboundCode))
            setPayment(QStringLiteral("即结"), false);
    } else if (b == box(kParty)) {
        checkOtherInboundParty();
    }
}

// Checks only the other-inbound type with a party filled in. It looks the name up among the
// organisation's providers. If found, the provider's key goes to 单位编号 and payment is unlocked. If
// not, the key is cleared and payment is forced to 即结 and locked. It returns false when it had to
// change the payment from another value, or after a shown lookup failure. For example, an
// unregistered 'X' with 待付 gives false, and saving again, now on 即结, gives true.
bool Lib_EnterInLibNoteForm::checkOtherInboundParty(bool saving)
{
    const QString party = edit(kParty)->text().trimmed();
    if (typeCode() != s(kOtherInboundCode) || party.isEmpty())
        return true;
    db::RowSet found;
    try {
        found = connection().query(
            QStringLiteral("Select 供应商编号 From Bas_供应商信息表 Where (供应商名称=?) AND (机构编号=?)"),
            {party, Session::current().organisation});
    } catch (const db::Error& e) {
        // At a save the lookup that failed fails the save, which says so in its own words;
        // taken for an unregistered party it would turn the payment to 即结.
        if (saving)
            throw;
        core::showDatabaseError(e, QStringLiteral("查找供应商"));
        return false;
    }
    if (!found.isEmpty()) {
        edit(kPartyKey)->setText(found.value(0, 0).toString());
        setPayment(qobject_cast<QComboBox*>(box(kPayment))->currentText(), false);
        return true;
    }
    edit(kPartyKey)->clear();
    // Whether something other than 即结 was chosen before the payment is forced.
    const bool wasDue = qobject_cast<QComboBox*>(box(kPayment))->currentText() != u"即结";
    setPayment(QStringLiteral("即结"), true);
    return !wasDue;
}

// Routes a header box to its picker: the source box opens the source list and the party box the
// provider list. Other columns do nothing.
void Lib_EnterInLibNoteForm::pickHeader(const char* column)
{
    if (qstrcmp(column, kSource) == 0)
        pickSource();
    else if (qstrcmp(column, kParty) == 0)
        pickProvider();
}

// Each type chooses its list, a filter on its source header's open state, a loader and the key
// column to read from the picked row. Purchase returns must be approved and not yet issued. Types
// without a source, such as the other-inbound type, return at once. The picked number goes into
// the source box, and the loader fills the rest. The list closes after one pick.
void Lib_EnterInLibNoteForm::pickSource()
{
    if (!entering())
        return;
    const QString type = typeName();
    const PickList* list = nullptr;
    QList<Condition> conditions;
    // Member pointer to the loader. It is called through the QPointer once the window is known to
    // be alive and entering.
    bool (Lib_EnterInLibNoteForm::*load)(const QString&) = nullptr;
    QString key;
    if (type == s(kProduction)) {
        list = &masterdata::sendLibNoteList();
        conditions << Condition::equals(QStringLiteral("Pro_生产送库单主表.入库标志"), 0);
        load = &Lib_EnterInLibNoteForm::loadSendToWarehouseNote;
        key = QStringLiteral("送库编号");
    } else if (type == s(kOutsourced)) {
        list = &masterdata::wwProductNoteList();
        conditions << Condition::equals(QStringLiteral("Pro_委外加工单主表.返还标志"), 0);
        load = &Lib_EnterInLibNoteForm::loadOutsourcedOrder;
        key = QStringLiteral("委外单号");
    } else if (type == s(kPurchase)) {
        list = &masterdata::purchasNoteList();
        conditions << Condition::equals(QStringLiteral("Pur_采购单主表.完成标志"), 0);
        load = &Lib_EnterInLibNoteForm::loadPurchaseNote;
        key = QStringLiteral("采购单号");
    } else if (type == s(kReturn)) {
        list = &masterdata::purchasExitList();
        conditions << Condition::equals(QStringLiteral("Pur_购退单主表.通过标志"), 1)
                   << Condition::equals(QStringLiteral("Pur_购退单主表.出库标志"), 0);
        load = &Lib_EnterInLibNoteForm::loadPurchaseReturn;
        key = QStringLiteral("购退单号");
    } else {
        return;
    }
    QPointer<Lib_EnterInLibNoteForm> self(this);
    PickListForm::open(
        *list, this, s(kTag),
        [self, load, key](const db::RowSet& rows, int row) {
            if (!self || !self->entering())
                return false;
            const QString number = rows.field(row, key).asString();
            self->edit(kSource)->setText(number);
            (self.data()->*load)(number);
            return true;
        },
        true, conditions);
}

// A picked provider is registered, so its name and key fill the party and the payment box is
// unlocked.
void Lib_EnterInLibNoteForm::pickProvider()
{
    if (!entering())
        return;
    QPointer<Lib_EnterInLibNoteForm> self(this);
    PickListForm::open(
        masterdata::providerList(), this, s(kTag),
        [self](const db::RowSet& rows, int row) {
            if (!self || !self->entering())
                return false;
            self->edit(kParty)->setText(rows.field(row, QStringLiteral("供应商名称")).asString());
            self->edit(kPartyKey)->setText(rows.field(row, QStringLiteral("供应商编号")).asString());
            self->setPayment(qobject_cast<QComboBox*>(self->box(kPayment))->currentText(), false);
            return true;
        },
        true);
}

// Each accepted pick appends a line and puts the cursor on its quantity cell. A Refusal from
// appendFromSource is shown and rejects the pick.
void Lib_EnterInLibNoteForm::pickMaterials()
{
    // Only "其他入库" takes its materials one by one; the other types take their source's.
    if (!entering() || typeCode() != s(kOtherInboundCode))
        return;
    const LineSource* from = masterdata::lineSource(s(kTag));
    if (!from)
        return;
    QPointer<Lib_EnterInLibNoteForm> self(this);
    PickListForm::open(
        *from->list, this, s(kTag),
        [self, from](const db::RowSet& rows, int row) {
            if (!self || !self->entering())
                return false;
            try {
                const int line = self->lines()->appendFromSource(*from, rows, row, -1);
                self->lineGrid()->setCurrentIndex(
                    self->lines()->index(line, self->lines()->columnOf(s(kQuantity))));
                return true;
            } catch (const Refusal& refusal) {
                showMessage(refusal.message());
                return false;
            }
        },
        !from->staysOpen, {}, true);
}

// Production goods come from the organisation itself: its name becomes the party and its number
// the party key. It returns false without a message when the note is not in this organisation.
// Lines keep the send line's 序号 as 来源序号, take their warehouse from the material master and use the
// sent quantity as the inbound quantity.
bool Lib_EnterInLibNoteForm::loadSendToWarehouseNote(const QString& number)
{
    try {
        db::Connection& c = connection();
        const QString organisation = Session::current().organisation;
        const db::RowSet header =
            c.query(QStringLiteral(
                        "Select Pro_生产送库单主表.送库编号, Bas_机构信息表.机构名称 From Pro_生产送库单主表 "
                        "LEFT OUTER JOIN Bas_机构信息表 ON Bas_机构信息表.机构编号 = ? "
                        "Where (Pro_生产送库单主表.送库编号=?) AND (Pro_生产送库单主表.机构编号=?)"),
                    {organisation, number, organisation});
        if (header.isEmpty())
            return false;
        edit(kSource)->setText(number);
        edit(kParty)->setText(header.field(0, QStringLiteral("机构名称")).asString());
        edit(kPartyKey)->setText(organisation);
        loadLines(c.query(
            QStringLiteral(
                "Select Pro_生产送库单子表.序号 AS 来源序号, Pro_生产送库单子表.物料编号, "
                "Bas_物料信息表.物料描述 AS 物料名称, Bas_物料信息表.规格, Pro_生产送库单子表.单位 AS "
                "单据单位, "
                "Bas_物料信息表.仓库编号, Pro_生产送库单子表.送库数量 AS 入库数量, Pro_生产送库单子表.单价 "
                "From Pro_生产送库单子表 LEFT OUTER JOIN Bas_物料信息表 ON "
                "Pro_生产送库单子表.物料编号 = Bas_物料信息表.物料编号 AND Bas_物料信息表.机构编号 = ? "
                "Where (Pro_生产送库单子表.送库编号=?) Order By Pro_生产送库单子表.序号"),
            {organisation, number}));
    } catch (const db::Error& e) {
        core::showDatabaseError(e, QStringLiteral("读取送库单"));
        return false;
    }
    return true;
}

// An outsourced order is one header row carrying one material, so the same rows serve as header
// and line. The quantity is what remains: 委托数量 − 入库数量, e.g. 100 ordered and 40 received gives 60.
// Party and key come from the order's provider.
bool Lib_EnterInLibNoteForm::loadOutsourcedOrder(const QString& number)
{
    try {
        db::Connection& c = connection();
        const QString organisation = Session::current().organisation;
        const db::RowSet rows = c.query(
            QStringLiteral(
                "Select Pro_委外加工单主表.物料编号, Bas_物料信息表.仓库编号, Bas_物料信息表.物料描述 AS "
                "物料名称, "
                "Bas_物料信息表.规格, Pro_委外加工单主表.单位 AS 单据单位, Pro_委外加工单主表.委托单价 AS "
                "单价, "
                "Pro_委外加工单主表.委托数量 - Pro_委外加工单主表.入库数量 AS 入库数量, "
                "Pro_委外加工单主表.供应商编号, Bas_供应商信息表.供应商名称 From Pro_委外加工单主表 "
                "LEFT OUTER JOIN Bas_物料信息表 ON Pro_委外加工单主表.物料编号 = Bas_物料信息表.物料编号 "
                "AND Bas_物料信息表.机构编号 = Pro_委外加工单主表.机构编号 "
                "LEFT OUTER JOIN Bas_供应商信息表 ON Pro_委外加工单主表.供应商编号 = "
                "Bas_供应商信息表.供应商编号 "
                "Where (Pro_委外加工单主表.委外单号=?) AND (Pro_委外加工单主表.机构编号=?)"),
            {number, organisation});
        if (rows.isEmpty())
            return false;
        edit(kSource)->setText(number);
        edit(kParty)->setText(rows.field(0, QStringLiteral("供应商名称")).asString());
        edit(kPartyKey)->setText(rows.field(0, QStringLiteral("供应商编号")).asString());
        loadLines(rows);
    } catch (const db::Error& e) {
        core::showDatabaseError(e, QStringLiteral("读取外协生产单"));
        return false;
    }
    return true;
}

// Unlike the other loaders, it says when the note is missing. The payment follows the purchase's
// 结算方式. Each line gets its remaining quantity, 采购数量 − 已到货量 (e.g. 50 and 20 give 30), with what
// already arrived carried in 已入数量.
bool Lib_EnterInLibNoteForm::loadPurchaseNote(const QString& number)
{
    try {
        db::Connection& c = connection();
        const QString organisation = Session::current().organisation;
        const db::RowSet header = c.query(
            QStringLiteral(
                "Select Pur_采购单主表.供应商编号, Pur_采购单主表.结算方式, Bas_供应商信息表.供应商名称 "
                "From Pur_采购单主表 LEFT OUTER JOIN Bas_供应商信息表 ON "
                "Pur_采购单主表.供应商编号 = Bas_供应商信息表.供应商编号 "
                "Where (Pur_采购单主表.采购单号=?) AND (Pur_采购单主表.机构编号=?)"),
            {number, organisation});
        if (header.isEmpty()) {
            showMessage(QStringLiteral("系统中没有您所选择的采购单信息!"));
            return false;
        }
        setPayment(header.field(0, QStringLiteral("结算方式")).asString(), false);
        edit(kSource)->setText(number);
        edit(kParty)->setText(header.field(0, QStringLiteral("供应商名称")).asString());
        edit(kPartyKey)->setText(header.field(0, QStringLiteral("供应商编号")).asString());
        // Each line keeps the purchase line it came from: its arrivals are that line's.
        loadLines(
            c.query(QStringLiteral(
                        "Select Pur_采购单子表.序号 AS 来源序号, Pur_采购单子表.物料编号, "
                        "Bas_物料信息表.物料描述 AS 物料名称, "
                        "Bas_物料信息表.规格, Bas_物料信息表.单位 AS 单据单位, Bas_物料信息表.仓库编号, "
                        "Pur_采购单子表.采购数量 - Pur_采购单子表.已到货量 AS 入库数量, "
                        "Pur_采购单子表.已到货量 AS 已入数量, "
                        "Pur_采购单子表.单价 From Pur_采购单子表 LEFT OUTER JOIN Bas_物料信息表 ON "
                        "Pur_采购单子表.物料编号 = Bas_物料信息表.物料编号 AND Bas_物料信息表.机构编号 = ? "
                        "Where (Pur_采购单子表.采购单号=?) Order By Pur_采购单子表.序号"),
                    {organisation, number}));
    } catch (const db::Error& e) {
        core::showDatabaseError(e, QStringLiteral("读取采购单"));
        return false;
    }
    return true;
}

// Only approved returns load. The two flags record how far the return had moved when it was read,
// and beforeLines checks them against the database at save. Lines load only while the goods are
// not yet issued, with each quantity negated: 购退数量 5 becomes −5. Once issued, no lines are read.
bool Lib_EnterInLibNoteForm::loadPurchaseReturn(const QString& number)
{
    try {
        db::Connection& c = connection();
        const QString organisation = Session::current().organisation;
        const db::RowSet header = c.query(
            QStringLiteral(
                "Select Pur_购退单主表.供应商编号, Bas_供应商信息表.供应商名称, Pur_购退单主表.采购单号, "
                "Pur_购退单主表.出库标志, Pur_购退单主表.入库标志, Pur_购退单主表.结算方式, "
                "Pur_购退单主表.处理方式 From Pur_购退单主表 LEFT OUTER JOIN Bas_供应商信息表 ON "
                "Pur_购退单主表.供应商编号 = Bas_供应商信息表.供应商编号 "
                "Where (Pur_购退单主表.购退单号=?) AND (Pur_购退单主表.机构编号=?) "
                "AND (Pur_购退单主表.通过标志=1)"),
            {number, organisation});
        if (header.isEmpty())
            return false;
        edit(kSource)->setText(number);
        edit(kParty)->setText(header.field(0, QStringLiteral("供应商名称")).asString());
        edit(kPartyKey)->setText(header.field(0, QStringLiteral("供应商编号")).asString());
        setPayment(header.field(0, QStringLiteral("结算方式")).asString(), false);
        m_returnIssued = header.field(0, QStringLiteral("出库标志")).asBoolean();
        m_returnReceived = header.field(0, QStringLiteral("入库标志")).asBoolean();
        if (!m_returnIssued)
            loadLines(c.query(
                QStringLiteral(
                    "Select Pur_购退单子表.物料编号, Bas_物料信息表.物料描述 AS 物料名称, "
                    "Bas_物料信息表.规格, "
                    "Pur_购退单子表.单位 AS 单据单位, Bas_物料信息表.仓库编号, "
                    "0 - Pur_购退单子表.购退数量 AS 入库数量, Pur_购退单子表.单价 From Pur_购退单子表 "
                    "LEFT OUTER JOIN Bas_物料信息表 ON Pur_购退单子表.物料编号 = Bas_物料信息表.物料编号 "
                    "AND Bas_物料信息表.机构编号 = ? Where (Pur_购退单子表.购退单号=?) "
                    "Order By Pur_购退单子表.序号"),
                {organisation, number}));
    } catch (const db::Error& e) {
        core::showDatabaseError(e, QStringLiteral("读取购退单"));
        return false;
    }
    return true;
}

// Requires the source, the party and at least one line, checked in that order; the first one
// missing is reported and focused. The other-inbound party check then runs in saving mode, so a
// failed lookup throws to the save instead of switching the payment. The total is refreshed last,
// so writeHeader and the payable use the current sum.
bool Lib_EnterInLibNoteForm::validate()
{
    struct Check
    {
        QWidget* box;
        bool empty;
        const char* message;
    };
    const Check checks[] = {
        {box(kSource), source().isEmpty(), "请选择或填上对应的单据编号再进行保存!"},
        {box(kParty), edit(kParty)->text().trimmed().isEmpty(), "请选择或填上对应的交库单位再进行保存!"},
        {lineGrid(), lines()->rowCount() == 0, "请输入物料信息再进行保存!"},
    };
    for (const Check& c : checks)
        if (c.empty) {
            showMessage(s(c.message));
            c.box->setFocus();
            return false;
        }
    // A party typed by hand is owed nothing: the payable would name no provider.
    if (!checkOtherInboundParty(true)) {
        showMessage(
            QStringLiteral("交库单位不是系统中登记的供应商, 只能即结! 支付方式已改为即结, 请确认后再保存。"));
        box(kParty)->setFocus();
        return false;
    }
    showTotal();
    return true;
}

// 合计金额 is the box's figure through total(), not a fresh sum. 类型编号 stores the code, not the name.
void Lib_EnterInLibNoteForm::writeHeader(db::Connection& c, const QString& number)
{
    c.insert(QStringLiteral("Lib_入库单主表"),
             {{QStringLiteral("入库单号"), number},
              {QStringLiteral("机构编号"), Session::current().organisation},
              {QStringLiteral("日期"), noteDate()},
              {QStringLiteral("对应单号"), source()},
              {QStringLiteral("交库单位"), edit(kParty)->text()},
              {QStringLiteral("单位编号"), edit(kPartyKey)->text()},
              {QStringLiteral("类型编号"), typeCode()},
              {QStringLiteral("支付方式"), qobject_cast<QComboBox*>(box(kPayment))->currentText()},
              {QStringLiteral("合计金额"), total()},
              {QStringLiteral("仓管员"), edit("仓管员")->text()},
              {QStringLiteral("制单员"), edit("制单员")->text()},
              {QStringLiteral("备注"), edit("备注")->text()}});
}

// Claims the source before the lines are written. A production note is flagged received only if it
// is still unflagged; no row changed refuses the save. A return moves one step from the flags read
// when it was loaded. Not issued becomes issued with this note's number. Issued but not received
// becomes received and complete. Anything else counts as 0 and is refused. The return's purchase
// number is then read for lineEffects. When the money rules accept the type and payment, a payable
// is raised on the party key for the note's total.
void Lib_EnterInLibNoteForm::beforeLines(db::Connection& c, const QString& number)
{
    const QString type = typeName();
    const QString organisation = Session::current().organisation;
    if (type == s(kProduction)) {
        // Marked only while it is not yet received: a second note of the same goods would book
        // them twice.
        if (c.exec(
                QStringLiteral("Update Pro_生产送库单主表 Set 入库标志=1 Where (送库编号=?) AND (机构编号=?) "
                               "AND (入库标志=0)"),
                {source(), organisation}) == 0)
            refuse(QStringLiteral("送库单%1不存在或已经入库, 不能再次入库!").arg(source()));
    } else if (type == s(kReturn)) {
        // The return moves on from the state it was read in, or the save is refused: another
        // workstation took it on meanwhile.
        const int changed =
            !m_returnIssued
                ? c.exec(QStringLiteral("Update Pur_购退单主表 Set 出库标志=1, 出库单号=? Where (购退单号=?) "
                                        "AND (机构编号=?) AND (通过标志=1) AND (出库标志=0)"),
                         {number, source(), organisation})
            : !m_returnReceived
                ? c.exec(
                      QStringLiteral("Update Pur_购退单主表 Set 入库标志=1, 入库单号=?, 完成标志=1 "
                                     "Where (购退单号=?) AND (机构编号=?) AND (出库标志=1) AND (入库标志=0)"),
                      {number, source(), organisation})
                : 0;
        if (changed == 0)
            refuse(
                QStringLiteral("购退单%1已经被其他工作站处理过, 不能再按原来的内容入库! 请重新选择该购退单。")
                    .arg(source()));
        // Read inside the save, so lineEffects looks up lines of the purchase that this return
        // belongs to.
        m_returnPurchase =
            c.query(QStringLiteral("Select 采购单号 From Pur_购退单主表 Where (购退单号=?)"), {source()})
                .value(0, 0)
                .toString();
    }
    if (money::inLibraryRaisesPayable(type, qobject_cast<QComboBox*>(box(kPayment))->currentText()))
        money::raisePayable(
            c, money::inLibraryPayable(edit(kPartyKey)->text(), number, source(), noteDate(), total()));
}

// Matches lineValues position for position.
QStringList Lib_EnterInLibNoteForm::lineTableColumns() const
{
    return {QStringLiteral("入库单号"), QStringLiteral("物料编号"), QStringLiteral("单据数量"),
            QStringLiteral("单据单位"), QStringLiteral("换算率"),   QStringLiteral("库存数量"),
            QStringLiteral("单价"),     QStringLiteral("金额合计"), QStringLiteral("费用金额"),
            QStringLiteral("备注")};
}

// The grid quantity fills both 单据数量 and 库存数量, with 换算率 fixed at 1. For example, 12 is stored as
// 12, 1, 12. Amounts are rounded to 4 decimals.
QVariantList Lib_EnterInLibNoteForm::lineValues(const QString& number, int row) const
{
    const double quantity = lineValue(row, kQuantity).toDouble();
    return {number,
            lineValue(row, "物料编号").toString(),
            quantity,
            lineValue(row, "单据单位").toString(),
            1,
            quantity,
            lineValue(row, "单价").toDouble(),
            roundTo(lineValue(row, "金额合计").toDouble(), 4),
            roundTo(lineValue(row, "费用金额").toDouble(), 4),
            lineValue(row, "备注").toString()};
}

// The effect of each line on its source document, chosen by type. Production and other-inbound
// lines have no effect here.
void Lib_EnterInLibNoteForm::lineEffects(db::Connection& c, const QString& /*number*/, int row)
{
    const QString type = typeName();
    const QString material = lineValue(row, "物料编号").toString();
    const double quantity = lineValue(row, kQuantity).toDouble();
    if (type == s(kPurchase)) {
        // The arrival belongs to the purchase line the grid line came from; two lines of one
        // material are two lines. An edit of the note saved since puts its lines back under
        // new 序号: the goods would come in and be owed with no arrival to show for them.
        const QString line = lineValue(row, "来源序号").toString();
        // A line with no source 序号 adds to no purchase line. The arrival is rounded to 3 decimals.
        if (!line.isEmpty())
            updateSource(
                c,
                QStringLiteral(
                    "Update Pur_采购单子表 Set 已到货量 = 已到货量 + ? Where (序号=?) AND (采购单号=?)"),
                {roundTo(quantity, 3), line.toLongLong(), source()}, row);
    } else if (type == s(kReturn)) {
        // A return is counted once, on the first line of its material whose arrivals are not
        // yet all returned (the last such line when every one is).
        // A return's lines come from its purchase note's: with no line of the material left
        // there, the returned quantity would be counted nowhere.
        const db::RowSet target =
            c.query(QStringLiteral("Select 序号 From Pur_采购单子表 Where (采购单号=?) AND (物料编号=?) "
                                   "Order By Case When 已退货量 < 已到货量 Then 0 Else 1 End, 序号"),
                    {m_returnPurchase, material});
        // The purchase has no line of this material, so the save is refused at this row.
        if (target.isEmpty())
            refuse(sourceChangedMessage(), row);
        updateSource(c, QStringLiteral("Update Pur_采购单子表 Set 已退货量 = 已退货量 + ? Where (序号=?)"),
                     {roundTo(std::abs(quantity), 3), target.value(0, 0).toLongLong()}, row);
    } else if (type == s(kOutsourced)) {
        // Adds the received quantity to the order and overwrites the order's price with the
        // line's.
        updateSource(c,
                     QStringLiteral("Update Pro_委外加工单主表 Set 入库数量 = 入库数量 + ?, 委托单价 = ? "
                                    "Where (机构编号=?) AND (委外单号=?)"),
                     {quantity, lineValue(row, "单价").toDouble(), Session::current().organisation, source()},
                     row);
    }
}

// The quantity keeps its sign, so a purchase return's negative lines reach the stock writer
// negative.
stock::Line Lib_EnterInLibNoteForm::stockLine(int row) const
{
    return {lineValue(row, "物料编号").toString(), lineValue(row, "仓库编号").toString(),
            lineValue(row, kQuantity).toDouble(), lineValue(row, "单价").toDouble(), 0};
}

// Acts only for purchases. The header takes this note's number and adds the note total to 到货金额.
// The purchase is marked complete only when every line has 已到货量 at least 采购数量; e.g. 3 lines with 2
// fully arrived leaves it open.
void Lib_EnterInLibNoteForm::afterLines(db::Connection& c, const QString& number, const std::vector<int>&,
                                        const std::vector<stock::BookedLine>&)
{
    if (typeName() != s(kPurchase))
        return;
    updateSource(c,
                 QStringLiteral("Update Pur_采购单主表 Set 入库标志=1, 入库单号=?, 到货金额 = 到货金额 + ? "
                                "Where (采购单号=?)"),
                 {number, total(), source()});
    const db::RowSet done = c.query(
        QStringLiteral(
            "Select Count(*) AS 应完成数, Sum(Case When 已到货量 >= 采购数量 Then 1 Else 0 End) AS 已完成数 "
            "From Pur_采购单子表 Where (采购单号=?)"),
        {source()});
    if (!done.isEmpty() && done.field(0, QStringLiteral("应完成数")).asInteger() ==
                               done.field(0, QStringLiteral("已完成数")).asInteger())
        c.exec(QStringLiteral("Update Pur_采购单主表 Set 完成标志=1 Where (采购单号=?)"), {source()});
}

// Reads the header within the session organisation and calls noteMissing when there is none. The
// type box is reloaded before the fields are set, so its items are current when the saved type is
// put in. The total is then reformatted to 2 decimals over the generic fill. Lines join the
// organisation's material descriptions in 序号 order.
void Lib_EnterInLibNoteForm::loadNote(db::Connection& c, const QString& number)
{
    const db::RowSet header =
        c.query(QStringLiteral("Select * From Lib_入库单主表 Where (入库单号=?) AND (机构编号=?)"),
                {number, Session::current().organisation});
    if (header.isEmpty())
        noteMissing();
    typeBox()->reload();
    for (const Bound& b : fields())
        if (header.hasColumn(b.field->name()))
            setBoxText(b.box, header.field(0, b.field->name()).asString());
    edit(kTotal)->setText(QString::number(header.field(0, s(kTotal)).value().toDouble(), 'f', 2));
    lines()->load(
        c.query(QStringLiteral("Select Lib_入库单子表.*, Bas_物料信息表.物料描述 From Lib_入库单子表 "
                               "LEFT OUTER JOIN Bas_物料信息表 ON Lib_入库单子表.物料编号 = "
                               "Bas_物料信息表.物料编号 AND Bas_物料信息表.机构编号 = ? "
                               "Where (Lib_入库单子表.入库单号=?) Order By Lib_入库单子表.序号"),
                {Session::current().organisation, number}),
        QStringLiteral("序号"));
}

// The short or A4 print is keyed on the header's and the lines' 入库单号 columns.
print::ShortOrA4Print Lib_EnterInLibNoteForm::printJob() const
{
    return shortOrA4("Lib_入库单主表.入库单号", "Lib_入库单子表.入库单号");
}

} // namespace warehouse
