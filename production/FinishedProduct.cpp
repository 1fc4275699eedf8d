/*
 * Supplies finished goods on demand. finishedGoodsCategory finds or creates the category
 * "成品"+year, and createFinishedProduct calls it before giving the new material the next free
 * five-digit serial under organisation+category. Both only query and insert through the connection
 * passed in, so a transaction the caller holds on it covers the category and the material
 * together.
 */
#include "production/FinishedProduct.h"

#include "core/services/Refusal.h"
#include "db/Connection.h"

#include <algorithm>

namespace production {

namespace {

// The serial's width, used both in the Len() filter of the query and in the zero padding of the
// new number.
constexpr int kSerialDigits = 5;

// The category of that name in the organisation; empty when there is none.
QString categoryNamed(db::Connection& c, const QString& organisation, const QString& name)
{
    const db::RowSet rows = c.query(
        QStringLiteral(
            "Select 类别编号 From Bas_物料类别表 Where (类别名称=?) AND (机构编号=?) Order By 类别编号"),
        {name, organisation});
    // When the name occurs more than once, Order By makes the lowest category number the one
    // returned.
    return rows.isEmpty() ? QString() : rows.value(0, 0).toString();
}

// "902" -> "903": the first character, then the number of the rest plus one, two digits.
QString nextCategory(const QString& category)
{
    // mid(1, 3) drops the first character; for "909" it gives "09", so next is 10 and the result
    // is "910".
    const int next = category.mid(1, 3).toInt() + 1;
    return category.left(1) + QStringLiteral("%1").arg(next, 2, 10, QLatin1Char('0'));
}

} // namespace

QString finishedGoodsCategory(db::Connection& c, const QString& organisation, int year)
{
    const QString name = QStringLiteral("成品") + QString::number(year);
    const QString found = categoryNamed(c, organisation, name);
    if (!found.isEmpty())
        return found;
    const QString last = categoryNamed(c, organisation, QStringLiteral("成品") + QString::number(year - 1));
    // An organisation with no category last year starts at "902".
    QString category = last.isEmpty() ? QStringLiteral("902") : nextCategory(last);
    // A number the organisation already gave another category is not taken twice: the two
    // categories would share their materials' numbers.
    for (int tries = 0; tries < 1000; ++tries) {
        if (c.query(QStringLiteral("Select 类别编号 From Bas_物料类别表 Where (类别编号=?) AND (机构编号=?)"),
                    {category, organisation})
                .isEmpty())
            break;
        category = nextCategory(category);
    }
    c.insert(QStringLiteral("Bas_物料类别表"), {{QStringLiteral("类别编号"), category},
                                                {QStringLiteral("类别名称"), name},
                                                {QStringLiteral("机构编号"), organisation}});
    return category;
}

QString createFinishedProduct(db::Connection& c, const QString& organisation, int year,
                              const FinishedProduct& product)
{
    const QString category = finishedGoodsCategory(c, organisation, year);
    // For example, organisation "01" and category "903" give the prefix "01903".
    const QString prefix = organisation + category;
    // Every material of the prefix, whichever organisation or category holds it: the number is
    // the material's key in the whole database.
    const db::RowSet taken =
        c.query(QStringLiteral(
                    "Select 物料编号 From Bas_物料信息表 Where (Left(物料编号,%1)=?) AND (Len(物料编号)=%2)")
                    .arg(prefix.size())
                    .arg(prefix.size() + kSerialDigits),
                {prefix});
    int last = 0;
    for (int r = 0; r < taken.rowCount(); ++r) {
        bool digits = false;
        // A tail that is not all digits fails toInt and is skipped rather than read as 0.
        const int serial = taken.value(r, 0).toString().mid(prefix.size()).toInt(&digits);
        if (digits)
            last = std::max(last, serial);
    }
    // 99999 is the highest five-digit serial; one more would be six digits long, and the Len()
    // filter would never see it again.
    if (last >= 99999)
        throw core::Refusal(QStringLiteral("成品类别") + category +
                            QStringLiteral("的物料编号已经用完, 不能再新建成品!"));
    // For example, a highest serial of 41 under "01903" gives "0190300042".
    const QString number = prefix + QStringLiteral("%1").arg(last + 1, kSerialDigits, 10, QLatin1Char('0'));
    // When several warehouses are marked as default, the lowest-numbered one is used.
    const db::RowSet warehouse = c.query(
        QStringLiteral(
            "Select 仓库编号 From Bas_仓库信息表 Where (机构编号=?) AND (默认标志=1) Order By 仓库编号"),
        {organisation});
    // One unit fills stock, purchase and sales units, so the purchase conversion is 1.
    c.insert(QStringLiteral("Bas_物料信息表"),
             {{QStringLiteral("物料编号"), number},
              {QStringLiteral("物料描述"), product.name},
              {QStringLiteral("规格"), product.size},
              {QStringLiteral("机构编号"), organisation},
              {QStringLiteral("类别编号"), category},
              {QStringLiteral("订单编号"), product.note},
              {QStringLiteral("库存单位"), product.unit},
              {QStringLiteral("采购单位"), product.unit},
              {QStringLiteral("单位"), product.unit},
              {QStringLiteral("采购换算"), 1},
              {QStringLiteral("最低存量"), 100},
              {QStringLiteral("最低销价"), product.price},
              {QStringLiteral("参考销价"), product.price},
              {QStringLiteral("客户编号"), product.client},
              {QStringLiteral("仓库编号"), warehouse.isEmpty() ? organisation + QStringLiteral("03")
                                                               : warehouse.value(0, 0).toString()}});
    return number;
}

} // namespace production
