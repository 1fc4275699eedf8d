/*
 * Shows the session organisation's warehouses in an upper grid and stock rows in a lower grid, and
 * lets the user flag or unflag the selected warehouse and print the lower grid's rows. The
 * constructor builds the toolbar from a table of commands and then calls reload, which fills the
 * upper grid and opens the lower one on every stock row. Clicking a warehouse row calls
 * showStockOf, which requeries the lower grid through queryStock. queryStock records the statement
 * and parameters it ran, so printSheet and prepareSheet requery the same rows ordered by 物料编号
 * instead of printing only what the grid holds.
 */
#include "warehouse/Lib_CheckLibBoxForm.h"

#include "core/MessageService.h"
#include "core/RowSetModel.h"
#include "core/WindowServices.h"
#include "core/services/Session.h"
#include "db/Connection.h"
#include "db/Error.h"

#include <QAction>
#include <QHeaderView>
#include <QSplitter>
#include <QStyle>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace warehouse {

using namespace core;

namespace {

// Builds a read-only grid in which a click selects one whole row, with 22-pixel rows. It is
// parented to the form, so Qt deletes it with the window.
QTableView* makeGrid(QWidget* parent, const QString& name)
{
    auto* grid = new QTableView(parent);
    grid->setObjectName(name);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setAlternatingRowColors(true);
    grid->verticalHeader()->setDefaultSectionSize(22);
    return grid;
}

} // namespace

// Both grids and both models are created in the initializer list, so every member is valid before
// the toolbar is wired or the first reload runs.
Lib_CheckLibBoxForm::Lib_CheckLibBoxForm(QWidget* parent)
    : FunctionWindow(parent), m_warehouseGrid(makeGrid(this, QStringLiteral("DBGrid1"))),
      m_stockGrid(makeGrid(this, QStringLiteral("DBGrid2"))), m_warehouses(new RowSetModel(this)),
      m_stock(new RowSetModel(this))
{
    setObjectName(QStringLiteral("Lib_CheckLibBoxForm"));
    setWindowTitle(QStringLiteral("仓库盘点"));
    auto* layout = new QVBoxLayout(this);
    auto* tools = new QToolBar(this);
    tools->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    layout->addWidget(tools);
    // Each command pairs an object name, a caption, an icon and a member to run. A null member
    // means the button closes the window instead.
    const struct
    {
        const char* name;
        const char* caption;
        QStyle::StandardPixmap icon;
        void (Lib_CheckLibBoxForm::*run)();
    } commands[] = {
        {"ToolButton1", "盘点", QStyle::SP_DialogApplyButton, &Lib_CheckLibBoxForm::mark},
        {"ToolButton2", "解盘", QStyle::SP_DialogResetButton, &Lib_CheckLibBoxForm::unmark},
        {"ToolButton3", "打印", QStyle::SP_FileDialogListView, &Lib_CheckLibBoxForm::printSheet},
        {"ToolButton4", "关闭", QStyle::SP_DialogCloseButton, nullptr},
    };
    // Each entry yields one toolbar action. The member pointer is captured by value, so each
    // lambda calls its own command on this window.
    for (const auto& c : commands) {
        QAction* action = tools->addAction(style()->standardIcon(c.icon), QString::fromUtf8(c.caption));
        action->setObjectName(QString::fromUtf8(c.name));
        if (c.run)
            connect(action, &QAction::triggered, this, [this, run = c.run] { (this->*run)(); });
        else
            connect(action, &QAction::triggered, this, &QWidget::close);
    }

    // Caption, display format and width in pixels for each column. 盘点标志 uses the Flag format
    // rather than text.
    m_warehouses->setColumns({{"仓库编号", nullptr, Format::Text, 80},
                              {"仓库名称", nullptr, Format::Text, 160},
                              {"仓库用途", nullptr, Format::Text, 200},
                              {"盘点标志", nullptr, Format::Flag, 70}});
    m_stock->setColumns({{"仓库编号", nullptr, Format::Text, 80},
                         {"物料编号", nullptr, Format::Text, 100},
                         {"物料描述", nullptr, Format::Text, 220},
                         {"规格", nullptr, Format::Text, 100},
                         {"单位", nullptr, Format::Text, 50},
                         {"实有库存", nullptr, Format::Quantity, 90}});
    m_warehouseGrid->setModel(m_warehouses);
    m_stockGrid->setModel(m_stock);
    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(m_warehouseGrid);
    split->addWidget(m_stockGrid);
    // Index 1 is the stock grid; a stretch factor of 2 gives it the larger share when the splitter
    // grows.
    split->setStretchFactor(1, 2);
    layout->addWidget(split, 1);
    // Only a mouse click narrows the lower grid; moving the selection with the keyboard leaves the
    // lower grid unchanged.
    connect(m_warehouseGrid, &QTableView::clicked, this,
            [this](const QModelIndex& index) { showStockOf(index.row()); });
    resize(760, 560);
    reload();
}

// Requeries both grids. The warehouse model is keyed by 仓库编号 and limited to the session's
// organisation. If that query fails, the error is shown and the stock query still runs. That query
// resets the lower grid to every stock row, even if a warehouse had been clicked before.
void Lib_CheckLibBoxForm::reload()
{
    const QString organisation = Session::current().organisation;
    try {
        db::Connection& c = mainConnection();
        m_warehouses->setQuery(c, QStringLiteral("Select * From Bas_仓库信息表 Where (机构编号=?)"),
                               {organisation}, QStringLiteral("仓库编号"));
    } catch (const db::Error& e) {
        core::showDatabaseError(e, QStringLiteral("读取仓库"));
    }
    // The lower grid opens on every stock row; a warehouse clicked narrows it to its own.
    queryStock(QStringLiteral("SELECT * From VIEW_库存信息视图"), {});
}

// Stores the statement and its parameters before running them. A failed query therefore still
// leaves the print commands pointed at the statement last asked for.
void Lib_CheckLibBoxForm::queryStock(const QString& statement, const QVariantList& params)
{
    m_stockStatement = statement;
    m_stockParams = params;
    try {
        m_stock->setQuery(mainConnection(), statement, params, QStringLiteral("物料编号"),
                          {QStringLiteral("序号")});
    } catch (const db::Error& e) {
        core::showDatabaseError(e, QStringLiteral("查询库存"));
    }
}

// A row outside the warehouse model, such as -1 from an invalid index, is ignored and leaves the
// lower grid as it was.
void Lib_CheckLibBoxForm::showStockOf(int warehouseRow)
{
    if (warehouseRow < 0 || warehouseRow >= m_warehouses->rowCount())
        return;
    const QString warehouse = m_warehouses->value(warehouseRow, QStringLiteral("仓库编号")).toString();
    // A warehouse number names one warehouse of one organisation.
    queryStock(QStringLiteral("SELECT * From VIEW_库存信息视图 Where (仓库编号=?)"), {warehouse});
}

// Falls back to the first row when the grid has no current index, so 盘点 and 解盘 act on row 0 right
// after opening. An empty list yields an empty number, which setMark treats as nothing to do.
QString Lib_CheckLibBoxForm::currentWarehouse() const
{
    const QModelIndex current = m_warehouseGrid->currentIndex();
    const int row = current.isValid() ? current.row() : 0;
    if (m_warehouses->rowCount() == 0)
        return QString();
    return m_warehouses->value(row, QStringLiteral("仓库编号")).toString();
}

void Lib_CheckLibBoxForm::mark()
{
    setMark(true);
}

void Lib_CheckLibBoxForm::unmark()
{
    setMark(false);
}

// Asks for confirmation, then writes 1 or 0 into 盘点标志 for the warehouse within the session's
// organisation. Any database error is reported as an unfinished save, and nothing is logged or
// reloaded. On success it logs the change and reloads. It then narrows the lower grid again,
// because reload reset it to all stock rows.
void Lib_CheckLibBoxForm::setMark(bool on)
{
    const QString warehouse = currentWarehouse();
    if (warehouse.isEmpty())
        return;
    if (!askQuestion(QString(), on ? QStringLiteral("真的要对选中的仓库进行盘点吗？")
                                   : QStringLiteral("真的要对选中的仓库进行解除盘点吗？")))
        return;
    // Captured before reload so the same row index can be reselected and shown afterwards.
    const int row = m_warehouseGrid->currentIndex().isValid() ? m_warehouseGrid->currentIndex().row() : 0;
    try {
        mainConnection().exec(
            QStringLiteral("Update Bas_仓库信息表 Set 盘点标志=? Where (仓库编号=?) AND (机构编号=?)"),
            {on ? 1 : 0, warehouse, Session::current().organisation});
    } catch (const db::Error&) {
        showMessage(QStringLiteral("因为通讯质量问题刚才的保存操作没有完成, 待通讯正常后再进行保存!"));
        return;
    }
    writeOperationLog(
        (on ? QStringLiteral("仓库盘点, 仓库编号: ") : QStringLiteral("解除仓库盘点, 仓库编号: ")) +
        warehouse);
    reload();
    m_warehouseGrid->selectRow(row);
    showStockOf(row);
}

// Returns null while no stock statement has been recorded. Otherwise it reruns the lower grid's
// statement with its parameters, ordered by 物料编号, and prepares a list titled 盘点表. Database errors
// pass to the caller here, whereas printSheet shows them.
print::Prepared Lib_CheckLibBoxForm::prepareSheet() const
{
    if (m_stockStatement.isEmpty())
        return nullptr;
    return print::prepareListPrint(
        QStringLiteral("盘点表"),
        mainConnection().query(m_stockStatement + QStringLiteral(" Order By 物料编号"), m_stockParams),
        std::nullopt, {});
}

// The 打印 right is checked first. It then requeries in 物料编号 order and prints straight away with
// this window as parent; a database error is shown, not thrown.
void Lib_CheckLibBoxForm::printSheet()
{
    if (!checkRight(QStringLiteral("打印")))
        return;
    if (m_stockStatement.isEmpty())
        return;
    try {
        print::printList(
            QStringLiteral("盘点表"),
            mainConnection().query(m_stockStatement + QStringLiteral(" Order By 物料编号"), m_stockParams),
            std::nullopt, {}, this);
    } catch (const db::Error& e) {
        core::showDatabaseError(e, QStringLiteral("打印盘点表"));
    }
}

} // namespace warehouse
