#pragma once

#include "core/Condition.h"
#include "core/FunctionWindow.h"
#include "core/GridColumn.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <functional>

class QAction;
class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QTableView;
class QToolBar;
class QToolButton;

namespace core {

class DateBox;
class QueryForm;
struct ChooserSource;
class RowSetModel;

// One condition box of a query window.
struct Filter
{
    enum class Kind
    {
        Equals,    // a text box; equal to the text
        Contains,  // a text box; the column holds the text (escaped LIKE)
        DateRange, // two date boxes: column >= from and column < the day after to
        Flag,      // a check box; column = flagValue while ticked (no column: a switch others read)
        // 条件类别 and a text box: the text is looked for in the column chosen (the columns
        // listed, or else every text column of the statement's rows)
        ColumnSearch,
        // a drop-down of the filter's chooser (a warehouse, a movement type): equal to the key
        // chosen; nothing chosen, no condition
        Choose,
    };
    Kind kind = Kind::Contains;
    const char* caption = "";    // the label (the check box's text for a flag)
    const char* column = "";     // qualified with its table where the statement joins
    const char* objectName = ""; // the box (the date-from box of a range)
    // A date range's second box.
    const char* toCaption = nullptr;
    const char* toObjectName = nullptr;
    int span = 0; // date from defaults to today minus span days
    // An emptied date box takes its default back when left; false: it stays empty, and the
    // range is open on that side.
    bool restoreWhenEmpty = true;
    // The range also holds a row stamped exactly at midnight after its last day (the log
    // query's bound is that midnight, compared with <=).
    bool holdsMidnightAfter = false;
    // While the check box of this object name is ticked, the range compares this column.
    const char* switchBox = nullptr;
    const char* switchedColumn = nullptr;
    int flagValue = 1;
    int group = 0;        // ticking a flag unticks the others of its group (0: none)
    bool trimmed = false; // the text is trimmed before use
    int width = 0;        // of the box, in pixels (0: the layout decides)
    // A column search's drop-down and the columns it offers, qualified where the statement
    // joins (none: every text column of the statement).
    const char* chooserObjectName = nullptr;
    QStringList searchColumns{};
    const ChooserSource* chooser = nullptr; // with Choose
};

// One entry of the footer under the grid, in the order given: a fixed label, the count of
// the statement's rows or the sum of a column over them (every row, also those the grid has
// not read). The text stands before the figure.
struct FooterItem
{
    enum class Kind
    {
        Label,
        Count,
        Sum
    };
    Kind kind = Kind::Label;
    const char* text = "";
    const char* column = nullptr; // a sum's column
    Format format = Format::Money;
};

// A task list's target for one task text: 选择 opens this window for the selected row.
struct TaskTarget
{
    const char* taskText;
    const char* component;
};

// The toolbar commands a query window can carry.
struct QueryTool
{
    enum class Command
    {
        Query,
        View,   // opens the selected row in its detail window
        Choose, // task lists and pick lists: hands the selected row on
        Export,
        Print,
        Close
    };
    Command command;
    const char* objectName;
    const char* caption;
    const char* hint = nullptr;
    const char* shortcut = nullptr;
};

// A task list's action on the selected row (审批, 反审, 生成): enabled while a row is selected
// that it applies to; the right column is checked on use. It runs its function, or opens its
// window for the row as 选择 does (with the row's key, under this window's caption; the list
// queries again once that window has saved).
struct RowAction
{
    const char* objectName;
    const char* caption;
    const char* right = nullptr;
    const char* hint = nullptr;
    std::function<bool(const RowSetModel& rows, int row)> applies{}; // null: every row
    std::function<void(int row)> run{};
    const char* opens = nullptr;
};

// A fixed cell above the exported grid (1-based row and column). Its text is a template:
// {objectName} is the text of that condition box (a date box gives the workstation's short
// date), {今天} today's short date, {机构编号} the signed-in organisation.
struct ExportTitle
{
    int row;
    int column;
    const char* text;
};

// What 导出 writes above the result rows, and what it says when it cannot.
struct QueryExport
{
    QList<ExportTitle> titles;
    int headerRow = 4;
    const char* notInstalledMessage = "你没有安装微软的EXCEL2000以上程序! 不能导出！";
    // Most windows export only a result they have queried; a few export whatever they hold.
    bool needsQuery = true;
    const char* notQueriedMessage = "请先进行查询，再导出Excel电子表格。";
    const char* logText = nullptr; // written after a workbook was written
    // 导出 asks for the 导出 right of the window's function; the employee query exports without.
    bool checksRight = true;
};

// A query window as data: its statement, conditions, grid, order, what a row opens, and the
// texts of its messages.
struct QueryDescription
{
    const char* component = "";
    const char* caption = "";
    const char* select = ""; // SELECT ... FROM ... (joins included), no WHERE
    QStringList tables;      // every table the statement reads (the first is the main one)
    const char* organisationColumn = "机构编号";
    QList<Filter> filters;
    QList<GridColumn> columns;
    const char* orderBy = "";            // after ORDER BY
    const char* openComponent = nullptr; // 查看 / 选择 / double-click open this window
    // The caption 查看 and a double-click open it under; null: this window's own caption.
    const char* openCaption = nullptr;
    const char* keyColumn = nullptr; // with the row's value of this column
    // 选择 of a task list opens the target of its task text (openComponent when none fits).
    QList<TaskTarget> targets;
    // The columns that tell the rows apart, after ORDER BY's own (the rows are read page by
    // page and an order with ties would repeat or skip rows). Null: the main table's key,
    // qualified where the statement joins; empty: none. A grouped statement, or a DISTINCT one
    // that does not show the main table's key, names its own.
    const char* rowKey = nullptr;
    // The footer's entries; none: the sums of the total columns, each titled "<title>合计: ".
    QList<FooterItem> footer;
    // Conditions the window computes from its boxes beyond what they give one by one.
    std::function<QList<Condition>(const QueryForm& window)> conditions;
    QList<QueryTool> tools;
    bool runOnOpen = true;
    QueryExport exportTo;
    const char* emptyViewMessage = "没有可以查看详细信息的记录, 请先输入条件进行查询后再进行查看!";
    const char* emptyChooseMessage = "没有可供选择的数据，请先查询或设置好数据再进行选择！";
};

// The base of query windows, task lists and pick lists: condition boxes above a grid over
// the rows of one statement, read page by page as the grid scrolls. The toolbar's commands
// are actions of the window; one function sets their enabled state from the window's state
// and the selected row.
class QueryForm : public FunctionWindow
{
    Q_OBJECT
public:
    explicit QueryForm(QueryDescription description, QList<RowAction> actions = {},
                       QWidget* parent = nullptr);
    ~QueryForm() override;

    const QueryDescription& description() const { return m_description; }
    RowSetModel* model() const { return m_model; }
    QTableView* grid() const { return m_grid; }
    QToolButton* toolButton(const QString& objectName) const;
    QAction* action(const QString& objectName) const;
    QString hintText() const;
    QLabel* footer() const { return m_footer; }
    // Whether the check box of that object name is ticked.
    bool isTicked(const QString& objectName) const;
    // The window 选择 opens for the task text the menu gave, 查看's otherwise.
    QString chooseTarget() const;
    // A window this one opened for a row: once that window saves, this one queries again.
    void watchTarget(QWidget* target);

    // The statement for the current conditions and its bound values (without the order).
    QString statement(QVariantList& params);
    // The typed conditions of the boxes, the menu and the window's own rule.
    QList<Condition> conditions();
    // 查询: runs the statement; a failure is shown and leaves the grid empty. False then.
    bool runQuery();
    // The selected row, -1 when none.
    int currentRow() const;

    // The menu's "conditions" run the query again in a window already shown; "hide" / "show"
    // name toolbar commands.
    void applyExtras(const QVariantMap& extras) override;

signals:
    // 查看 / 选择 / double-click: the window to open, the row's key, and the caption the window
    // takes when it has to be made (this window's).
    void openRequested(const QString& component, const QVariant& key, const QString& caption = QString());

protected:
    // A window's own conditions beyond its boxes.
    virtual QList<Condition> ownConditions() { return {}; }
    // Whether the statement keeps to the signed-in organisation's rows (the description's
    // organisation column); a window that opens on every organisation's rows says no then.
    virtual bool keepsToOrganisation() const { return true; }
    // 查看 and 选择; the base emits openRequested for the description's target.
    virtual void openRow(int row);
    virtual void chooseRow(int row);
    // 导出, after the rights check: every row of the result (also those the grid has not read
    // yet) with the grid's titles, formats and totals, below the description's title cells.
    virtual void exportRows();
    // The text of an export title template.
    QString exportTitleText(const char* text) const;
    // 打印, after the rights check.
    virtual void printRows() {}

    QGridLayout* conditionArea() const { return m_conditions; }
    QWidget* box(const QString& objectName) const;
    void updateActions();
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildConditions();
    void buildTools(const QList<RowAction>& actions);
    void addTool(QAction* action, const QString& hint);
    void run(QueryTool::Command command);
    void updateFooter();
    QStringList rowKey() const;
    bool hasCommand(QueryTool::Command command) const;

    QueryDescription m_description;
    QList<RowAction> m_rowActions;
    QList<QAction*> m_rowActionObjects;
    QList<std::pair<QueryTool::Command, QAction*>> m_commands;
    QToolBar* m_toolBar;
    QGridLayout* m_conditions;
    QTableView* m_grid;
    RowSetModel* m_model;
    QLabel* m_footer;
    QLabel* m_hint;
    QHash<QObject*, QString> m_hints;
    bool m_placed = false;
    bool m_queried = false;
};

} // namespace core
