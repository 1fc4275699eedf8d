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
class RowSetModel;

// One condition box of a query window.
struct Filter
{
    enum class Kind
    {
        Equals,    // a text box; equal to the text
        Contains,  // a text box; the column holds the text (escaped LIKE)
        DateRange, // two date boxes: column >= from and column < the day after to
        Flag       // a check box; column = flagValue while ticked
    };
    Kind kind = Kind::Contains;
    const char* caption = "";    // the label (the check box's text for a flag)
    const char* column = "";     // qualified with its table where the statement joins
    const char* objectName = ""; // the box (the date-from box of a range)
    // A date range's second box.
    const char* toCaption = nullptr;
    const char* toObjectName = nullptr;
    int span = 0;                  // date from defaults to today minus span days
    bool restoreWhenEmpty = false; // an emptied date box takes its default back when left
    // The range also holds a row stamped exactly at midnight after its last day (the log
    // query's bound is that midnight, compared with <=).
    bool holdsMidnightAfter = false;
    int flagValue = 1;
    int group = 0;        // ticking a flag unticks the others of its group (0: none)
    bool trimmed = false; // the text is trimmed before use
    int width = 0;        // of the box, in pixels (0: the layout decides)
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
// that it applies to; the right column is checked on use.
struct RowAction
{
    const char* objectName;
    const char* caption;
    const char* right = nullptr;
    const char* hint = nullptr;
    std::function<bool(const RowSetModel& rows, int row)> applies; // null: every row
    std::function<void(int row)> run;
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
    const char* keyColumn = nullptr;     // with the row's value of this column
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
    // 查看 / 选择 / double-click: the window to open and the row's key.
    void openRequested(const QString& component, const QVariant& key);

protected:
    // A window's own conditions beyond its boxes.
    virtual QList<Condition> ownConditions() { return {}; }
    // 查看 and 选择; the base emits openRequested for the description's target.
    virtual void openRow(int row);
    virtual void chooseRow(int row) { openRow(row); }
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

    QueryDescription m_description;
    QList<RowAction> m_rowActions;
    QList<QAction*> m_rowActionObjects;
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
