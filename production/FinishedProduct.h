#pragma once

#include <QString>

namespace db {
class Connection;
}

namespace production {

// A product typed by name on a production note becomes a material of the organisation's
// finished goods of the year.
struct FinishedProduct
{
    QString name;          // 物料描述: the product as typed
    QString size; // 规格: the note's 成品规格
    QString unit;          // 单位, 库存单位, 采购单位
    double price = 0;      // 最低销价 and 参考销价: the note's unit price
    QString client;        // 客户编号
    QString note;          // 订单编号: the note the product was made for
};

// The category of the year's finished goods, "成品" + year, created when the organisation has
// none: the number after last year's ("902" -> "903", "909" -> "910"), or 902 in a first year.
// A number another category of the organisation already holds gives way to the next free one.
// Returns its number. Throws db::Error.
QString finishedGoodsCategory(db::Connection& connection, const QString& organisation, int year);

// Creates the material: the organisation number, the category and a five-digit serial after
// the highest of that prefix (a number already taken anywhere is never given again), in the
// organisation's default warehouse, or the organisation's warehouse 03 when none is the
// default. Returns the new material number. Throws db::Error, core::Refusal when the serials
// are used up.
QString createFinishedProduct(db::Connection& connection, const QString& organisation, int year,
                              const FinishedProduct& product);

} // namespace production
