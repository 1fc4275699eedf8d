#pragma once

#include "core/QueryForm.h"

namespace purchasing {

// The purchase notes with their providers, searched in one chosen column of the header, the
// provider or the lines' materials: the rows are the notes (DISTINCT over their lines).
core::QueryDescription purchaseNoteQuery(const char* component, const char* caption);

// 采购单修改: the notes without receipts; 选择 opens the edit window.
class Pur_ListPurchasNoteEditForm : public core::QueryForm
{
    Q_OBJECT
public:
    explicit Pur_ListPurchasNoteEditForm(QWidget* parent = nullptr);
    static core::QueryDescription description();
};

// 采购单查询: the notes of a span of order dates; 查看 opens the view window.
class Pur_FindPurchasNoteForm : public core::QueryForm
{
    Q_OBJECT
public:
    explicit Pur_FindPurchasNoteForm(QWidget* parent = nullptr);
    static core::QueryDescription description();
};

} // namespace purchasing
