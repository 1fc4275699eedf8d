/*
 * Builds the description the generic core::QueryForm shows as 出库单查询. Each out-library note is
 * joined to its movement type so the type's name can be listed and filtered on. organisationColumn
 * names the note's 机构编号, and a chosen row opens Lib_ShowOutLibNoteForm by its 出库单号. The
 * constructor passes the description to QueryForm with no extras.
 */
#include "warehouse/Lib_FindOutLibNoteForm.h"

#include "warehouse/LibraryNoteQueries.h"

namespace warehouse {

core::QueryDescription Lib_FindOutLibNoteForm::description()
{
    using core::Format;
    core::QueryDescription d;
    d.component = "Lib_FindOutLibNoteForm";
    d.caption = "出库单查询";
    d.select = "SELECT Bas_移动类型表.类型名称, Lib_出库单主表.* FROM Lib_出库单主表 LEFT OUTER JOIN "
               "Bas_移动类型表 ON Lib_出库单主表.类型编号 = Bas_移动类型表.类型编号";
    d.tables = {QStringLiteral("Lib_出库单主表"), QStringLiteral("Bas_移动类型表")};
    d.organisationColumn = "Lib_出库单主表.机构编号";
    // Unlike the in-library query, the filter columns take 签收单位 and 签收人 where that one has 交库单位,
    // 支付方式 and 制单员, and 10 is passed instead of 7.
    d.filters = noteQueryFilters(
        "Lib_出库单主表.日期", 10,
        {QStringLiteral("Lib_出库单主表.出库单号"), QStringLiteral("Bas_移动类型表.类型名称"),
         QStringLiteral("Lib_出库单主表.对应单号"), QStringLiteral("Lib_出库单主表.签收单位"),
         QStringLiteral("Lib_出库单主表.签收人"), QStringLiteral("Lib_出库单主表.仓管员"),
         QStringLiteral("Lib_出库单主表.备注")});
    d.columns = {
        {"出库单号", nullptr, Format::Text, 110}, {"日期", nullptr, Format::Date, 90},
        {"签收单位", nullptr, Format::Text, 180}, {"类型名称", nullptr, Format::Text, 80},
        {"对应单号", nullptr, Format::Text, 120}, {"签收人", nullptr, Format::Text, 70},
        {"备注", nullptr, Format::Text, 160},
    };
    d.orderBy = "Lib_出库单主表.出库单号";
    d.openComponent = "Lib_ShowOutLibNoteForm";
    d.keyColumn = "出库单号";
    d.tools = noteQueryTools();
    return d;
}

Lib_FindOutLibNoteForm::Lib_FindOutLibNoteForm(QWidget* parent) : core::QueryForm(description(), {}, parent)
{
}

} // namespace warehouse
