#include "core/RecordEditForm.h"

#include "core/MessageService.h"
#include "core/WindowServices.h"
#include "core/services/DocumentNumbers.h"
#include "core/services/Session.h"
#include "db/Error.h"
#include "db/Quote.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace core {

namespace {

// A modification whose record is no longer in the table.
struct RecordGone
{
};

} // namespace

RecordEditForm::RecordEditForm(QWidget* parent)
    : EditFormBase(parent), m_editArea(new QFrame(this)), m_editLayout(new QGridLayout(m_editArea)),
      m_listGrid(new QTableView(this)), m_listModel(new QStandardItemModel(this))
{
    addToolButton(QStringLiteral("ToolButton1"), QStringLiteral("新建"),
                  QStringLiteral("按下本按钮将会新增一条记录！"), QStyle::SP_FileIcon,
                  [this] { newRecord(); });
    addToolButton(QStringLiteral("ToolButton2"), QStringLiteral("修改"),
                  QStringLiteral("按下本钮将会修改选中的记录！"), QStyle::SP_FileDialogDetailedView,
                  [this] { modifyRecord(); });
    addToolButton(QStringLiteral("ToolButton3"), QStringLiteral("删除"),
                  QStringLiteral("按下本钮将会删除选中的记录！"), QStyle::SP_TrashIcon,
                  [this] { deleteRecord(); });
    addToolButton(QStringLiteral("ToolButton4"), QStringLiteral("保存"),
                  QStringLiteral("按下本钮将会保存记录，按CTRL+S也可以保存！"), QStyle::SP_DialogSaveButton,
                  [this] { saveRecord(); });
    addToolButton(QStringLiteral("ToolButton6"), QStringLiteral("取消"),
                  QStringLiteral("按下本钮将会取消所有输入返回原始状态！"), QStyle::SP_DialogCancelButton,
                  [this] { cancelEdit(); });
    addToolButton(QStringLiteral("ToolButton7"), QStringLiteral("退出"),
                  QStringLiteral("按下本钮将会关闭本窗口！"), QStyle::SP_DialogCloseButton,
                  [this] { closeWindow(); });

    m_editArea->setObjectName(QStringLiteral("EditArea"));
    m_editArea->setFrameShape(QFrame::StyledPanel);
    m_editLayout->setHorizontalSpacing(8);
    m_editLayout->setVerticalSpacing(6);
    body()->addWidget(m_editArea);

    m_listGrid->setObjectName(QStringLiteral("DBGrid1"));
    m_listGrid->setModel(m_listModel);
    m_listGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_listGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_listGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_listGrid->setAlternatingRowColors(true);
    m_listGrid->verticalHeader()->setDefaultSectionSize(22);
    m_listGrid->horizontalHeader()->setStretchLastSection(true);
    m_listGrid->horizontalHeader()->setMinimumSectionSize(96);
    m_listGrid->setAccessibleName(QStringLiteral("数据记录表"));
    body()->addWidget(m_listGrid, 1);
    setGrid(m_listGrid, QStringLiteral("这是数据记录表，在表中可用CTRL+F对表中记录进行查询！"));
    // A double-click shows the record in the edit area; the state stays as it is.
    connect(m_listGrid, &QTableView::doubleClicked, this, [this] {
        const QString key = selectedKey();
        if (!key.isEmpty())
            loadRecord(key);
    });
}

// ---- declarations ----

void RecordEditForm::setTable(const QString& table, const QString& keyColumn)
{
    m_table = table;
    m_keyColumn = keyColumn;
}

void RecordEditForm::addField(const QString& column, QWidget* box, int options)
{
    m_fields.append({column, box, options});
    if (column.compare(m_keyColumn, Qt::CaseInsensitive) == 0) {
        m_keyBox = box;
        const auto* edit = qobject_cast<QLineEdit*>(box);
        m_keyTyped = edit && !edit->isReadOnly();
    }
    if (auto* edit = qobject_cast<QLineEdit*>(box))
        edit->setClearButtonEnabled(false);
}

QLabel* RecordEditForm::placeBox(int row, int column, const QString& caption, QWidget* box, int columnSpan)
{
    return placeCaptioned(m_editLayout, row, column, caption, box, columnSpan);
}

void RecordEditForm::addRequired(QWidget* box, const QString& message)
{
    m_required.append({box, message});
}

void RecordEditForm::addUniqueCheck(QLineEdit* box, const QString& column, bool withinOrganisation,
                                    const QString& message)
{
    m_uniqueChecks.append({box, column, withinOrganisation, message});
    watchBox(box);
}

void RecordEditForm::watchBox(QWidget* box)
{
    // The window's filter sees every event of the program already (EditFormBase).
    if (!m_watched.contains(box))
        m_watched.append(box);
}

void RecordEditForm::addGridColumn(const QString& column, const QString& title, bool flag)
{
    m_gridColumns.append({column, title, flag});
}

void RecordEditForm::finishSetup()
{
    if (!m_firstBox && !m_fields.isEmpty())
        m_firstBox = m_fields.first().box;
    m_listModel->setColumnCount(int(m_gridColumns.size()));
    for (int c = 0; c < m_gridColumns.size(); ++c)
        m_listModel->setHeaderData(c, Qt::Horizontal, m_gridColumns[c].title);
    setState(State::Browsing);
    reloadList();
}

// ---- what a window may override ----

QString RecordEditForm::listStatement() const
{
    if (!m_organisationScoped)
        return QStringLiteral("Select * From %1 Order By %2").arg(m_table, m_keyColumn);
    return QStringLiteral("Select * From %1 Where (机构编号=%2) Order By %3")
        .arg(m_table, db::quote(organisation()), m_keyColumn);
}

QString RecordEditForm::loadStatement(const QString& key) const
{
    QString sql = QStringLiteral("Select * From %1 Where (%2=%3)").arg(m_table, m_keyColumn, db::quote(key));
    if (m_organisationScoped)
        sql += QStringLiteral(" AND (机构编号=%1)").arg(db::quote(organisation()));
    return sql;
}

bool RecordEditForm::mayDelete(const QString&)
{
    return true;
}

bool RecordEditForm::checkBox(QWidget* box, Moment moment)
{
    return runUniqueChecks(box, moment);
}

void RecordEditForm::writeNew(db::Connection& connection)
{
    connection.insert(m_table, recordValues(true));
}

int RecordEditForm::writeModified(db::Connection& connection)
{
    return connection.update(m_table, recordValues(false), keyValues(m_currentKey));
}

void RecordEditForm::reportSaveFailure(const db::Error&)
{
    showMessage(m_messages.saveFailed);
}

// ---- helpers ----

QString RecordEditForm::organisation() const
{
    return Session::current().organisation;
}

db::Connection& RecordEditForm::connection() const
{
    db::Connection* c = db::Connection::main();
    if (!c)
        throw db::Error(db::Error::Kind::Connection, QString(), QStringLiteral("数据库没有连接"));
    return *c;
}

void RecordEditForm::refuseBox(QWidget* box, const QString& message, bool clear)
{
    showMessage(message);
    if (clear)
        setBoxText(box, QString());
    box->setFocus();
    // When the box is being left, the focus moves on after this; it comes back once that is done.
    QTimer::singleShot(0, box, [box] { box->setFocus(); });
}

bool RecordEditForm::regenerateKey()
{
    if (!m_keyGenerator || !m_keyBox)
        return true;
    try {
        setBoxText(m_keyBox, m_keyGenerator(connection()));
        return true;
    } catch (const NumberingError& e) {
        showMessage(e.message());
    } catch (const db::Error& e) {
        showError(QString(), e.text());
    }
    setBoxText(m_keyBox, QString());
    return false;
}

QString RecordEditForm::selectedKey() const
{
    const QModelIndex current = m_listGrid->currentIndex();
    if (!current.isValid())
        return QString();
    return m_listModel->index(current.row(), 0).data().toString();
}

db::Values RecordEditForm::recordValues(bool forNew) const
{
    db::Values values;
    if (forNew && m_organisationScoped)
        values.append({QStringLiteral("机构编号"), organisation()});
    for (const Field& f : m_fields) {
        const bool isKey = f.box == m_keyBox;
        if (!forNew && (isKey || (f.options & WrittenOnNewOnly)))
            continue;
        if (qobject_cast<QCheckBox*>(f.box))
            values.append({f.column, static_cast<QCheckBox*>(f.box)->isChecked() ? 1 : 0});
        else
            values.append({f.column, boxText(f.box)});
    }
    return values;
}

db::Values RecordEditForm::keyValues(const QString& key) const
{
    db::Values keys{{m_keyColumn, key}};
    if (m_organisationScoped)
        keys.append({QStringLiteral("机构编号"), organisation()});
    return keys;
}

bool RecordEditForm::runUniqueChecks(QWidget* box, Moment moment)
{
    for (const UniqueCheck& check : m_uniqueChecks) {
        if (check.box != box)
            continue;
        const QString text = check.box->text();
        if (text.trimmed().isEmpty())
            continue;
        QString sql = QStringLiteral("Select %1 From %2 Where (%3=%4)")
                          .arg(m_keyColumn, m_table, check.column, db::quote(text));
        if (check.withinOrganisation)
            sql += QStringLiteral(" AND (机构编号=%1)").arg(db::quote(organisation()));
        // At save, the record being modified may keep its own value.
        if (moment == Moment::Saving && m_state == State::Modify)
            sql += QStringLiteral(" AND (%1<>%2)").arg(m_keyColumn, db::quote(m_currentKey));
        if (!connection().query(sql).isEmpty()) {
            refuseBox(check.box, check.message);
            return false;
        }
    }
    return true;
}

void RecordEditForm::leaveBox(QWidget* box)
{
    if (m_state != State::New || m_checking)
        return;
    m_checking = true;
    try {
        checkBox(box, Moment::Leaving);
    } catch (const db::Error& e) {
        showError(QString(), e.text());
    }
    m_checking = false;
}

bool RecordEditForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut && m_state == State::New) {
        auto* box = qobject_cast<QWidget*>(watched);
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Switching to another window or opening a message is not leaving the box.
        if (box && m_watched.contains(box) && reason != Qt::ActiveWindowFocusReason &&
            reason != Qt::PopupFocusReason && !m_checking)
            QTimer::singleShot(0, box, [this, box] { leaveBox(box); });
    }
    return EditFormBase::eventFilter(watched, event);
}

// ---- states ----

void RecordEditForm::setState(State state)
{
    m_state = state;
    m_editArea->setEnabled(state != State::Browsing);
    if (auto* key = qobject_cast<QLineEdit*>(m_keyBox); key && m_keyTyped)
        key->setReadOnly(state == State::Modify);
}

void RecordEditForm::clearBoxes(bool forNew)
{
    for (const Field& f : m_fields)
        if (!forNew || !(f.options & KeepOnNew))
            setBoxText(f.box, QString());
}

bool RecordEditForm::loadRecord(const QString& key)
{
    db::RowSet rows;
    try {
        rows = connection().query(loadStatement(key));
    } catch (const db::Error& e) {
        showError(QString(), e.text());
        return false;
    }
    if (rows.isEmpty())
        return false;
    for (const Field& f : m_fields)
        if (rows.hasColumn(f.column))
            setBoxText(f.box, rows.field(0, f.column).asString());
    return true;
}

void RecordEditForm::focusFirstEditable()
{
    for (const Field& f : m_fields) {
        if (qobject_cast<QLabel*>(f.box) || !f.box->isEnabled() || f.box->focusPolicy() == Qt::NoFocus)
            continue;
        if (auto* e = qobject_cast<QLineEdit*>(f.box); e && e->isReadOnly())
            continue;
        f.box->setFocus();
        return;
    }
}

// ---- actions ----

bool RecordEditForm::mayStart(const QString& right, const QString& whileNew, const QString& whileModify)
{
    if (!checkRight(right))
        return false;
    const QString refusal = m_state == State::New      ? whileNew
                            : m_state == State::Modify ? whileModify
                                                       : QString();
    if (!refusal.isEmpty())
        showMessage(refusal);
    return refusal.isEmpty();
}

void RecordEditForm::newRecord()
{
    if (!mayStart(QStringLiteral("新建"), m_messages.newWhileNew, m_messages.newWhileModify))
        return;
    m_currentKey.clear();
    setState(State::New);
    clearBoxes(true);
    // A number exists from the start, so that a record is never saved without one.
    if (!regenerateKey()) {
        setState(State::Browsing);
        return;
    }
    if (m_firstBox)
        m_firstBox->setFocus();
}

void RecordEditForm::modifyRecord()
{
    if (!mayStart(QStringLiteral("修改"), m_messages.modifyWhileNew, m_messages.modifyWhileModify))
        return;
    const QString key = selectedKey();
    if (key.isEmpty()) {
        showMessage(m_messages.nothingToModify);
        return;
    }
    clearBoxes(false);
    if (!loadRecord(key)) {
        showMessage(m_messages.nothingToModify);
        return;
    }
    m_currentKey = key;
    setState(State::Modify);
    focusFirstEditable();
}

void RecordEditForm::deleteRecord()
{
    const QString key = selectedKey();
    if (!mayDelete(key))
        return;
    if (!checkRight(QStringLiteral("删除")))
        return;
    if (m_listModel->rowCount() == 0 || key.isEmpty()) {
        showMessage(m_messages.nothingToDelete);
        return;
    }
    if (!askQuestion(m_messages.deleteTitle, m_messages.deleteQuestion, MessageService::Icon::Exclamation))
        return;
    const int row = m_listGrid->currentIndex().row();
    const QString name =
        m_listModel->columnCount() > 1 ? m_listModel->index(row, 1).data().toString() : QString();
    int removed = 0;
    try {
        removed = connection().remove(m_table, keyValues(key));
    } catch (const db::Error& e) {
        showError(QString(), e.text());
        return;
    }
    if (removed > 0)
        writeOperationLog(QStringLiteral("删除") + caption() + QStringLiteral(" 信息 编号: ") + key +
                          QStringLiteral(" 名称: ") + name);
    reloadList();
}

void RecordEditForm::saveRecord()
{
    if (m_state == State::Browsing)
        return;
    for (const Required& r : m_required) {
        if (boxText(r.box).trimmed().isEmpty()) {
            showMessage(r.message.isEmpty() ? m_messages.required : r.message);
            r.box->setFocus();
            return;
        }
    }
    const bool isNew = m_state == State::New;
    QString key = isNew ? boxText(m_keyBox) : m_currentKey;
    try {
        // Leaving a box is not the only way to reach the save, so its checks run again.
        for (QWidget* box : std::as_const(m_watched))
            if (!boxText(box).trimmed().isEmpty() && !checkBox(box, Moment::Saving))
                return;
        db::Connection& c = connection();
        db::Transaction transaction(c);
        if (isNew && m_keyGenerator) {
            key = saveWithDrawnNumber(
                c, m_table, m_keyColumn, [&] { return m_keyGenerator(c); },
                [&](const QString& number) {
                    setBoxText(m_keyBox, number);
                    writeNew(c);
                });
        } else if (isNew) {
            writeNew(c);
        } else if (writeModified(c) == 0) {
            throw RecordGone();
        }
        transaction.commit();
    } catch (const NumberingError& e) {
        showMessage(e.message());
        return;
    } catch (const RecordGone&) {
        showMessage(m_messages.recordGone);
        return;
    } catch (const db::Error& e) {
        reportSaveFailure(e);
        return;
    }
    writeOperationLog(isNew ? newLogText() : modifyLogText());
    showNotice(m_messages.noticeTitle, isNew ? m_messages.newSaved : m_messages.modifySaved);
    setState(State::Browsing);
    reloadList(key);
}

void RecordEditForm::cancelEdit()
{
    setState(State::Browsing);
    clearBoxes(false);
    m_currentKey.clear();
}

void RecordEditForm::reloadList(const QString& selectKey)
{
    const int previousRow = m_listGrid->currentIndex().row();
    db::RowSet rows;
    try {
        rows = connection().query(listStatement());
    } catch (const db::Error& e) {
        showError(QString(), e.text());
        return;
    }
    m_listModel->setRowCount(0);
    m_listModel->setRowCount(rows.rowCount());
    int selectRow = -1;
    for (int r = 0; r < rows.rowCount(); ++r) {
        for (int c = 0; c < m_gridColumns.size(); ++c) {
            const GridColumn& col = m_gridColumns[c];
            auto* item = new QStandardItem;
            item->setEditable(false);
            const db::Field value = rows.field(r, col.column);
            if (col.flag) {
                item->setText(value.asBoolean() ? QStringLiteral("√") : QString());
                item->setTextAlignment(Qt::AlignCenter);
            } else {
                item->setText(value.asString());
            }
            m_listModel->setItem(r, c, item);
        }
        if (!selectKey.isEmpty() && rows.field(r, m_gridColumns.value(0).column).asString() == selectKey)
            selectRow = r;
    }
    if (selectRow < 0 && rows.rowCount() > 0)
        selectRow = qBound(0, previousRow, rows.rowCount() - 1);
    if (selectRow >= 0)
        m_listGrid->setCurrentIndex(m_listModel->index(selectRow, 0));
    m_listGrid->resizeColumnsToContents();
}

} // namespace core
