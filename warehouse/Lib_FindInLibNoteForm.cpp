/*
 * Builds the description the generic core::QueryForm shows as 入库单查询. Each in-library note is
 * joined to its movement type so the type's name can be listed and used as a filter column.
 * organisationColumn names the note's 机构编号, and a chosen row opens Lib_ShowInLibNoteForm by its
 * 入库单号. The constructor hands this description to QueryForm with no extras.
 */
#include "warehouse/Lib_FindInLibNoteForm.h"

#include "warehouse/LibraryNoteQueries.h"

namespace warehouse {

core::QueryDescription Lib_FindInLibNoteForm::description()
{
    using core::Format;
    core::QueryDescription d;
    d.component = "Lib_FindInLibNoteForm";
    d.caption = "入库单查询";
    // The LEFT OUTER JOIN keeps notes whose 类型编号 matches no type, and their 类型名称 comes back null.
    d.select = "SELECT Bas_移动类型表.类型名称, Lib_入库单主表.* FROM Lib_入库单主表 LEFT OUTER JOIN "
               "Bas_移动类型表 ON Lib_入库单主表.类型编号 = Bas_移动类型表.类型编号";
    d.tables = {QStringLiteral("Lib_入库单主表"), QStringLiteral("Bas_移动类型表")};
    d.organisationColumn = "Lib_入库单主表.机构编号";
    d.filters = noteQueryFilters(
        "Lib_入库单主表.日期", 7,
        {QStringLiteral("Lib_入库单主表.入库单号"), QStringLiteral("Bas_移动类型表.类型名称"),
         QStringLiteral("Lib_入库单主表.对应单号"), QStringLiteral("Lib_入库单主表.交库单位"),
         QStringLiteral("Lib_入库单主表.支付方式"), QStringLiteral("Lib_入库单主表.仓管员"),
         QStringLiteral("Lib_入库单主表.制单员"), QStringLiteral("Lib_入库单主表.备注")});
    d.columns = {
        {"入库单号", nullptr, Format::Text, 110}, {"日期", nullptr, Format::Date, 90},
        {"交库单位", nullptr, Format::Text, 180}, {"类型名称", nullptr, Format::Text, 80},
        {"对应单号", nullptr, Format::Text, 120}, {"备注", nullptr, Format::Text, 160},
        {"制单员", nullptr, Format::Text, 70},
    };
    d.orderBy = "Lib_入库单主表.入库单号";
    d.openComponent = "Lib_ShowInLibNoteForm";
    d.keyColumn = "入库单号";
    d.tools = noteQueryTools();
    return d;
}

Lib_FindInLibNoteForm::Lib_FindInLibNoteForm(QWidget* parent) : core::QueryForm(description(), {}, parent) {}

} // namespace warehouse
