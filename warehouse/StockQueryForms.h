#pragma once

#include "core/QueryForm.h"

namespace warehouse {

// 盘点差异查询: the organisation's difference notes saved in a span of days; 查看 opens one.
class Lib_FindCheckLibNoteForm : public core::QueryForm
{
    Q_OBJECT
public:
    explicit Lib_FindCheckLibNoteForm(QWidget* parent = nullptr);
    static core::QueryDescription description();
};

// 库存物料查询: stock rows with their material and warehouse, by warehouse, material category
// and a word in a material column. It opens on every organisation's stock rows; every 查询
// after keeps to the signed-in organisation's. A chosen warehouse or category runs the query
// at once.
class Lib_FindLibValueForm : public core::QueryForm
{
    Q_OBJECT
public:
    explicit Lib_FindLibValueForm(QWidget* parent = nullptr);
    static core::QueryDescription description();

protected:
    bool keepsToOrganisation() const override { return m_opened; }
    void showEvent(QShowEvent* event) override;

private:
    // Set once the opening query has run.
    bool m_opened = false;
};

// 库存量报警: on opening the organisation's stock rows below their minimum; 查询 also lists
// those above their maximum. A row below its minimum is painted red.
class Lib_AlterLibValueForm : public core::QueryForm
{
    Q_OBJECT
public:
    explicit Lib_AlterLibValueForm(QWidget* parent = nullptr);
    static core::QueryDescription description();
    // Whether a shown row lies below its minimum.
    bool belowMinimum(int row) const;

protected:
    QList<core::Condition> ownConditions() override;
    void showEvent(QShowEvent* event) override;

private:
    // Set once the opening query has run: every later query also lists rows above their
    // maximum.
    bool m_opened = false;
};

} // namespace warehouse
