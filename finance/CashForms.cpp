/*
 * Holds the cash windows: the cash and bank journal queries, the handover entry window and the
 * handover confirmation query. The journal and confirmation windows are descriptions run by the
 * shared query form; the journal replaces the form's query and print handlers and adds key
 * handling. The entry window builds its own fields and grid over Cas_款项交割记录表 and writes each
 * handover as an unconfirmed row. Confirmation flags the row and posts its amount through the
 * money ledger in one transaction, so cash moves only on confirmation.
 */
#include "finance/CashForms.h"

#include "core/ChooserBox.h"
#include "core/MessageService.h"
#include "core/RowSetModel.h"
#include "core/WindowRegistry.h"
#include "core/WindowServices.h"
#include "core/print/DocumentPrint.h"
#include "core/services/Clock.h"
#include "core/services/MoneyLedger.h"
#include "core/services/Refusal.h"
#include "core/services/Rounding.h"
#include "core/services/Session.h"
#include "db/Connection.h"
#include "db/Error.h"

#include <QAction>
#include <QDoubleValidator>
#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

namespace finance {

using namespace core;

namespace {

// Every Chinese literal passes through here, read as UTF-8.
QString s(const char* text)
{
    return QString::fromUtf8(text);
}

const char* const kSaveFailed = "因为通讯质量问题刚才的保存操作没有完成, 待通讯正常后再进行保存!";

// The statement's one parameter is the organisation; the text template shows each account as its
// number and name.
const ChooserSource kCashAccounts{
    .statement = "Select 账户编号, 账户名称 From Bas_帐户信息表 Where (机构编号=?) AND (账户类型='现金账户') "
                 "Order By 账户编号",
    .keyColumn = "账户编号",
    .text = "{账户编号}  {账户名称}"};
const ChooserSource kBankAccounts{
    .statement = "Select 账户编号, 账户名称 From Bas_帐户信息表 Where (机构编号=?) AND (账户类型='银行账户') "
                 "Order By 账户编号",
    .keyColumn = "账户编号",
    .text = "{账户编号}  {账户名称}"};

// Rounds first, then formats with exactly two decimals, for example 1234.5 shows as 1234.50.
QString money2(double value)
{
    return QString::number(roundTo(value, 2), 'f', 2);
}

} // namespace

// ---- journals -------------------------------------------------------------------------------

QueryDescription Cas_FindDiaryForm::description(Journal journal)
{
    // The one flag picks the component name, the caption, the account chooser, the condition and
    // the extra 结算货币 column.
    const bool cash = journal == Journal::Cash;
    QueryDescription d;
    d.component = cash ? "Cas_FindCashDiaryForm" : "Cas_FindBankDiaryForm";
    d.caption = cash ? "现金日记帐" : "银行日记帐";
    d.select = "SELECT * FROM Cas_日记帐表";
    d.tables = {s("Cas_日记帐表")};
    // The account chooser comes before the dates; query() below refuses to run while it is empty.
    d.filters = {
        Filter{.kind = Filter::Kind::Choose,
               .caption = cash ? "现金账户" : "银行账户",
               .column = "账号",
               .objectName = "ComboBox1",
               .width = 220,
               .chooser = cash ? &kCashAccounts : &kBankAccounts},
        Filter{.kind = Filter::Kind::DateRange,
               .caption = "日期(起)",
               .column = "日期",
               .objectName = "DateTimePicker1",
               .toCaption = "日期(止)",
               .toObjectName = "DateTimePicker2",
               .span = 30},
    };
    // Each journal shows its own ledger's rows: a transfer between cash and bank has a row in
    // each.
    d.conditions = [cash](const QueryForm&) {
        return QList<Condition>{Condition::equals(s("类别名称"), cash ? s("现金") : s("银行"))};
    };
    d.columns = {{"日期", nullptr, Format::Date, 90}, {"摘要", nullptr, Format::Text, 220}};
    // Only the bank journal gets the settlement currency, placed before the amounts.
    if (!cash)
        d.columns << GridColumn{"结算货币", nullptr, Format::Text, 70};
    d.columns << GridColumn{"借方金额", nullptr, Format::Money, 90, true}
              << GridColumn{"贷方金额", nullptr, Format::Money, 90, true}
              << GridColumn{"余额", nullptr, Format::Money, 100}
              << GridColumn{"记帐员", nullptr, Format::Text, 70}
              << GridColumn{"支付类型", nullptr, Format::Text, 80}
              << GridColumn{"对应账号", nullptr, Format::Text, 120};
    d.footer = {{FooterItem::Kind::Label, "合计"},
                {FooterItem::Kind::Sum, "  借方金额: ", "借方金额", Format::Money},
                {FooterItem::Kind::Sum, "  贷方金额: ", "贷方金额", Format::Money}};
    // Booking order: 余额 is the balance after each row as it was booked, whatever its date.
    d.orderBy = "序号";
    // Nothing is read at opening, when no account has been chosen yet.
    d.runOnOpen = false;
    d.tools = {
        {QueryTool::Command::Query, "ToolButton1", "查询", "按下本按钮将会按照您所设置好的条件进行查询!"},
        {QueryTool::Command::Print, "ToolButton2", "打印", "按下本按钮将会打印查询的结果!"},
        {QueryTool::Command::Close, "ToolButton3", " 关闭 ", "按下本按钮将会关闭本窗口!"},
    };
    return d;
}

// For both buttons, all connections of the form's action are dropped and the window's own method
// is connected instead; a button the form did not create is skipped.
Cas_FindDiaryForm::Cas_FindDiaryForm(Journal journal, QWidget* parent)
    : QueryForm(description(journal), {}, parent), m_journal(journal)
{
    // 查询 and 打印 are the window's own: an empty account queries nothing, and the journal
    // prints without a right of its own beyond the menu's.
    for (const auto& [name, run] :
         {std::pair<const char*, void (Cas_FindDiaryForm::*)()>{"ToolButton1", &Cas_FindDiaryForm::query},
          {"ToolButton2", &Cas_FindDiaryForm::printJournal}}) {
        if (QAction* a = action(s(name))) {
            // Without this the form's own handler would also run, querying without the account
            // check or printing the standard way.
            disconnect(a, &QAction::triggered, nullptr, nullptr);
            connect(a, &QAction::triggered, this, [this, run] { (this->*run)(); });
        }
    }
    // The event filter gives Return in the account box and F5 in the grid their meaning.
    if (QWidget* accounts = box(QStringLiteral("ComboBox1")))
        accounts->installEventFilter(this);
    grid()->installEventFilter(this);
}

// Returns quietly when the chooser is missing, its text is blank, or the text matches no account
// and so has no key.
void Cas_FindDiaryForm::query()
{
    auto* accounts = qobject_cast<ChooserBox*>(box(QStringLiteral("ComboBox1")));
    if (!accounts || accounts->currentText().trimmed().isEmpty() || accounts->key().isEmpty())
        return;
    runQuery();
}

// A nonzero credit opens a payment, else a nonzero debit opens a receipt, else nothing: 贷方 300
// opens Cas_ShowPayMemoryForm, 借方 150 with 贷方 0 opens Cas_ShowGetMemoryForm. A row with both
// nonzero counts as a payment.
bool Cas_FindDiaryForm::openDocument(int row)
{
    if (row < 0 || row >= model()->rowCount())
        return false;
    const double out = model()->value(row, s("贷方金额")).toDouble();
    const double in = model()->value(row, s("借方金额")).toDouble();
    const QString component = out != 0  ? s("Cas_ShowPayMemoryForm")
                              : in != 0 ? s("Cas_ShowGetMemoryForm")
                                        : QString();
    if (component.isEmpty())
        return false;
    // Returns false when no window factory is registered for the chosen view.
    if (!windowFactory(component)) {
        showMessage(s("付款单的查看窗口还没有安装, 暂时不能查看该付款单!"));
        return false;
    }
    // The window is not opened here: the component, the row's 单据编号 and this caption go out with
    // openRequested.
    emit openRequested(component, model()->value(row, s("单据编号")), caption());
    return true;
}

// Prints the journal from a fresh read of the form's current statement and parameters, not from
// the grid; an empty grid or an empty result prints nothing.
void Cas_FindDiaryForm::printJournal()
{
    if (model()->isEmpty())
        return;
    try {
        QVariantList params;
        // statement fills params; 序号 restores booking order, the order 余额 follows.
        const QString sql = statement(params) + s(" Order By 序号");
        const db::RowSet rows = mainConnection().query(sql, params);
        if (rows.isEmpty())
            return;
        print::printList(m_journal == Journal::Cash ? s("现金日记帐") : s("银行日记帐"), rows, std::nullopt,
                         {}, this);
    } catch (const db::Error& e) {
        core::showDatabaseError(e, QStringLiteral("打印日记账"));
    }
}

// Return or Enter in the account box runs query and F5 in the grid opens the current row; both
// keys are consumed, everything else goes to the form.
bool Cas_FindDiaryForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (watched == box(QStringLiteral("ComboBox1")) && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            query();
            return true;
        }
        if (watched == grid() && key == Qt::Key_F5) {
            openDocument(currentRow());
            return true;
        }
    }
    return QueryForm::eventFilter(watched, event);
}

// ---- handover entry -------------------------------------------------------------------------

Cas_EnterGiveMemoryForm::Cas_EnterGiveMemoryForm(QWidget* parent)
    : EditFormBase(parent), m_fields(new QFrame(this)), m_balance(new QLabel(m_fields)),
      m_amount(new QLineEdit(m_fields)), m_after(new QLabel(m_fields)), m_giver(new QLineEdit(m_fields)),
      m_receiver(new QLineEdit(m_fields)), m_grid(new QTableView(this)), m_model(new RowSetModel(this))
{
    // The three commands are added with their object names, tips, icons and Ctrl+N and Ctrl+S
    // shortcuts; 新建 and 保存 need no selected row.
    setObjectName(QStringLiteral("Cas_EnterGiveMemoryForm"));
    setWindowTitle(s("款项交割录入"));
    addCommand(
        QStringLiteral("ToolButton1"), s("新建"), s("按下本按钮将会新增一条记录！"), QStyle::SP_FileIcon,
        [this] { newHandover(); }, Needs::Nothing, QKeySequence(Qt::CTRL | Qt::Key_N));
    addCommand(
        QStringLiteral("ToolButton2"), s("保存"), s("按下本钮将会保存记录，按CTRL+S也可以保存！"),
        QStyle::SP_DialogSaveButton, [this] { saveHandover(); }, Needs::Nothing,
        QKeySequence(Qt::CTRL | Qt::Key_S));
    addCommand(QStringLiteral("ToolButton3"), s("退出"), s("按下本钮将会关闭本窗口！"),
               QStyle::SP_DialogCloseButton, [this] { closeWindow(); });

    auto* layout = new QGridLayout(m_fields);
    m_fields->setObjectName(QStringLiteral("GroupBox1"));
    for (QLabel* label : {m_balance, m_after}) {
        label->setFrameShape(QFrame::StyledPanel);
        label->setFrameShadow(QFrame::Sunken);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setMinimumWidth(120);
    }
    m_balance->setObjectName(QStringLiteral("Label6"));
    m_after->setObjectName(QStringLiteral("Label7"));
    m_amount->setObjectName(QStringLiteral("Edit1"));
    m_giver->setObjectName(QStringLiteral("Edit2"));
    m_receiver->setObjectName(QStringLiteral("Edit3"));
    // An amount handed over is a figure of cash, never below nothing.
    auto* validator = new QDoubleValidator(0, 1e12, 2, m_amount);
    validator->setNotation(QDoubleValidator::StandardNotation);
    m_amount->setValidator(validator);
    // Both names are cut at 12 characters.
    m_giver->setMaxLength(12);
    m_receiver->setMaxLength(12);
    placeCaptioned(layout, 0, 0, s("当前余额："), m_balance);
    placeCaptioned(layout, 0, 1, s("交出金额："), m_amount);
    placeCaptioned(layout, 0, 2, s("交后余额："), m_after);
    placeCaptioned(layout, 1, 0, s("交出人："), m_giver);
    placeCaptioned(layout, 1, 1, s("接收人："), m_receiver);
    stretchBoxColumns(layout);
    body()->addWidget(m_fields);
    // When focus leaves the amount box, boxLeft is called and the after-balance is recomputed.
    checkOnLeaving(m_amount);

    m_model->setColumns({{"日期", nullptr, Format::Date, 90},
                         {"交出金额", nullptr, Format::Money, 100},
                         {"余额", nullptr, Format::Money, 100},
                         {"交出人", nullptr, Format::Text, 90},
                         {"接收人", nullptr, Format::Text, 90},
                         {"确认标志", nullptr, Format::Flag, 60}});
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->setDefaultSectionSize(22);
    // Each grid column takes the width given in the model's column list.
    for (int c = 0; c < m_model->columnCount(); ++c)
        m_grid->setColumnWidth(c, m_model->columns().at(c).width);
    body()->addWidget(m_grid, 1);
    setGrid(m_grid, s("这是数据记录表，在表中可用CTRL+F对表中记录进行查询！"));
    // The existing handovers are listed first, then the commands are enabled for the state the
    // window starts in.
    reload();
    refreshCommands();
}

// The first value is whether a handover is being entered, the second whether the grid has a
// current row.
EditFormBase::CommandState Cas_EnterGiveMemoryForm::commandState() const
{
    return {m_entering, m_grid->currentIndex().isValid()};
}

void Cas_EnterGiveMemoryForm::reload()
{
    try {
        // The organisation's handovers, newest first by 序号 DESC, each row keyed by 序号.
        m_model->setQuery(mainConnection(), s("Select * From Cas_款项交割记录表 Where (机构编号=?)"),
                          {Session::current().organisation}, s("序号 DESC"), {s("序号")});
    } catch (const db::Error& e) {
        // On failure the message is shown and the grid keeps its earlier rows.
        core::showDatabaseError(e, QStringLiteral("读取款项交割记录"));
    }
}

void Cas_EnterGiveMemoryForm::setEntering(bool on)
{
    // The fields are editable only while entering; refreshCommands follows each change.
    m_entering = on;
    m_fields->setEnabled(on);
    refreshCommands();
}

// Requires the 新建 right and refuses a second new entry while one is unsaved.
void Cas_EnterGiveMemoryForm::newHandover()
{
    if (!checkRight(s("新建")))
        return;
    if (m_entering) {
        showMessage(s("您已经新建了一条记录，还没有保存，请先保存该录入再进行新建！"));
        return;
    }
    // The balance of the default cash account (the lowest number when several carry the
    // flag, as the confirmation takes), or 0 when the organisation has none.
    m_current = 0;
    try {
        db::Connection& c = mainConnection();
        const QString organisation = Session::current().organisation;
        if (const std::optional<QString> cash = money::defaultCashAccount(c, organisation)) {
            const db::RowSet rows =
                c.query(s("Select 账户余额 From Bas_帐户信息表 Where (账户编号=?) AND (机构编号=?)"),
                        {*cash, organisation});
            if (!rows.isEmpty())
                m_current = rows.field(0, s("账户余额")).asFloat();
        }
    } catch (const db::Error& e) {
        core::showDatabaseError(e, QStringLiteral("新建款项交割"));
        // On error entry is not started and the fields stay disabled.
        return;
    }
    setEntering(true);
    m_balance->setText(money2(m_current));
    // Shows the after-balance at once when the amount box already holds text.
    computeAfter();
    m_amount->setFocus();
}

// A blank amount leaves the label as it was. For example balance 1000 and amount 250.5 show
// 749.50.
void Cas_EnterGiveMemoryForm::computeAfter()
{
    if (!m_amount->text().trimmed().isEmpty())
        m_after->setText(money2(m_current - m_amount->text().toDouble()));
}

void Cas_EnterGiveMemoryForm::boxLeft(QWidget* box)
{
    if (box == m_amount)
        computeAfter();
}

void Cas_EnterGiveMemoryForm::saveHandover()
{
    // Saving outside entry does nothing.
    if (!m_entering)
        return;
    const struct
    {
        QLineEdit* box;
        const char* message;
    } checks[] = {{m_amount, "请填入交出金额,然后再进行保存!"},
                  {m_giver, "请填入交出人姓名,然后再进行保存!"},
                  {m_receiver, "请填入接收人姓名,然后再进行保存!"}};
    // The checks run in order; the first blank box gets focus and stops the save.
    for (const auto& check : checks) {
        if (check.box->text().trimmed().isEmpty()) {
            showMessage(s(check.message));
            check.box->setFocus();
            return;
        }
    }
    computeAfter();
    const Session& session = Session::current();
    const double amount = m_amount->text().toDouble();
    // Rounded to two decimals; for example 1000 minus 250.5 stores 749.5. The row is written with
    // 确认标志 0, so the cash is not moved until the receiver confirms.
    const double after = roundTo(m_current - amount, 2);
    try {
        db::Connection& c = mainConnection();
        db::runTransaction(c, [&] {
            c.insert(s("Cas_款项交割记录表"), {{s("日期"), Clock::today()},
                                               {s("交出金额"), amount},
                                               {s("余额"), after},
                                               {s("交出人"), m_giver->text()},
                                               {s("接收人"), m_receiver->text()},
                                               {s("录入员"), session.userName},
                                               {s("创建人"), session.userName},
                                               {s("创建日期"), Clock::today()},
                                               {s("确认标志"), 0},
                                               {s("机构编号"), session.organisation}});
        });
    } catch (const db::Error& e) {
        // Entry stays open, so the same handover can be saved again.
        showMessage(core::saveFailedText(e, s(kSaveFailed)));
        return;
    }
    // The log names the signed-in user who entered the handover; the giver typed is in the row.
    writeOperationLog(s("款项交割, 交出人: ") + session.userName + s(" 接收人: ") + m_receiver->text() +
                      s(" 交割金额: ") + m_amount->text());
    // The new row appears in the grid before the fields are locked.
    reload();
    setEntering(false);
    showNotice(s("提示信息"), s("款项交割信息保存成功,请通知接受人确认!!"));
}

// ---- handover confirmation ------------------------------------------------------------------

QueryDescription Cas_SureGiveMemoryForm::description()
{
    QueryDescription d;
    d.component = "Cas_SureGiveMemoryForm";
    d.caption = "款项交割确认";
    d.select = "SELECT * FROM Cas_款项交割记录表";
    d.tables = {s("Cas_款项交割记录表")};
    // Lists only handovers still waiting for confirmation.
    d.conditions = [](const QueryForm&) { return QList<Condition>{Condition::equals(s("确认标志"), 0)}; };
    d.columns = {{"日期", nullptr, Format::Date, 90},    {"交出金额", nullptr, Format::Money, 100, true},
                 {"余额", nullptr, Format::Money, 100},  {"交出人", nullptr, Format::Text, 90},
                 {"接收人", nullptr, Format::Text, 90},  {"录入员", nullptr, Format::Text, 80},
                 {"确认标志", nullptr, Format::Flag, 60}};
    d.footer = {{FooterItem::Kind::Label, "合计"},
                {FooterItem::Kind::Sum, "  交出金额: ", "交出金额", Format::Money}};
    d.orderBy = "序号";
    // The only tool is 关闭; 确认 is the row action the constructor adds.
    d.tools = {{QueryTool::Command::Close, "ToolButton2", "关闭", "按下本钮将会关闭本窗口！"}};
    return d;
}

// 确认 is a row action that passes the selected row to confirm.
Cas_SureGiveMemoryForm::Cas_SureGiveMemoryForm(QWidget* parent)
    : QueryForm(description(),
                {RowAction{.objectName = "ToolButton1",
                           .caption = "确认",
                           .hint = "按下本钮将会确认选中的款项交割！",
                           .run = [this](int row) { confirm(row); }}},
                parent)
{
}

// Returns false for a row outside the grid, a refusal or a database error. The flag update and the
// ledger posting are in one transaction, and the amount posted is read back from the stored row,
// not the grid.
bool Cas_SureGiveMemoryForm::confirm(int row)
{
    if (row < 0 || row >= model()->rowCount())
        return false;
    const qint64 serial = model()->value(row, s("序号")).toLongLong();
    const QString organisation = Session::current().organisation;
    double amount = 0;
    try {
        db::Connection& c = mainConnection();
        db::runTransaction(c, [&] {
            // Confirmed only while it is still waiting: a handover confirmed at another
            // workstation since this list was read is not taken out of the cash twice.
            if (c.exec(s("Update Cas_款项交割记录表 Set 确认标志=1 Where (序号=?) AND (机构编号=?) "
                         "AND (确认标志=0)"),
                       {serial, organisation}) == 0)
                throw Refusal(s("该款项交割已经被确认(可能已被其他工作站确认), 不能重复确认!"));
            const db::RowSet stored =
                c.query(s("Select 交出金额 From Cas_款项交割记录表 Where (序号=?)"), {serial});
            amount = stored.field(0, s("交出金额")).asFloat();
            money::MoneyDocument document;
            document.amount = amount;
            money::post(c, money::JournalWriter::HandoverConfirmation, document);
        });
    } catch (const Refusal& refusal) {
        showMessage(refusal.message());
        // The list is read again, so the row already confirmed elsewhere drops out.
        runQuery();
        return false;
    } catch (const db::Error& e) {
        // A database failure leaves the list unchanged for another try.
        showMessage(core::saveFailedText(e, s(kSaveFailed)));
        return false;
    }
    showNotice(s("提示信息"), s("新建信息保存成功!"));
    writeOperationLog(s("款项交割确认, 确认的序号: ") + QString::number(serial) + s(" 金额: ") +
                      QString::number(amount));
    // The confirmed row no longer matches 确认标志 = 0 and leaves the list; saved goes out only after
    // a successful confirmation.
    runQuery();
    emit saved();
    return true;
}

} // namespace finance
