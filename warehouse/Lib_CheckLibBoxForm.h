#pragma once

#include "core/FunctionWindow.h"
#include "core/print/DocumentPrint.h"

#include <QVariantList>

class QTableView;

namespace core {
class RowSetModel;
}

namespace warehouse {

// 仓库盘点: the organisation's warehouses above; below, every stock row on opening and the
// stock rows of a warehouse once it is clicked. 盘点 marks a warehouse as being counted and
// 解盘 unmarks it; the mark only keeps the warehouse out of material maintenance's warehouse
// list. 打印 prints the count sheet of the rows below.
class Lib_CheckLibBoxForm : public core::FunctionWindow
{
    Q_OBJECT
public:
    explicit Lib_CheckLibBoxForm(QWidget* parent = nullptr);

    core::RowSetModel* warehouses() const { return m_warehouses; }
    core::RowSetModel* stock() const { return m_stock; }
    QTableView* warehouseGrid() const { return m_warehouseGrid; }

    void reload();                        // both grids from the database
    void showStockOf(int warehouseRow);   // the lower grid: that warehouse's stock rows
    void mark();                          // 盘点
    void unmark();                        // 解盘
    void printSheet();                    // 打印
    print::Prepared prepareSheet() const; // the count sheet of the rows below, or nothing

private:
    void setMark(bool on);
    QString currentWarehouse() const;
    void queryStock(const QString& statement, const QVariantList& params);

    QTableView* m_warehouseGrid;
    QTableView* m_stockGrid;
    core::RowSetModel* m_warehouses;
    core::RowSetModel* m_stock;
    // The lower grid's statement: the sheet prints all its rows, not only those scrolled to.
    QString m_stockStatement;
    QVariantList m_stockParams;
};

} // namespace warehouse
