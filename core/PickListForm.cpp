#include "core/PickListForm.h"

#include "core/ColumnChooser.h"
#include "core/RowSetModel.h"

#include <QApplication>
#include <QGridLayout>
#include <QHash>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableView>
#include <algorithm>

namespace core {

namespace {

QHash<QString, QPointer<PickListForm>>& liveLists()
{
    static QHash<QString, QPointer<PickListForm>> lists;
    return lists;
}

std::function<void(QWidget*)>& presenter()
{
    static std::function<void(QWidget*)> present;
    return present;
}

} // namespace

QueryDescription PickListForm::describe(const PickList& list)
{
    QueryDescription d;
    d.component = list.component;
    d.caption = list.caption;
    d.select = list.select;
    d.tables = list.tables;
    d.organisationColumn = list.organisationColumn;
    d.columns = list.columns;
    d.orderBy = list.orderBy;
    d.runOnOpen = false;
    if (list.layout == PickLayout::A) {
        d.tools = {{QueryTool::Command::Query, "RzToolButton1", "查询"},
                   {QueryTool::Command::Choose, "RzToolButton2", "选择"},
                   {QueryTool::Command::Close, "RzToolButton3", "关闭"}};
        d.emptyChooseMessage = "没有可供选择的数据，请先查询或设置好数据再进行选择！";
    } else {
        if (!list.searchColumns.isEmpty())
            d.tools << QueryTool{QueryTool::Command::Query, "ToolButton1", "查询",
                                 "按下本按钮将会按条件进行查询!"};
        d.tools << QueryTool{QueryTool::Command::Choose, "ToolButton2", "选择",
                             "按下本按钮将会将取得选中记录,返回父窗口并关闭本窗口!"}
                << QueryTool{QueryTool::Command::Close, "ToolButton3", " 退出 ", "按下本按钮将会关闭本窗口!"};
        d.emptyChooseMessage = "没有可以选择的记录, 请先查询出记录再进行选择!";
    }
    if (list.emptyMessage)
        d.emptyChooseMessage = list.emptyMessage;
    return d;
}

PickListForm::PickListForm(PickList list, QWidget* parent)
    : QueryForm(describe(list), {}, parent), m_list(std::move(list))
{
    if (!m_list.searchColumns.isEmpty()) {
        QWidget* area = conditionArea()->parentWidget();
        m_search = new QLineEdit(area);
        m_search->setObjectName(QStringLiteral("Edit1"));
        m_search->setToolTip(QStringLiteral("在本输入框中输入查询条件后按回车即执行查询!"));
        connect(m_search, &QLineEdit::returnPressed, this, [this] { runQuery(); });
        int column = 0;
        if (m_list.chooseSearchColumn) {
            // Offered by the grid's titles where the grid shows the column.
            m_searchColumn = new ColumnChooser(area);
            m_searchColumn->setObjectName(QStringLiteral("ComboBox1"));
            m_searchColumn->offerColumns(m_list.searchColumns, m_list.columns);
            auto* kind = new QLabel(QStringLiteral("条件类别"), area);
            kind->setBuddy(m_searchColumn);
            conditionArea()->addWidget(kind, 0, column++);
            conditionArea()->addWidget(m_searchColumn, 0, column++);
        }
        auto* label = new QLabel(QStringLiteral("查询条件"), area);
        label->setBuddy(m_search);
        conditionArea()->addWidget(label, 0, column++);
        m_search->setMinimumWidth(240);
        conditionArea()->addWidget(m_search, 0, column++);
        // The base stretched its first column for condition boxes this list does not have.
        conditionArea()->setColumnStretch(0, 0);
        conditionArea()->setColumnStretch(column, 1);
        area->setVisible(true);
    }
    grid()->setToolTip(QStringLiteral("双击选中的记录将会取得选中记录并返回父窗口!"));
    // A small window over the caller, not a query window's size.
    resize(660, 420);
    liveLists().insert(objectName(), this);
}

void PickListForm::setCaller(const QString& tag, QWidget* caller, Receiver receiver, bool closesAfterPick,
                             bool several)
{
    ++m_opening;
    m_tag = tag;
    m_caller = caller;
    m_receiver = std::move(receiver);
    m_closes = closesAfterPick;
    m_several = several;
    grid()->setSelectionMode(several ? QAbstractItemView::ExtendedSelection
                                     : QAbstractItemView::SingleSelection);
}

void PickListForm::load(const QList<Condition>& extra)
{
    m_extra = extra;
    runQuery();
}

QList<Condition> PickListForm::ownConditions()
{
    QList<Condition> out = m_list.fixed;
    out << m_extra;
    const QString word = m_search ? m_search->text() : QString();
    if (m_searchColumn) {
        out << m_searchColumn->conditions(word);
    } else if (!word.isEmpty()) {
        QList<Condition> any;
        for (const QString& c : m_list.searchColumns)
            any << Condition::contains(c, word);
        out << (any.size() == 1 ? any.first() : Condition::either(any));
    }
    return out;
}

void PickListForm::chooseRow(int row)
{
    // The caller closed meanwhile: nothing to write into, and the list stays for another.
    if (!m_caller || !m_receiver)
        return;
    QList<int> chosen;
    if (m_several)
        for (const QModelIndex& index : grid()->selectionModel()->selectedRows())
            chosen << index.row();
    std::sort(chosen.begin(), chosen.end());
    if (chosen.isEmpty())
        chosen << row;
    // The rows are handed over as copies, and the caller takes them from its own event once
    // this click has returned: a caller asks its questions with a modal box (a receivable
    // above the receipt's amount), and the list can be closed and deleted under that box.
    // Nothing of the list may be on the stack then, nor its rows or its receiver be read.
    const db::RowSet& shown = model()->rows();
    db::RowSet rows(shown.columns());
    for (int r : std::as_const(chosen))
        rows.appendRow(shown.row(r));
    QMetaObject::invokeMethod(
        m_caller.data(),
        [list = QPointer<PickListForm>(this), opening = m_opening, caller = m_caller, receiver = m_receiver,
         rows = std::move(rows), closes = m_closes] {
            // A refused row stops the pick; the rows before it are written.
            for (int r = 0; r < rows.rowCount(); ++r)
                if (!caller || !receiver(rows, r))
                    return;
            // Not a list opened again for another caller meanwhile: that one is still to pick.
            if (closes && list && list->m_opening == opening)
                list->close();
        },
        Qt::QueuedConnection);
}

PickListForm* PickListForm::find(const QString& component)
{
    return liveLists().value(component).data();
}

void PickListForm::setPresenter(std::function<void(QWidget*)> present)
{
    presenter() = std::move(present);
}

PickListForm* PickListForm::open(const PickList& list, QWidget* caller, const QString& tag, Receiver receiver,
                                 bool closesAfterPick, const QList<Condition>& extra, bool several)
{
    PickListForm* form = find(QString::fromUtf8(list.component));
    const bool created = !form;
    if (created) {
        form = new PickListForm(list);
        // The caller's caption: its function window's, which inside the main window is not
        // the top-level window's.
        QWidget* window = caller;
        while (window && !qobject_cast<FunctionWindow*>(window) && !window->isWindow())
            window = window->parentWidget();
        if (window && !window->windowTitle().isEmpty())
            form->setWindowTitle(window->windowTitle());
    }
    form->setCaller(tag, caller, std::move(receiver), closesAfterPick, several);
    form->load(extra);
    if (created && presenter()) {
        presenter()(form);
    } else if (auto* frame = qobject_cast<QMdiSubWindow*>(form->parentWidget())) {
        frame->show();
        if (QMdiArea* area = frame->mdiArea())
            area->setActiveSubWindow(frame);
    } else {
        form->show();
        form->raise();
        form->activateWindow();
    }
    return form;
}

} // namespace core
