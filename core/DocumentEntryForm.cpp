#include "core/DocumentEntryForm.h"

#include "core/MessageService.h"
#include "core/WindowServices.h"
#include "core/services/Clock.h"
#include "core/services/DocumentNumbers.h"
#include "core/services/Session.h"
#include "db/Connection.h"
#include "db/Error.h"

#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace core {

DocumentEntryForm::DocumentEntryForm(QWidget* parent)
    : EditFormBase(parent), m_headerArea(new QFrame(this)), m_headerLayout(new QGridLayout(m_headerArea)),
      m_lineGrid(new QTableView(this)), m_lines(new QStandardItemModel(this))
{
    m_headerArea->setObjectName(QStringLiteral("HeaderArea"));
    m_headerArea->setFrameShape(QFrame::StyledPanel);
    body()->addWidget(m_headerArea);

    m_lineGrid->setObjectName(QStringLiteral("DBGrid1"));
    m_lineGrid->setModel(m_lines);
    m_lineGrid->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_lineGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_lineGrid->setAlternatingRowColors(true);
    m_lineGrid->verticalHeader()->setDefaultSectionSize(22);
    m_lineGrid->setAccessibleName(QStringLiteral("单据明细表"));
    body()->addWidget(m_lineGrid, 1);
    setGrid(m_lineGrid, QStringLiteral("这是单据明细表，在表中可用CTRL+F对表中记录进行查询！"));
}

void DocumentEntryForm::setNumbering(const QString& prefix, const QString& table, const QString& column)
{
    m_prefix = prefix;
    m_table = table;
    m_column = column;
}

void DocumentEntryForm::addHeaderBox(QWidget* box)
{
    if (!m_headerBoxes.contains(box))
        m_headerBoxes.append(box);
}

QLabel* DocumentEntryForm::placeHeaderBox(int row, int column, const QString& caption, QWidget* box,
                                          int columnSpan)
{
    addHeaderBox(box);
    return placeCaptioned(m_headerLayout, row, column, caption, box, columnSpan);
}

void DocumentEntryForm::setLineColumns(const QStringList& titles)
{
    m_lines->setColumnCount(int(titles.size()));
    m_lines->setHorizontalHeaderLabels(titles);
}

void DocumentEntryForm::addStandardToolButtons()
{
    addCommand(
        QStringLiteral("ToolButton1"), QStringLiteral("新建"), QStringLiteral("按下本按钮将会新建一张单据！"),
        QStyle::SP_FileIcon, [this] { newDocument(); }, Needs::Nothing, QKeySequence(Qt::CTRL | Qt::Key_N));
    addCommand(QStringLiteral("ToolButton2"), QStringLiteral("删除"),
               QStringLiteral("按下本钮将会删除选中的明细记录！"), QStyle::SP_TrashIcon,
               [this] { deleteLine(); });
    addCommand(
        QStringLiteral("ToolButton3"), QStringLiteral("保存"),
        QStringLiteral("按下本钮将会保存单据，按CTRL+S也可以保存！"), QStyle::SP_DialogSaveButton,
        [this] { saveDocument(); }, Needs::Pending, QKeySequence(Qt::CTRL | Qt::Key_S));
    addCommand(QStringLiteral("ToolButton4"), QStringLiteral("重做"),
               QStringLiteral("按下本钮将会取消所有输入返回原始状态！"), QStyle::SP_DialogCancelButton,
               [this] { redo(); });
    addCommand(QStringLiteral("ToolButton7"), QStringLiteral("退出"),
               QStringLiteral("按下本钮将会关闭本窗口！"), QStyle::SP_DialogCloseButton,
               [this] { closeWindow(); });
}

void DocumentEntryForm::finishSetup()
{
    setEntering(false);
}

db::Connection& DocumentEntryForm::connection() const
{
    db::Connection* c = db::Connection::main();
    if (!c)
        throw db::Error(db::Error::Kind::Connection, QString(), QStringLiteral("数据库没有连接"));
    return *c;
}

QString DocumentEntryForm::documentNumber() const
{
    return m_numberBox ? boxText(m_numberBox) : QString();
}

int DocumentEntryForm::appendLine()
{
    const int row = m_lines->rowCount();
    m_lines->insertRow(row);
    return row;
}

bool DocumentEntryForm::validateLines()
{
    if (m_lines->rowCount() == 0) {
        showMessage(m_messages.noLines);
        return false;
    }
    return true;
}

QString DocumentEntryForm::logText(const QString&) const
{
    return QString();
}

void DocumentEntryForm::reportSaveFailure(const db::Error&)
{
    showMessage(m_messages.saveFailed);
}

void DocumentEntryForm::setEntering(bool on)
{
    m_entering = on;
    m_headerArea->setEnabled(on);
    m_lineGrid->setEditTriggers(on ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                         QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked
                                   : QAbstractItemView::NoEditTriggers);
}

void DocumentEntryForm::clearHeader()
{
    for (QWidget* box : std::as_const(m_headerBoxes))
        setBoxText(box, QString());
}

void DocumentEntryForm::newDocument()
{
    if (!checkRight(QStringLiteral("新建")))
        return;
    if (m_entering) {
        showMessage(m_messages.newWhileEntering);
        return;
    }
    // The number shown now is provisional: the save draws it again.
    QString number;
    try {
        number = newDocumentNumber(connection(), m_prefix, m_table, m_column);
    } catch (const NumberingError& e) {
        showMessage(e.message());
        return;
    } catch (const db::Error& e) {
        showError(QString(), e.text());
        return;
    }
    clearHeader();
    m_lines->setRowCount(0);
    if (m_numberBox)
        setBoxText(m_numberBox, number);
    if (m_dateBox)
        m_dateBox->setDate(Clock::today());
    if (m_clerkBox)
        setBoxText(m_clerkBox, Session::current().userName);
    setEntering(true);
    for (QWidget* box : std::as_const(m_headerBoxes)) {
        if (box != m_numberBox && box != m_clerkBox && box->isEnabled() &&
            box->focusPolicy() != Qt::NoFocus) {
            box->setFocus();
            break;
        }
    }
}

void DocumentEntryForm::deleteLine()
{
    if (!m_entering)
        return;
    const QModelIndex current = m_lineGrid->currentIndex();
    if (current.isValid())
        m_lines->removeRow(current.row());
}

void DocumentEntryForm::saveDocument()
{
    if (!m_entering)
        return;
    // A cell still being edited is committed first.
    if (QWidget* focus = focusWidget();
        focus && m_lineGrid->isAncestorOf(focus) && focus != m_lineGrid->viewport())
        m_lineGrid->setFocus();
    if (!validateHeader() || !validateLines())
        return;
    QString number;
    try {
        db::Connection& c = connection();
        number = saveWithNewNumber(c, m_prefix, m_table, m_column,
                                   [&](const QString& drawn) { writeDocument(c, drawn); });
    } catch (const NumberingError& e) {
        showMessage(e.message());
        return;
    } catch (const db::Error& e) {
        reportSaveFailure(e);
        return;
    }
    if (m_numberBox)
        setBoxText(m_numberBox, number);
    const QString log = logText(number);
    if (!log.isEmpty())
        writeOperationLog(log);
    showNotice(m_messages.noticeTitle, m_messages.saved);
    setEntering(false);
    afterSave(number);
}

void DocumentEntryForm::redo()
{
    setEntering(false);
    clearHeader();
    m_lines->setRowCount(0);
}

} // namespace core
