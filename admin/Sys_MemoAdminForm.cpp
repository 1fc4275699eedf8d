/*
 * Manages the memos of the session's organisation: a table of them below, newest first, and an
 * upper area for subject and text that accepts typing only while a new memo is being composed.
 * Each table row keeps its memo's 序号 on the first column's item, and selection, showing, deleting
 * and marking done all go through that number. newMemo switches compose mode on through setNew.
 * saveMemo checks the fields, inserts the row, switches the mode off and reloads. Every successful
 * save, delete or mark-done reloads the table and asks the main window to refresh its own memo
 * list.
 */
#include "admin/Sys_MemoAdminForm.h"

#include "core/MainWindowServices.h"
#include "core/MessageService.h"
#include "core/WindowServices.h"
#include "core/services/Clock.h"
#include "core/services/Session.h"
#include "db/Connection.h"
#include "db/Error.h"

#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QStandardItemModel>
#include <QTableView>

namespace admin {

namespace {

// Asks the main window, when there is one, to reload its memo list so it matches this table after
// a change.
void memosChanged()
{
    if (core::MainWindowServices* services = core::MainWindowServices::instance())
        services->refreshMemoList();
}

// The message shown when a write in saveMemo or markDone throws; the string is built on the first
// call only.
const QString& saveFailed()
{
    static const QString text =
        QStringLiteral("因为通讯质量问题刚才的保存操作没有完成, 待通讯正常后再进行保存!");
    return text;
}

} // namespace

Sys_MemoAdminForm::Sys_MemoAdminForm(QWidget* parent) : core::EditFormBase(parent)
{
    setObjectName(QStringLiteral("Sys_MemoAdminForm"));
    setWindowTitle(QStringLiteral("备忘录信息管理"));
    setAttribute(Qt::WA_DeleteOnClose);

    addCommand(
        QStringLiteral("ToolButton1"), QStringLiteral("新建"),
        QStringLiteral("按下本按钮将会新建一条备忘录!"), QStyle::SP_FileIcon, [this] { newMemo(); },
        Needs::Nothing, QKeySequence(Qt::CTRL | Qt::Key_N));
    addCommand(QStringLiteral("ToolButton2"), QStringLiteral("删除"),
               QStringLiteral("按下本按钮将会删除选中的备忘录!"), QStyle::SP_TrashIcon,
               [this] { deleteMemo(); });
    addCommand(
        QStringLiteral("ToolButton3"), QStringLiteral("保存"),
        QStringLiteral("按下本按钮将会保存新建的备忘录!"), QStyle::SP_DialogSaveButton,
        [this] { saveMemo(); }, Needs::Nothing, QKeySequence(Qt::CTRL | Qt::Key_S));
    addCommand(QStringLiteral("ToolButton4"), QStringLiteral("退出"),
               QStringLiteral("按下本按钮将会关闭本窗口!"), QStyle::SP_DialogCloseButton,
               [this] { closeWindow(); });

    // The upper area starts disabled and is enabled only by setNew(true), so a memo loaded by
    // showMemo can be read but not edited here.
    m_area = new QFrame(this);
    m_area->setObjectName(QStringLiteral("Panel1"));
    auto* grid = new QGridLayout(m_area);
    m_subject = new QLineEdit(m_area);
    m_subject->setObjectName(QStringLiteral("Edit1"));
    // The subject is cut to kSubjectLength while typing, so saveMemo only has to check it for
    // emptiness; the plain text edit has no such limit, hence the length check in saveMemo.
    m_subject->setMaxLength(kSubjectLength);
    m_text = new QPlainTextEdit(m_area);
    m_text->setObjectName(QStringLiteral("Memo1"));
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    placeCaptioned(grid, 0, 0, QStringLiteral("主题"), m_subject);
    placeCaptioned(grid, 1, 0, QStringLiteral("内容"), m_text);
    grid->setColumnStretch(1, 1);
    body()->addWidget(m_area, 2);
    setHint(m_subject, QStringLiteral("备忘录的主题, 在主窗口的备忘录列表中显示"));
    setHint(m_text, QStringLiteral("备忘录的内容, 至多2000个字"));

    // Column 0's item carries the memo's 序号 under Qt::UserRole; selectedMemo, selectMemo and the
    // double-click handler all read it from there.
    m_model = new QStandardItemModel(0, 3, this);
    m_model->setHorizontalHeaderLabels(
        {QStringLiteral("主题"), QStringLiteral("日期"), QStringLiteral("完成标志")});
    m_list = new QTableView(this);
    m_list->setObjectName(QStringLiteral("DBGrid1"));
    m_list->setModel(m_model);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->verticalHeader()->hide();
    m_list->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    // The filter is what routes F5 on the list to markDone.
    m_list->installEventFilter(this);
    setHint(m_list, QStringLiteral("双击显示备忘录的内容, 按F5键把选中的备忘录标为完成(隐藏)"));
    connect(m_list, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        showMemo(m_model->item(index.row(), 0)->data(Qt::UserRole).toInt());
    });
    body()->addWidget(m_list, 3);

    m_area->setEnabled(false);
    reloadList();
    resize(560, 460);
}

// The base class handles its own extras first; with "memo" present, that row is selected and its
// text loaded. A number missing from the table leaves the selection as it was, while showMemo
// still reads the memo from the database.
void Sys_MemoAdminForm::applyExtras(const QVariantMap& extras)
{
    core::EditFormBase::applyExtras(extras);
    if (extras.contains(QStringLiteral("memo"))) {
        const int memo = extras.value(QStringLiteral("memo")).toInt();
        selectMemo(memo);
        showMemo(memo);
    }
}

bool Sys_MemoAdminForm::eventFilter(QObject* watched, QEvent* event)
{
    // F5 is consumed by returning true, so neither the base filter nor the view handles it as
    // well.
    if (watched == m_list && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_F5) {
        markDone();
        return true;
    }
    return core::EditFormBase::eventFilter(watched, event);
}

// Delete and mark-done treat any value of 0 or below as "nothing selected".
int Sys_MemoAdminForm::selectedMemo() const
{
    const QModelIndex index = m_list->currentIndex();
    if (!index.isValid())
        return 0;
    return m_model->item(index.row(), 0)->data(Qt::UserRole).toInt();
}

// A linear scan over the rows; when no row has the number, the current index stays as it was.
void Sys_MemoAdminForm::selectMemo(int number)
{
    for (int r = 0; r < m_model->rowCount(); ++r)
        if (m_model->item(r, 0)->data(Qt::UserRole).toInt() == number) {
            m_list->setCurrentIndex(m_model->index(r, 0));
            return;
        }
}

void Sys_MemoAdminForm::reloadList()
{
    // The selection is remembered by 序号 rather than by row, because the rows are replaced and the
    // order may shift.
    const int selected = selectedMemo();
    db::RowSet rows;
    try {
        rows = core::mainConnection().query(
            QStringLiteral("Select * From Sys_备忘录表 Where (机构编号=?) Order By 序号 DESC"),
            {core::Session::current().organisation});
    } catch (const db::Error& e) {
        core::showDatabaseError(e, QStringLiteral("读取备忘录"));
        // On a failed query the old rows stay in the table.
        return;
    }
    m_model->removeRows(0, m_model->rowCount());
    for (int r = 0; r < rows.rowCount(); ++r) {
        auto* subject = new QStandardItem(rows.field(r, QStringLiteral("主题")).asString());
        subject->setData(rows.field(r, QStringLiteral("序号")).asInteger(), Qt::UserRole);
        auto* date = new QStandardItem(
            QLocale().toString(rows.field(r, QStringLiteral("日期")).asDate(), QLocale::ShortFormat));
        auto* done = new QStandardItem;
        done->setCheckable(true);
        done->setCheckState(rows.field(r, QStringLiteral("完成标志")).asBoolean() ? Qt::Checked
                                                                                  : Qt::Unchecked);
        // setFlags replaces the flags that setCheckable added, leaving out ItemIsUserCheckable:
        // the box shows 完成标志 but cannot be clicked, and only markDone changes it.
        done->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        m_model->appendRow({subject, date, done});
    }
    if (m_model->rowCount() > 0) {
        // The first row is selected first, so that when the remembered memo is gone or none was
        // selected (0), the newest memo ends up selected; for example, after memo 7 is deleted,
        // selectMemo(7) finds nothing and row 0 stays current.
        m_list->setCurrentIndex(m_model->index(0, 0));
        selectMemo(selected);
    }
    m_list->resizeColumnToContents(1);
    // The delete command depends on selectedMemo(), which has just changed.
    refreshCommands();
}

void Sys_MemoAdminForm::showMemo(int number)
{
    db::RowSet rows;
    try {
        rows = core::mainConnection().query(QStringLiteral("Select * From Sys_备忘录表 Where (序号=?)"),
                                            {number});
    } catch (const db::Error& e) {
        core::showDatabaseError(e, QStringLiteral("读取备忘录"));
        return;
    }
    // An unknown number leaves both fields as they were.
    if (rows.isEmpty())
        return;
    m_subject->setText(rows.field(0, QStringLiteral("主题")).asString());
    m_text->setPlainText(rows.field(0, QStringLiteral("内容")).asString());
}

// The single switch for compose mode: commandState reads m_new for the save command, and the
// area's enabled state follows it.
void Sys_MemoAdminForm::setNew(bool on)
{
    m_new = on;
    m_area->setEnabled(on);
    refreshCommands();
}

void Sys_MemoAdminForm::newMemo()
{
    // A second 新建 is refused while one is unsaved, so the text already typed is not cleared.
    if (m_new) {
        core::showMessage(QStringLiteral("您已经新建一条记录，请先保存后新建！"));
        return;
    }
    setNew(true);
    m_subject->clear();
    m_text->clear();
    m_subject->setFocus();
}

void Sys_MemoAdminForm::saveMemo()
{
    if (!m_new)
        return;
    // The checks run subject, empty text, then length, and each failure puts the focus on the
    // field at fault before the message.
    if (m_subject->text().isEmpty()) {
        m_subject->setFocus();
        core::showMessage(QStringLiteral("请输入主题以便阅读！"));
        return;
    }
    const QString text = m_text->toPlainText();
    if (text.isEmpty()) {
        m_text->setFocus();
        core::showMessage(QStringLiteral("请输入备忘录的内容！"));
        return;
    }
    // The column holds 2000 characters; a longer text would be cut or refused by the server.
    if (text.size() > kTextLength) {
        m_text->setFocus();
        core::showMessage(QStringLiteral("备忘录的内容不能超过2000个字, 请删减后再保存！"));
        return;
    }
    const core::Session& session = core::Session::current();
    qint64 number = 0;
    try {
        db::Connection& c = core::mainConnection();
        // The row and the number it got, together: a save reported as failed must not have
        // left its memo behind to be saved a second time.
        db::runTransaction(c, [&] {
            c.insert(QStringLiteral("Sys_备忘录表"),
                     {{QStringLiteral("主题"), m_subject->text()},
                      {QStringLiteral("内容"), text},
                      {QStringLiteral("日期"), QDateTime(core::Clock::today(), QTime(0, 0))},
                      {QStringLiteral("完成标志"), false},
                      {QStringLiteral("机构编号"), session.organisation},
                      {QStringLiteral("创建人"), session.userName}});
            // lastInsertId is read inside the transaction, on the same connection that did the
            // insert.
            number = c.lastInsertId();
        });
    } catch (const db::Error&) {
        core::showError(QString(), saveFailed());
        return;
    }
    core::showMessage(QStringLiteral("保存成功！"));
    // Compose mode ends only after the commit, so a failed save keeps the area enabled with the
    // text still in it for another try.
    setNew(false);
    reloadList();
    // The saved memo is selected explicitly, instead of the selection that reloadList would
    // restore.
    selectMemo(int(number));
    memosChanged();
}

void Sys_MemoAdminForm::deleteMemo()
{
    // Deleting needs the user's 删除 right; reading and creating do not.
    if (!checkRight(QStringLiteral("删除")))
        return;
    const int number = selectedMemo();
    if (number <= 0) {
        core::showMessage(QStringLiteral("没有可以删除的记录, 请重新选择!"));
        return;
    }
    if (!core::askQuestion(QStringLiteral("系统提示"), QStringLiteral("真的要删除选中的记录吗？")))
        return;
    // The subject is taken before the deletion, because reloadList replaces the items, and it goes
    // into the operation log.
    const QString subject = m_model->item(m_list->currentIndex().row(), 0)->text();
    try {
        core::mainConnection().remove(QStringLiteral("Sys_备忘录表"), {{QStringLiteral("序号"), number}});
    } catch (const db::Error& e) {
        core::showDatabaseError(e, QStringLiteral("删除备忘录"));
        return;
    }
    // The log entry is written only after the removal succeeds.
    core::writeOperationLog(QStringLiteral("删除") + caption() + QStringLiteral(" 信息 编号: ") +
                            QString::number(number) + QStringLiteral(" 名称: ") + subject);
    reloadList();
    memosChanged();
}

// Sets 完成标志 and nothing else: the query in reloadList does not filter on it, so the memo stays in
// this table with its box checked.
void Sys_MemoAdminForm::markDone()
{
    const int number = selectedMemo();
    if (number <= 0)
        return;
    if (!core::askQuestion(QStringLiteral("系统提示"), QStringLiteral("该项备忘录信息真的可以隐藏了吗？")))
        return;
    try {
        core::mainConnection().update(QStringLiteral("Sys_备忘录表"), {{QStringLiteral("完成标志"), true}},
                                      {{QStringLiteral("序号"), number}});
    } catch (const db::Error&) {
        core::showError(QString(), saveFailed());
        return;
    }
    // The table is reloaded before the notice, so the checked box already shows while the notice
    // is up.
    reloadList();
    core::showNotice(QStringLiteral("提示信息"), QStringLiteral("备忘录信息隐藏成功！"));
    memosChanged();
}

} // namespace admin
