/*
 * Builds a query window from a QueryDescription: a toolbar of command actions and row actions, a
 * panel of condition boxes, a grid over a RowSetModel, a footer label and a status bar for hover
 * hints. The constructor makes the widgets, then buildConditions and buildTools, and wires
 * updateActions to selection changes and model resets so that row commands follow the selected
 * row. runQuery asks statement for the SQL: the organisation condition, then conditions(), which
 * reads the boxes by the object names buildConditions gave them and adds menu, own and description
 * conditions. Every toolbar command goes through run, which dispatches to the query, openRow,
 * chooseRow, export, print or close.
 */
#include "core/QueryForm.h"

#include "core/ChooserBox.h"
#include "core/ColumnChooser.h"
#include "core/DateBox.h"
#include "core/HintStatusBar.h"
#include "core/MessageService.h"
#include "core/RowSetModel.h"
#include "core/WindowServices.h"
#include "core/print/GridExport.h"
#include "core/services/Clock.h"
#include "core/services/Session.h"
#include "core/services/TextTemplate.h"
#include "db/Error.h"
#include "db/Schema.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMdiSubWindow>
#include <QRegularExpression>
#include <QStatusBar>
#include <QStyle>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace core {

namespace {

// A null C string gives a null QString, so optional description fields such as openComponent read
// as empty.
QString text(const char* s)
{
    return s ? QString::fromUtf8(s) : QString();
}

// 查询 (F5) comes first, 查看 only when the description names a window to open, and 关闭 last; no 选择, 导出
// or 打印 unless the description lists its own tools.
QList<QueryTool> defaultTools(const QueryDescription& d)
{
    QList<QueryTool> tools{{QueryTool::Command::Query, "ToolButton1", "查询",
                            "按下本按钮将会按照您所设置好的条件进行查询!", "F5"}};
    if (d.openComponent)
        tools << QueryTool{QueryTool::Command::View, "ToolButton2", "查看",
                           "按下本按钮将会在新的窗口中查看选择记录的详细信息!"};
    tools << QueryTool{QueryTool::Command::Close, "ToolButton3", " 关闭 ", "按下本按钮将会关闭本窗口!"};
    return tools;
}

QStyle::StandardPixmap icon(QueryTool::Command command)
{
    switch (command) {
    case QueryTool::Command::Query:
        return QStyle::SP_FileDialogContentsView;
    case QueryTool::Command::View:
        return QStyle::SP_FileDialogDetailedView;
    case QueryTool::Command::Choose:
        return QStyle::SP_DialogApplyButton;
    case QueryTool::Command::Export:
        return QStyle::SP_DialogSaveButton;
    case QueryTool::Command::Print:
        return QStyle::SP_FileDialogListView;
    case QueryTool::Command::Close:
        return QStyle::SP_DialogCloseButton;
    }
    // Reached only for a value outside the enum.
    return QStyle::SP_CustomBase;
}

} // namespace

QueryForm::QueryForm(QueryDescription description, QList<RowAction> actions, QWidget* parent)
    : FunctionWindow(parent), m_description(std::move(description)), m_rowActions(std::move(actions)),
      m_toolBar(new QToolBar(this)), m_conditions(nullptr), m_grid(new QTableView(this)),
      m_model(new RowSetModel(this)), m_footer(new QLabel(this)), m_hint(new QLabel(this))
{
    setObjectName(text(m_description.component));
    setWindowTitle(text(m_description.caption));
    // This must happen before buildTools and before the double-click handler reads the tools.
    if (m_description.tools.isEmpty())
        m_description.tools = defaultTools(m_description);

    m_toolBar->setObjectName(QStringLiteral("ToolBar1"));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_toolBar->setMovable(false);
    m_toolBar->setIconSize(QSize(24, 24));

    auto* conditionBox = new QWidget(this);
    conditionBox->setObjectName(QStringLiteral("ConditionPanel"));
    m_conditions = new QGridLayout(conditionBox);
    m_conditions->setContentsMargins(6, 6, 6, 2);
    m_conditions->setHorizontalSpacing(6);

    m_model->setColumns(m_description.columns);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setAlternatingRowColors(true);
    m_grid->verticalHeader()->setDefaultSectionSize(22);
    m_grid->verticalHeader()->setVisible(false);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    // Only positive widths are applied; a zero width leaves the grid's default.
    for (int i = 0; i < m_description.columns.size(); ++i)
        if (m_description.columns[i].width > 0)
            m_grid->setColumnWidth(i, m_description.columns[i].width);

    m_footer->setObjectName(QStringLiteral("FooterLabel"));
    // Sum items give the model the columns to add up, and any Count item makes it count rows.
    // Example: footer {Count, Sum of 金额} gives sums ["金额"] and counts true.
    QStringList sums;
    bool counts = false;
    for (const FooterItem& item : m_description.footer) {
        if (item.kind == FooterItem::Kind::Sum)
            sums << text(item.column);
        counts = counts || item.kind == FooterItem::Kind::Count;
    }
    m_model->setFooterSums(sums);
    m_model->setCountsRows(counts);
    // Shown when some grid column carries a total or the description lists footer items.
    m_footer->setVisible(m_model->hasTotals() || !m_description.footer.isEmpty());

    // m_hint is the label that eventFilter writes the tool hints into.
    QStatusBar* status = hintStatusBar(this, m_hint);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolBar);
    layout->addWidget(conditionBox);
    auto* gridArea = new QVBoxLayout;
    gridArea->setContentsMargins(6, 2, 6, 6);
    gridArea->addWidget(m_grid, 1);
    gridArea->addWidget(m_footer);
    layout->addLayout(gridArea, 1);
    layout->addWidget(status);

    // Boxes and tools are built after the layout exists. buildConditions needs the model's columns
    // for a column search that lists its columns.
    buildConditions();
    buildTools(m_rowActions);

    // A list with a 选择 command (task lists, pick lists) chooses on double-click; any other list
    // views the row. run still refuses an empty grid with its message.
    connect(m_grid, &QAbstractItemView::doubleClicked, this, [this] {
        const bool choose =
            std::any_of(m_description.tools.begin(), m_description.tools.end(),
                        [](const QueryTool& t) { return t.command == QueryTool::Command::Choose; });
        run(choose ? QueryTool::Command::Choose : QueryTool::Command::View);
    });
    // The commands on a row follow the selection.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &QueryForm::updateActions);
    // A new result loses the current index, so the row commands go off until runQuery selects a
    // row.
    connect(m_model, &QAbstractItemModel::modelReset, this, &QueryForm::updateActions);
    resize(760, 480);
    // No row is selected yet, so 查看, 选择, 导出 and the row actions start disabled.
    updateActions();
}

QueryForm::~QueryForm() = default;

// Places the boxes left to right on the panel's grid layout: a label and its box take one column
// each. The wrap to a new row is checked once per call, before the label.
void QueryForm::buildConditions()
{
    QWidget* area = m_conditions->parentWidget();
    int column = 0;
    int row = 0;
    auto place = [&](const QString& caption, QWidget* box, int width) {
        if (column >= 8) {
            column = 0;
            ++row;
        }
        if (!caption.isEmpty()) {
            auto* label = new QLabel(caption, area);
            label->setBuddy(box);
            label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_conditions->addWidget(label, row, column++);
        }
        if (width > 0)
            box->setMinimumWidth(width);
        m_conditions->addWidget(box, row, column++);
    };
    for (const Filter& f : m_description.filters) {
        switch (f.kind) {
        // From defaults to today minus span days and to to today. Example: span 30 opens on the
        // last 30 days plus today.
        case Filter::Kind::DateRange: {
            const int span = f.span;
            auto* from = new DateBox(area);
            from->setObjectName(text(f.objectName));
            from->setDate(Clock::today().addDays(-span));
            auto* to = new DateBox(area);
            to->setObjectName(text(f.toObjectName));
            to->setDate(Clock::today());
            // The defaults are functions, so an emptied box takes back the date of the day it is
            // left, not the day the window opened.
            if (f.restoreWhenEmpty) {
                from->setDefault([span] { return Clock::today().addDays(-span); });
                to->setDefault([] { return Clock::today(); });
            }
            place(text(f.caption), from, f.width > 0 ? f.width : 96);
            place(text(f.toCaption), to, f.width > 0 ? f.width : 96);
            break;
        }
        case Filter::Kind::Equals:
        case Filter::Kind::Contains: {
            auto* box = new QLineEdit(area);
            box->setObjectName(text(f.objectName));
            // Enter in a text condition runs the query.
            connect(box, &QLineEdit::returnPressed, this, [this] { runQuery(); });
            place(text(f.caption), box, f.width);
            break;
        }
        case Filter::Kind::ColumnSearch: {
            auto* chooser = new ColumnChooser(area);
            // conditions() falls back to the same "ComboBox1" name to find this drop-down again,
            // so both places must agree.
            chooser->setObjectName(text(f.chooserObjectName ? f.chooserObjectName : "ComboBox1"));
            if (!f.searchColumns.isEmpty()) {
                chooser->offerColumns(f.searchColumns, m_description.columns);
            } else {
                // Without listed columns, the chooser offers the statement's columns as read
                // through the main connection.
                try {
                    chooser->offerStatementColumns(mainConnection(), text(m_description.select),
                                                   m_description.tables);
                } catch (const db::Error&) {
                    // No connection (or a statement it cannot run): the main table's columns.
                    chooser->offerTableColumns(m_description.tables.value(0));
                }
            }
            auto* box = new QLineEdit(area);
            box->setObjectName(text(f.objectName));
            connect(box, &QLineEdit::returnPressed, this, [this] { runQuery(); });
            // Width 0 leaves the chooser at its own size.
            place(QStringLiteral("条件类别"), chooser, 0);
            place(text(f.caption), box, f.width > 0 ? f.width : 160);
            break;
        }
        case Filter::Kind::Choose: {
            // A Choose filter must carry its chooser: the pointer is dereferenced without a check.
            auto* box = new ChooserBox(*f.chooser, area);
            box->setObjectName(text(f.objectName));
            place(text(f.caption), box, f.width);
            break;
        }
        case Filter::Kind::Flag: {
            auto* box = new QCheckBox(text(f.caption), area);
            box->setObjectName(text(f.objectName));
            // Only a non-zero group links flags. Ticking one unticks every other flag of its
            // group, each looked up by object name; unticking does nothing, so a group may have
            // none ticked.
            if (f.group != 0) {
                const int group = f.group;
                connect(box, &QCheckBox::toggled, this, [this, box, group](bool on) {
                    if (!on)
                        return;
                    for (const Filter& other : m_description.filters)
                        if (other.kind == Filter::Kind::Flag && other.group == group)
                            if (auto* b = qobject_cast<QCheckBox*>(this->box(text(other.objectName))))
                                if (b != box)
                                    b->setChecked(false);
                });
            }
            // No separate label: the check box shows its own caption.
            place(QString(), box, f.width);
            break;
        }
        }
    }
    // The column after the last one used stretches, which keeps the boxes packed to the left.
    m_conditions->setColumnStretch(column, 1);
    area->setVisible(!m_description.filters.isEmpty());
}

// Adds the action to the window too, so its shortcut works while focus is anywhere inside this
// window. It only fires there, even with several windows in the MDI area.
void QueryForm::addTool(QAction* action, const QString& hint)
{
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    action->setStatusTip(hint);
    m_toolBar->addAction(action);
    addAction(action);
    if (QWidget* button = m_toolBar->widgetForAction(action)) {
        // The button takes the action's object name so that toolButton() finds it by that name.
        button->setObjectName(action->objectName());
        // NoFocus keeps the keyboard in the condition box being edited when a button is clicked.
        button->setFocusPolicy(Qt::NoFocus);
        button->setMinimumWidth(52);
        button->installEventFilter(this);
        m_hints.insert(button, hint);
    }
}

// Row actions go in just before the first 关闭 command, or at the end when there is none. Example:
// tools 查询, 查看, 关闭 with row action 审批 give 查询 查看 审批 关闭.
void QueryForm::buildTools(const QList<RowAction>& actions)
{
    // Row actions stand after the query's own commands and before 关闭.
    bool placedActions = false;
    auto addRowActions = [&] {
        for (const RowAction& r : actions) {
            auto* a = new QAction(text(r.caption), this);
            a->setObjectName(text(r.objectName));
            a->setIcon(style()->standardIcon(QStyle::SP_DialogYesButton));
            // The handler keeps a pointer into the list passed in, which the constructor gives as
            // m_rowActions; that list must stay unchanged while the window lives.
            const RowAction* def = &r;
            connect(a, &QAction::triggered, this, [this, def] {
                const int row = currentRow();
                // Nothing happens without a selected row, or when the action neither runs a
                // function nor opens a window.
                if (row < 0 || (!def->run && !def->opens))
                    return;
                if (def->right && !checkRight(text(def->right)))
                    return;
                // An action with both opens its window first and then runs its function.
                if (def->opens)
                    emit openRequested(text(def->opens), m_model->value(row, text(m_description.keyColumn)),
                                       caption());
                if (def->run)
                    def->run(row);
            });
            addTool(a, text(r.hint));
            // Kept in the same order as m_rowActions; updateActions pairs them by index.
            m_rowActionObjects << a;
        }
        placedActions = true;
    };
    for (const QueryTool& t : m_description.tools) {
        if (t.command == QueryTool::Command::Close && !placedActions)
            addRowActions();
        auto* a = new QAction(text(t.caption), this);
        a->setObjectName(text(t.objectName));
        // The button shows the caption as it stands (" 关闭 "), blanks included.
        a->setIconText(text(t.caption));
        if (t.shortcut)
            a->setShortcut(QKeySequence(text(t.shortcut)));
        a->setIcon(style()->standardIcon(icon(t.command)));
        const QueryTool::Command command = t.command;
        connect(a, &QAction::triggered, this, [this, command] { run(command); });
        // Remembers each action's command so that updateActions can switch the row commands.
        m_commands.append({command, a});
        addTool(a, text(t.hint));
    }
    if (!placedActions)
        addRowActions();
}

QToolButton* QueryForm::toolButton(const QString& objectName) const
{
    return m_toolBar->findChild<QToolButton*>(objectName);
}

// applyExtras uses this to hide or show toolbar commands by object name.
QAction* QueryForm::action(const QString& objectName) const
{
    for (QAction* a : m_toolBar->actions())
        if (a->objectName() == objectName)
            return a;
    return nullptr;
}

QString QueryForm::hintText() const
{
    return m_hint->text();
}

// Searches the condition panel's descendants by object name; null when no box has that name.
QWidget* QueryForm::box(const QString& objectName) const
{
    return m_conditions->parentWidget()->findChild<QWidget*>(objectName);
}

// Hovering a tool button puts its hint in the status label, and leaving clears it. The event
// always goes on to the base filter.
bool QueryForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Enter && m_hints.contains(watched))
        m_hint->setText(m_hints.value(watched));
    else if (event->type() == QEvent::Leave && m_hints.contains(watched))
        m_hint->clear();
    return FunctionWindow::eventFilter(watched, event);
}

// Only the first show places an MDI subwindow and runs the opening query; a later show (restoring
// the window) does neither.
void QueryForm::showEvent(QShowEvent* event)
{
    FunctionWindow::showEvent(event);
    if (m_placed)
        return;
    // m_placed also tells applyExtras whether the window has already been shown.
    m_placed = true;
    // Near the frame's top-left corner, as every query window opens.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->move(26, 26);
    if (m_description.runOnOpen)
        runQuery();
}

// Conditions come in filter order, then the menu's, the window's own and the description's
// function. The casts assume the boxes buildConditions made under these names.
QList<Condition> QueryForm::conditions()
{
    QList<Condition> out;
    for (const Filter& f : m_description.filters) {
        const QString column = text(f.column);
        switch (f.kind) {
        case Filter::Kind::DateRange: {
            auto* from = qobject_cast<DateBox*>(box(text(f.objectName)));
            auto* to = qobject_cast<DateBox*>(box(text(f.toObjectName)));
            // Both boxes are settled before their dates are read. An invalid date leaves that side
            // of the range open.
            from->settle();
            to->settle();
            // The range holds the whole of its last day and nothing of the next: a row stamped
            // at midnight after the last day belongs to the next day's query.
            // A window's check box may switch the range to another date column.
            const QString compared = f.switchBox && f.switchedColumn && isTicked(text(f.switchBox))
                                         ? text(f.switchedColumn)
                                         : column;
            if (from->date().isValid())
                out << Condition{compared, Condition::Op::AtLeast, from->date(), {}};
            // A last day D gives column < D+1. With holdsMidnightAfter it gives (column < D+1 OR
            // column = D+1), so a row stamped exactly at that midnight is kept.
            if (to->date().isValid()) {
                const QDate after = to->date().addDays(1);
                const Condition before{compared, Condition::Op::Before, after, {}};
                out << (f.holdsMidnightAfter ? Condition::either({before, Condition::equals(compared, after)})
                                             : before);
            }
            break;
        }
        case Filter::Kind::Equals:
        case Filter::Kind::Contains: {
            auto* e = qobject_cast<QLineEdit*>(box(text(f.objectName)));
            // Trimming applies only when the filter asks for it. Empty text adds no condition, but
            // untrimmed blanks do.
            const QString value = f.trimmed ? e->text().trimmed() : e->text();
            if (value.isEmpty())
                break;
            out << (f.kind == Filter::Kind::Equals ? Condition::equals(column, value)
                                                   : Condition::contains(column, value));
            break;
        }
        case Filter::Kind::ColumnSearch: {
            auto* e = qobject_cast<QLineEdit*>(box(text(f.objectName)));
            auto* chooser = qobject_cast<ColumnChooser*>(
                box(text(f.chooserObjectName ? f.chooserObjectName : "ComboBox1")));
            // The text goes to the chooser even when empty; the chooser builds whatever conditions
            // apply to its chosen column.
            out << chooser->conditions(f.trimmed ? e->text().trimmed() : e->text());
            break;
        }
        case Filter::Kind::Choose:
            // An empty key (nothing chosen) adds no condition.
            if (auto* c = qobject_cast<ChooserBox*>(box(text(f.objectName))); c && !c->key().isEmpty())
                out << Condition::equals(column, c->key());
            break;
        case Filter::Kind::Flag:
            // A flag without a column only acts as a switch that other filters read through
            // isTicked.
            if (!column.isEmpty() && isTicked(text(f.objectName)))
                out << Condition::equals(column, f.flagValue);
            break;
        }
    }
    out << m_menuConditions << ownConditions();
    if (m_description.conditions)
        out << m_description.conditions(*this);
    return out;
}

// The organisation test comes first and its value is put in params before joinConditions appends
// its own. That keeps the values in the order of the ? placeholders. The ORDER BY is left to the
// model.
QString QueryForm::statement(QVariantList& params)
{
    QStringList where;
    if (keepsToOrganisation()) {
        where << QStringLiteral("(") + text(m_description.organisationColumn) + QStringLiteral("=?)");
        params << Session::current().organisation;
    }
    const QString more = joinConditions(conditions(), params);
    if (!more.isEmpty())
        where << more;
    QString sql = text(m_description.select);
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    return sql;
}

// On a database error the message is shown, the footer is refreshed and m_queried keeps its value,
// so an export that needs a query still refuses.
bool QueryForm::runQuery()
{
    QVariantList params;
    const QString sql = statement(params);
    try {
        m_model->setQuery(mainConnection(), sql, params, text(m_description.orderBy), rowKey());
    } catch (const db::Error& e) {
        core::showDatabaseError(e, QStringLiteral("查询"));
        updateFooter();
        return false;
    }
    // exportRows checks this flag when the description needs a queried result.
    m_queried = true;
    if (!m_model->isEmpty())
        m_grid->selectRow(0);
    updateFooter();
    updateActions();
    return true;
}

// An explicit key is a comma list: each name is trimmed and empty parts are dropped, so an empty
// text gives no key. Otherwise the primary key of the main table in the standard schema is used.
QStringList QueryForm::rowKey() const
{
    if (m_description.rowKey) {
        QStringList key;
        for (const QString& c : text(m_description.rowKey).split(QLatin1Char(','), Qt::SkipEmptyParts))
            key << c.trimmed();
        return key;
    }
    // A grouped statement has no row of the table to name.
    static const QRegularExpression grouped(QStringLiteral("\\bGROUP\\s+BY\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QString main = m_description.tables.value(0);
    const db::SchemaTable* table = db::Schema::standard().table(main);
    // An unknown main table or a GROUP BY in the statement gives no key.
    if (!table || grouped.match(text(m_description.select)).hasMatch())
        return {};
    QStringList key;
    for (const db::SchemaColumn& c : table->columns)
        if (c.primaryKey)
            key << (m_description.tables.size() > 1 ? main + QLatin1Char('.') + c.name : c.name);
    return key;
}

void QueryForm::updateFooter()
{
    QStringList parts;
    // Without footer items the footer lists each total column as heading + "合计: " + its total.
    // With no totals at all it keeps its old text.
    if (m_description.footer.isEmpty()) {
        if (!m_model->hasTotals())
            return;
        for (int i = 0; i < m_description.columns.size(); ++i)
            if (m_description.columns[i].total)
                parts << m_description.columns[i].heading() + QStringLiteral("合计: ") +
                             m_model->footerText(i);
    }
    for (const FooterItem& item : m_description.footer) {
        switch (item.kind) {
        case FooterItem::Kind::Label:
            parts << text(item.text);
            break;
        case FooterItem::Kind::Count:
            // A negative count from the model shows as 0.
            parts << text(item.text) + QString::number(qMax(0, m_model->countedRows()));
            break;
        case FooterItem::Kind::Sum:
            parts << text(item.text) + formatValue(m_model->sum(text(item.column)), item.format);
            break;
        }
    }
    m_footer->setText(parts.join(QStringLiteral("    ")));
}

bool QueryForm::isTicked(const QString& objectName) const
{
    auto* c = qobject_cast<QCheckBox*>(box(objectName));
    return c && c->isChecked();
}

int QueryForm::currentRow() const
{
    const QModelIndex i = m_grid->currentIndex();
    return i.isValid() ? i.row() : -1;
}

// Query, Print and Close stay as they are. Only commands that act on a row, and the row actions,
// depend on the selection.
void QueryForm::updateActions()
{
    const int row = currentRow();
    // 查看, 选择 and 导出 act on rows: without one they are off.
    for (const auto& [command, a] : std::as_const(m_commands))
        if (command == QueryTool::Command::View || command == QueryTool::Command::Choose ||
            command == QueryTool::Command::Export)
            a->setEnabled(row >= 0);
    for (int i = 0; i < m_rowActionObjects.size(); ++i) {
        const RowAction& r = m_rowActions[i];
        // A row action with no applies function is enabled on every row.
        m_rowActionObjects[i]->setEnabled(row >= 0 && (!r.applies || r.applies(*m_model, row)));
    }
}

void QueryForm::run(QueryTool::Command command)
{
    switch (command) {
    case QueryTool::Command::Query:
        runQuery();
        return;
    case QueryTool::Command::View:
        if (m_model->isEmpty()) {
            showMessage(text(m_description.emptyViewMessage));
            return;
        }
        // With rows but none current, the first row is used.
        openRow(std::max(currentRow(), 0));
        return;
    case QueryTool::Command::Choose:
        if (m_model->isEmpty()) {
            showMessage(text(m_description.emptyChooseMessage));
            return;
        }
        chooseRow(std::max(currentRow(), 0));
        return;
    case QueryTool::Command::Export:
        // Export asks for the right only when the description says so; 打印 always asks.
        if (!m_description.exportTo.checksRight || checkRight(QStringLiteral("导出")))
            exportRows();
        return;
    case QueryTool::Command::Print:
        if (checkRight(QStringLiteral("打印")))
            printRows();
        return;
    case QueryTool::Command::Close:
        close();
        return;
    }
}

void QueryForm::openRow(int row)
{
    if (!m_description.openComponent)
        return;
    emit openRequested(text(m_description.openComponent), m_model->value(row, text(m_description.keyColumn)),
                       m_description.openCaption ? text(m_description.openCaption) : caption());
}

// Returns the component of the first target whose task text equals the window's task text.
// Otherwise it returns openComponent, which is empty when null, and then chooseRow does nothing.
QString QueryForm::chooseTarget() const
{
    for (const TaskTarget& t : m_description.targets)
        if (taskText() == text(t.taskText))
            return text(t.component);
    return text(m_description.openComponent);
}

void QueryForm::chooseRow(int row)
{
    const QString target = chooseTarget();
    if (target.isEmpty())
        return;
    emit openRequested(target, m_model->value(row, text(m_description.keyColumn)), caption());
}

void QueryForm::watchTarget(QWidget* target)
{
    // What the target saved changes the rows this list offers (an approved order leaves the
    // approval list): the list shows the rows as they now stand.
    if (auto* window = qobject_cast<FunctionWindow*>(target))
        connect(window, &FunctionWindow::saved, this, &QueryForm::runQuery, Qt::UniqueConnection);
}

QString QueryForm::exportTitleText(const char* text) const
{
    // Names in the template resolve to today's short date, the signed-in organisation, or a
    // condition box found by object name. An empty date box or an unknown name gives empty text.
    return fillTemplate(QString::fromUtf8(text), [this](const QString& name) {
        if (name == u"今天")
            return QLocale().toString(Clock::today(), QLocale::ShortFormat);
        if (name == u"机构编号")
            return Session::current().organisation;
        QWidget* w = box(name);
        if (auto* date = qobject_cast<DateBox*>(w))
            return date->isEmpty() ? QString() : QLocale().toString(date->date(), QLocale::ShortFormat);
        if (auto* edit = qobject_cast<QLineEdit*>(w))
            return edit->text();
        if (auto* label = qobject_cast<QLabel*>(w))
            return label->text();
        // A chooser gives the text shown (a client's name), not its key.
        if (auto* combo = qobject_cast<QComboBox*>(w))
            return combo->currentText();
        return QString();
    });
}

void QueryForm::exportRows()
{
    const QueryExport& wanted = m_description.exportTo;
    // A window that needs a query refuses to export before its first successful query.
    if (wanted.needsQuery && !m_queried) {
        showMessage(text(wanted.notQueriedMessage));
        return;
    }
    print::ExportLayout layout;
    for (const ExportTitle& t : wanted.titles)
        layout.titles.append({t.row, t.column, exportTitleText(t.text)});
    // Every column of the result, each value as it is held: no grid format, no total row.
    layout.headerRow = wanted.headerRow;
    layout.notInstalledMessage = text(wanted.notInstalledMessage);
    // The caption serves as the file's base name.
    layout.fileBaseName = caption();
    const print::ExportOutcome outcome = m_model->exportRows(layout, this);
    // The log is written only when a workbook was actually written.
    if (outcome.result == print::ExportResult::Written && wanted.logText)
        writeOperationLog(text(wanted.logText));
}

// Names under "hide" or "show" that match a toolbar action set that action's visibility and are
// taken out of the list. The rest go to the base. Example: hide ["ToolButton2", "X"] hides
// ToolButton2 and passes ["X"] on.
void QueryForm::applyExtras(const QVariantMap& extras)
{
    QVariantMap rest = extras;
    // Toolbar commands are actions: hiding their button alone would not hold in the toolbar.
    for (const char* key : {"hide", "show"}) {
        QStringList names = rest.value(QLatin1String(key)).toStringList();
        for (auto it = names.begin(); it != names.end();) {
            if (QAction* a = action(*it)) {
                a->setVisible(QLatin1String(key) == QLatin1String("show"));
                it = names.erase(it);
            } else {
                ++it;
            }
        }
        rest.insert(QLatin1String(key), names);
    }
    FunctionWindow::applyExtras(rest);
    if (extras.contains(QStringLiteral("conditions"))) {
        // A live window opened again by another item shows that item's rows.
        if (m_placed && m_description.runOnOpen)
            runQuery();
    }
}

} // namespace core
