#pragma once

#include "warehouse/LibraryNoteForm.h"

namespace warehouse {

// 盘点差异录入: the signed differences between the counted and the booked stock, one line per
// material picked from the organisation's stock rows. The save books each difference into
// its stock row as a movement of type 301 dated with the stock-take date; a stock row that
// has gone since the pick refuses the whole note. A note without lines keeps its header.
class Lib_EnterCheckLibNoteForm : public LibraryNoteForm
{
    Q_OBJECT
public:
    explicit Lib_EnterCheckLibNoteForm(QWidget* parent = nullptr);

    static const NoteForm& description();
    static const NoteForm& viewDescription();

    // The material list of the grid; it stays open and appends a line per pick.
    void pickMaterials();
    // 打印: the difference note as stored, through its format row and 盘点差异单.fr3.
    void printNote();
    print::Prepared prepareNotePrint();

protected:
    Lib_EnterCheckLibNoteForm(const NoteForm& form, bool entry, QWidget* parent);

    bool validate() override { return true; }
    void writeHeader(db::Connection& c, const QString& number) override;
    QStringList lineTableColumns() const override;
    QVariantList lineValues(const QString& number, int row) const override;
    stock::Writer writer() const override { return stock::Writer::StockTakeNote; }
    stock::Line stockLine(int row) const override;
    void loadNote(db::Connection& c, const QString& number) override;
    print::ShortOrA4Print printJob() const override { return {}; }
    void pickInGrid() override { pickMaterials(); }
    // 取消 keeps the signed-in user as 仓管员, as 新建 puts it.
    void resetHeader() override;

private:
    bool printable();
};

// 盘点差异单查看: one saved difference note (from its query and the stock flow report).
class Lib_ShowCheckLibNoteForm : public Lib_EnterCheckLibNoteForm
{
    Q_OBJECT
public:
    explicit Lib_ShowCheckLibNoteForm(QWidget* parent = nullptr)
        : Lib_EnterCheckLibNoteForm(viewDescription(), false, parent)
    {
    }
};

} // namespace warehouse
