/*
 * Holds two query windows described as data for QueryForm, pick plans and send-to-warehouse notes,
 * and StoredNoteView, a read-only document display with one subclass for each kind. A query's 查看
 * passes a document number as the "open" extra. applyExtras takes that extra out and calls open,
 * which reads the header row with headerStatement, fills the header boxes in the order the
 * subclass listed them, and loads the lines with lineStatement sorted by lineOrder. Subclasses
 * supply only these three statements, their header and line columns, and their toolbar actions.
 */
#include "production/PlanAndSendLibQueries.h"

#include "core/MessageService.h"
#include "core/RowSetModel.h"
#include "core/WindowServices.h"
#include "core/services/Session.h"
#include "db/Connection.h"
#include "db/Error.h"
#include "production/Pro_EnterMaterialPlanForm.h"

#include <QAction>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace production {

using namespace core;

namespace {

// Converts the UTF-8 literals, which are written in Chinese, to QString.
QString s(const char* text)
{
    return QString::fromUtf8(text);
}

// Both queries use the same pair of date pickers, DateTimePicker1 and DateTimePicker2, as the from
// and to bounds on the column given.
Filter dateRange(const char* column)
{
    return Filter{.kind = Filter::Kind::DateRange,
                  .caption = "日期(起)",
                  .column = column,
                  .objectName = "DateTimePicker1",
                  .toCaption = "日期(止)",
                  .toObjectName = "DateTimePicker2",
                  .span = 7};
}

// Both queries share these three tools; Query is also bound to F5.
QList<QueryTool> viewTools()
{
    return {
        {QueryTool::Command::Query, "ToolButton1", "查询", "按下本按钮将会按照您所设置好的条件进行查询!",
         "F5"},
        {QueryTool::Command::View, "ToolButton2", "查看", "按下本按钮将会查看选中记录的详细信息!"},
        {QueryTool::Command::Close, "ToolButton3", "关闭", "按下本按钮将会关闭本窗口!"},
    };
}

} // namespace

QueryDescription Pro_FindMaterialPlanForm::description()
{
    QueryDescription d;
    d.component = "Pro_FindMaterialPlanForm";
    d.caption = "生产领料查询";
    // Every plan of the range, with its note's client where the note and the client are still
    // there. Written from the plans outwards: the embedded database runs a RIGHT JOIN chain by
    // reading every client and every note before it looks at the range's plans.
    d.select = "SELECT Pro_领料计划主表.计划编号, Pro_领料计划主表.生产单号, Pro_领料计划主表.日期, "
               "Pro_领料计划主表.领料人, Pro_领料计划主表.完成标志, Pro_领料计划主表.出库单号, "
               "Pro_领料计划主表.备注, "
               "Pro_生产单主表.客户编号, Bas_客户信息表.客户名称 FROM Pro_领料计划主表 LEFT OUTER JOIN "
               "Pro_生产单主表 ON Pro_生产单主表.生产单号 = Pro_领料计划主表.生产单号 LEFT OUTER JOIN "
               "Bas_客户信息表 ON Bas_客户信息表.客户编号 = Pro_生产单主表.客户编号";
    d.tables = {s("Pro_领料计划主表"), s("Pro_生产单主表"), s("Bas_客户信息表")};
    d.organisationColumn = "Pro_领料计划主表.机构编号";
    // The search has no fixed column: ComboBox1 chooses one of searchColumns.
    d.filters = {dateRange("Pro_领料计划主表.日期"),
                 Filter{.kind = Filter::Kind::ColumnSearch,
                        .caption = "查询内容",
                        .objectName = "Edit1",
                        .chooserObjectName = "ComboBox1",
                        .searchColumns = {s("Pro_领料计划主表.计划编号"), s("Pro_领料计划主表.生产单号"),
                                          s("Pro_领料计划主表.领料人"), s("Pro_领料计划主表.出库单号")}}};
    // 客户名称 stays empty when the plan's note or that note's client no longer exists, because both
    // joins are outer.
    d.columns = {{"计划编号", nullptr, Format::Text, 120}, {"日期", nullptr, Format::Date, 86},
                 {"生产单号", nullptr, Format::Text, 120}, {"客户名称", nullptr, Format::Text, 150},
                 {"领料人", nullptr, Format::Text, 70},    {"完成标志", nullptr, Format::Flag, 60},
                 {"出库单号", nullptr, Format::Text, 120}, {"备注", nullptr, Format::Text, 150}};
    d.orderBy = "Pro_领料计划主表.计划编号";
    d.openComponent = "Pro_ShowMaterialPlanForm";
    d.keyColumn = "计划编号";
    d.tools = viewTools();
    return d;
}

Pro_FindMaterialPlanForm::Pro_FindMaterialPlanForm(QWidget* parent) : QueryForm(description(), {}, parent) {}

QueryDescription Pro_FindSendLibForm::description()
{
    QueryDescription d;
    d.component = "Pro_FindSendLibForm";
    d.caption = "生产送库查询";
    // Only one table is read, so the column names need no table prefix.
    d.select = "SELECT 送库编号, 生产单号, 日期, 送库人, 入库标志, 备注 FROM Pro_生产送库单主表";
    d.tables = {s("Pro_生产送库单主表")};
    d.filters = {dateRange("日期"),
                 Filter{.kind = Filter::Kind::ColumnSearch,
                        .caption = "查询内容",
                        .objectName = "Edit1",
                        .chooserObjectName = "ComboBox1",
                        .searchColumns = {s("送库编号"), s("生产单号"), s("送库人"), s("备注")}}};
    d.columns = {{"送库编号", nullptr, Format::Text, 120}, {"生产单号", nullptr, Format::Text, 120},
                 {"日期", nullptr, Format::Date, 86},      {"送库人", nullptr, Format::Text, 80},
                 {"入库标志", nullptr, Format::Flag, 60},  {"备注", nullptr, Format::Text, 180}};
    d.orderBy = "送库编号";
    d.openComponent = "Pro_ShowSendLibNoteForm";
    d.keyColumn = "送库编号";
    d.tools = viewTools();
    return d;
}

Pro_FindSendLibForm::Pro_FindSendLibForm(QWidget* parent) : QueryForm(description(), {}, parent) {}

// Lays out the toolbar, then the header boxes in a grid of two caption-box pairs per row, then the
// line grid, which takes the remaining height.
StoredNoteView::StoredNoteView(const QString& component, QList<HeaderBox> header, QList<GridColumn> columns,
                               QWidget* parent)
    : FunctionWindow(parent), m_header(std::move(header)), m_toolBar(new QToolBar(this)),
      m_grid(new QTableView(this)), m_lines(new RowSetModel(this))
{
    setObjectName(component);
    auto* layout = new QVBoxLayout(this);
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    layout->addWidget(m_toolBar);
    auto* area = new QGridLayout;
    for (int i = 0; i < m_header.size(); ++i) {
        auto* box = new QLineEdit(this);
        box->setReadOnly(true);
        box->setObjectName(QStringLiteral("Edit%1").arg(i + 1));
        auto* caption = new QLabel(s(m_header[i].caption), this);
        caption->setBuddy(box);
        // For five boxes the positions are row 0 columns 0 and 2, row 1 columns 0 and 2, and row 2
        // column 0; box i is named Edit(i+1).
        const int row = i / 2, column = (i % 2) * 2;
        // The remark takes the whole line.
        const bool wide = i + 1 == m_header.size() && i % 2 == 0;
        area->addWidget(caption, row, column);
        area->addWidget(box, row, column + 1, 1, wide ? 3 : 1);
        m_boxes << box;
    }
    layout->addLayout(area);
    // A width of 0 leaves the column at the view's default width.
    m_lines->setColumns(columns);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setModel(m_lines);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->setDefaultSectionSize(22);
    for (int c = 0; c < columns.size(); ++c)
        if (columns[c].width > 0)
            m_grid->setColumnWidth(c, columns[c].width);
    layout->addWidget(m_grid, 1);
}

// m_boxes was built in the same order as m_header, so the index found in one is the box in the
// other. Returns nullptr when the column has no header box.
QLineEdit* StoredNoteView::headerBox(const QString& column) const
{
    for (int i = 0; i < m_header.size(); ++i)
        if (s(m_header[i].column) == column)
            return m_boxes[i];
    return nullptr;
}

bool StoredNoteView::open(const QString& number)
{
    try {
        db::Connection& c = mainConnection();
        const db::RowSet header = c.query(headerStatement(), {number});
        // With an unknown number the window keeps what it showed before, and m_number is left
        // unchanged.
        if (header.isEmpty())
            return false;
        for (int i = 0; i < m_header.size(); ++i) {
            const db::Field f = header.field(0, s(m_header[i].column));
            // Date and date-time values are shown as yyyy-MM-dd; any other value is shown as its
            // string.
            m_boxes[i]->setText(f.value().typeId() == QMetaType::QDateTime ||
                                        f.value().typeId() == QMetaType::QDate
                                    ? f.asDate().toString(QStringLiteral("yyyy-MM-dd"))
                                    : f.asString());
        }
        m_lines->setQuery(c, lineStatement(), {number}, lineOrder());
    } catch (const db::Error& e) {
        core::showDatabaseError(e, QStringLiteral("读取单据"));
        return false;
    }
    // The number is recorded only after both reads have succeeded; print() refuses while it is
    // empty.
    m_number = number;
    return true;
}

void StoredNoteView::applyExtras(const QVariantMap& extras)
{
    // "open" is removed so the base never sees it, and the base extras are applied before the
    // document is loaded.
    QVariantMap rest = extras;
    const QString number = rest.take(QStringLiteral("open")).toString();
    FunctionWindow::applyExtras(rest);
    if (!number.isEmpty())
        open(number);
}

Pro_ShowMaterialPlanForm::Pro_ShowMaterialPlanForm(QWidget* parent)
    : StoredNoteView(QStringLiteral("Pro_ShowMaterialPlanForm"),
                     {{"计划编号", "计划编号："},
                      {"日期", "单据日期："},
                      {"生产单号", "生产单号："},
                      {"领料人", "领料人："},
                      {"备注", "备注："}},
                     {{"物料编号", nullptr, Format::Text, 90},
                      {"物料描述", nullptr, Format::Text, 180},
                      {"规格", nullptr, Format::Text, 100},
                      {"单位", nullptr, Format::Text, 50},
                      {"需要数量", nullptr, Format::OneDecimal, 80},
                      {"备注", nullptr, Format::Text, 150}},
                     parent)
{
    setWindowTitle(QStringLiteral("生产领料查询"));
    // The print action is ToolButton1 and the close action ToolButton2, so that object names match
    // the other windows.
    QAction* p = toolBar()->addAction(style()->standardIcon(QStyle::SP_FileDialogListView),
                                      QStringLiteral("打印"), this, [this] { print(); });
    p->setObjectName(QStringLiteral("ToolButton1"));
    QAction* close = toolBar()->addAction(style()->standardIcon(QStyle::SP_DialogCloseButton),
                                          QStringLiteral("退出"), this, [this] { window()->close(); });
    close->setObjectName(QStringLiteral("ToolButton2"));
}

QString Pro_ShowMaterialPlanForm::headerStatement() const
{
    return QStringLiteral("SELECT * FROM Pro_领料计划主表 Where (计划编号=?)");
}

QString Pro_ShowMaterialPlanForm::lineStatement() const
{
    // The LEFT JOIN keeps a line whose material has been deleted; its description and
    // specification are then empty.
    return QStringLiteral("SELECT Pro_领料计划子表.*, Bas_物料信息表.物料描述, Bas_物料信息表.规格 FROM "
                          "Pro_领料计划子表 LEFT OUTER JOIN Bas_物料信息表 ON Pro_领料计划子表.物料编号 = "
                          "Bas_物料信息表.物料编号 Where (Pro_领料计划子表.计划编号=?)");
}

QString Pro_ShowMaterialPlanForm::lineOrder() const
{
    return QStringLiteral("Pro_领料计划子表.序号");
}

print::ReportPreview* Pro_ShowMaterialPlanForm::print()
{
    // Returns nullptr without a print when the user lacks the 打印 right or no document is open.
    if (!checkRight(QStringLiteral("打印")) || number().isEmpty())
        return nullptr;
    return printPlan(mainConnection(), number(), this);
}

Pro_ShowSendLibNoteForm::Pro_ShowSendLibNoteForm(QWidget* parent)
    : StoredNoteView(QStringLiteral("Pro_ShowSendLibNoteForm"),
                     {{"送库编号", "送库单号："},
                      {"生产单号", "生产单号："},
                      {"客户名称", "客户名称："},
                      {"送库人", "送库人："},
                      {"备注", "备注："}},
                     {{"物料编号", nullptr, Format::Text, 90},
                      {"物料描述", nullptr, Format::Text, 180},
                      {"单位", nullptr, Format::Text, 50},
                      {"送库数量", nullptr, Format::Quantity, 80, true},
                      {"单价", nullptr, Format::Money, 70},
                      {"备注", nullptr, Format::Text, 150}},
                     parent)
{
    setWindowTitle(QStringLiteral("生产送库查询"));
    // The display prints nothing: its print button stays hidden.
    QAction* close = toolBar()->addAction(style()->standardIcon(QStyle::SP_DialogCloseButton),
                                          QStringLiteral("退出"), this, [this] { window()->close(); });
    close->setObjectName(QStringLiteral("ToolButton2"));
}

QString Pro_ShowSendLibNoteForm::headerStatement() const
{
    // The RIGHT OUTER JOIN chain keeps the note even when its production note or client is
    // missing, and 客户名称 then comes back empty.
    return QStringLiteral(
        "SELECT DISTINCT Pro_生产送库单主表.送库编号, Pro_生产送库单主表.生产单号, Pro_生产单主表.客户编号, "
        "Bas_客户信息表.客户名称, Pro_生产送库单主表.日期, Pro_生产送库单主表.送库人, "
        "Pro_生产送库单主表.备注 FROM "
        "Bas_客户信息表 RIGHT OUTER JOIN Pro_生产单主表 ON Bas_客户信息表.客户编号 = Pro_生产单主表.客户编号 "
        "RIGHT "
        "OUTER JOIN Pro_生产送库单主表 ON Pro_生产单主表.生产单号 = Pro_生产送库单主表.生产单号 Where "
        "(Pro_生产送库单主表.送库编号=?)");
}

QString Pro_ShowSendLibNoteForm::lineStatement() const
{
    // As with the plan's lines, a line whose material is gone keeps an empty 物料描述.
    return QStringLiteral(
        "SELECT Bas_物料信息表.物料描述, Pro_生产送库单子表.* FROM Pro_生产送库单子表 LEFT OUTER "
        "JOIN Bas_物料信息表 ON Pro_生产送库单子表.物料编号 = Bas_物料信息表.物料编号 Where "
        "(Pro_生产送库单子表.送库编号=?)");
}

QString Pro_ShowSendLibNoteForm::lineOrder() const
{
    return QStringLiteral("Pro_生产送库单子表.序号");
}

} // namespace production
