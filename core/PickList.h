#pragma once

#include "core/Condition.h"
#include "core/GridColumn.h"

#include <QList>
#include <QStringList>

namespace core {

// The two toolbars of the pick lists. A: RzToolButton1 查询, RzToolButton2 选择,
// RzToolButton3 关闭, Enter in the search box runs 查询. B: ToolButton1 查询 (where the list
// searches), ToolButton2 选择, ToolButton3 " 退出 ", with hints in the window's status bar.
enum class PickLayout
{
    A,
    B
};

// A pick list as data: the rows it offers (always the signed-in organisation's), its grid,
// the columns its search word is looked for in, and its order. The caller's tag and the
// caller's extra conditions come with each opening.
struct PickList
{
    const char* component = "";
    const char* caption = "";
    const char* select = ""; // SELECT ... FROM ... (joins included), no WHERE
    QStringList tables{};    // every table the statement reads
    const char* organisationColumn = "机构编号";
    QList<Condition> fixed{}; // conditions the list always applies (盘点标志=0, ...)
    QList<GridColumn> columns{};
    QStringList searchColumns{}; // the word is looked for in any of these; none: no search box
    // With a drop-down of the search columns ("条件类别"): the word is looked for in the
    // chosen one only.
    bool chooseSearchColumn = false;
    const char* orderBy = "";
    PickLayout layout = PickLayout::A;
    // Only where a list words it its own way.
    const char* emptyMessage = nullptr;
    // What a lookup box over the list stores (qualified where the statement joins) and shows.
    const char* keyColumn = nullptr;
    const char* textColumn = nullptr;
    // The column the caller's one value narrows the rows by: a name, a dictionary's category.
    const char* parameterColumn = nullptr;
};

// The rows of the list whose parameter column holds value (nothing when the list takes none).
QList<Condition> parameterConditions(const PickList& list, const QString& value);
// A column of the list's rows as the row set names it: the part after the table's name.
QString rowColumn(const char* column);

} // namespace core
