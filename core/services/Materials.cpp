/*
 * Numbers new materials and guards and maintains their stock rows. newMaterialNumber reads every
 * material number shaped like the category plus five characters and keeps the highest that
 * serialOf accepts, so numbers of any other form never raise the count. materialDeleteRefusal
 * checks stock values first and movements second, returning the first reason found as text;
 * keepStockRowInStep and removeStockRow write the stock row keyed by organisation and material.
 */
#include "core/services/Materials.h"

#include "core/services/DocumentNumbers.h"
#include "db/Connection.h"

#include <algorithm>

namespace core {

namespace {

constexpr int kSerialDigits = 5;
constexpr int kMaxSerial = 99999;

// The serial of a material number of the category's form; -1 for any other form (the
// finished products that production notes create carry the organisation in front).
int serialOf(const QString& number, const QString& category)
{
    // The number must be exactly the category followed by five characters, all digits; for
    // category "001", "00100A12" gives -1.
    if (number.size() != category.size() + kSerialDigits || !number.startsWith(category))
        return -1;
    int serial = 0;
    for (const QChar c : number.mid(category.size())) {
        if (c < u'0' || c > u'9')
            return -1;
        serial = serial * 10 + (c.unicode() - u'0');
    }
    return serial;
}

} // namespace

QString newMaterialNumber(db::Connection& connection, const QString& category)
{
    // Compared by prefix and length rather than LIKE: a category number is any three
    // characters, '_' and '%' included.
    const db::RowSet rows = connection.query(
        QStringLiteral(
            "Select 物料编号 From Bas_物料信息表 Where (Left(物料编号,%1)=?) AND (Len(物料编号)=%2)")
            .arg(category.size())
            .arg(category.size() + kSerialDigits),
        {category});
    // Starting at 0 makes the first serial of an empty category 00001, and a -1 from serialOf
    // never wins the max.
    int last = 0;
    for (int r = 0; r < rows.rowCount(); ++r)
        last = std::max(last, serialOf(rows.value(r, 0).toString(), category));
    // 99999 is the largest serial five digits hold; a sixth digit would give a number whose length
    // the query above no longer matches.
    if (last >= kMaxSerial)
        throw NumberingError(QStringLiteral("物料类别") + category +
                             QStringLiteral("的物料编号已经用到99999, 不能再新建该类别的物料!"));
    // Pads to five digits: a highest serial of 1000 gives category 001 the number 00101001.
    return category + QStringLiteral("%1").arg(last + 1, kSerialDigits, 10, QLatin1Char('0'));
}

QString materialDeleteRefusal(db::Connection& connection, const QString& organisation,
                              const QString& material)
{
    const db::RowSet stock = connection.query(
        QStringLiteral("Select 物料编号 From Lib_库存信息表 Where (机构编号=?) AND (物料编号=?) AND "
                       "((实有库存<>0) OR (在途库存<>0) OR (库存成本<>0))"),
        {organisation, material});
    if (!stock.isEmpty())
        return QStringLiteral("该物料还有库存数量或库存金额, 不能删除! 请先将库存出库或盘点为零。");
    // Only one row is asked for, since a single movement is enough to refuse.
    const db::RowSet moved = connection.queryFirst(
        QStringLiteral("Select 序号 From Lib_库存变动表 Where (机构编号=?) AND (物料编号=?)"),
        {organisation, material}, 1);
    if (!moved.isEmpty())
        return QStringLiteral("该物料已经有出入库记录, 不能删除!");
    return QString();
}

void keepStockRowInStep(db::Connection& connection, const QString& organisation, const QString& material,
                        const QString& warehouse, double maximum, double minimum)
{
    connection.update(QStringLiteral("Lib_库存信息表"),
                      {{QStringLiteral("仓库编号"), warehouse},
                       {QStringLiteral("最高库存量"), maximum},
                       {QStringLiteral("最低库存量"), minimum}},
                      {{QStringLiteral("机构编号"), organisation}, {QStringLiteral("物料编号"), material}});
}

void removeStockRow(db::Connection& connection, const QString& organisation, const QString& material)
{
    connection.remove(QStringLiteral("Lib_库存信息表"),
                      {{QStringLiteral("机构编号"), organisation}, {QStringLiteral("物料编号"), material}});
}

} // namespace core
