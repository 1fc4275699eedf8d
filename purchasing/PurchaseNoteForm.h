#pragma once

#include "core/DocumentEntryForm.h"

#include <span>

class QLabel;
class QTableView;

namespace core {
class LinesModel;
}

namespace purchasing {

class PurchaseLineDelegate;

// The tags the purchase windows open their provider and material lists with.
struct PurchaseTags
{
    const char* provider;
    const char* material;
};
extern const PurchaseTags kEntryTags; // 采购单录入
extern const PurchaseTags kEditTags;  // 采购单修改

// The header of a purchase note, the same in the entry, edit and view windows.
std::span<const core::Field> purchaseHeader(const PurchaseTags& tags);

// What the purchase windows share: the header with the provider and the deposit, the grid of
// lines kept in memory (material, description, size (规格), unit, quantity, price, amount,
// what arrived and what was returned), and the save's own writes: the header's stamp with the
// approval columns the organisation's control row asks for, and the lines that carry a
// material and a quantity. Only the line table's columns are written; the description and the
// size come from the material.
class PurchaseNoteForm : public core::DocumentEntryForm
{
    Q_OBJECT
public:
    core::LinesModel* purchaseLines() const { return m_purchaseLines; }
    QTableView* purchaseGrid() const { return m_purchaseGrid; }
    QLabel* footer() const { return m_footer; }
    // The footer sum of 金额合计, as the grid shows it.
    double total() const;
    // Loads a stored note with its lines. False (the user is told) when it is not there.
    bool openNote(const QString& number, Mode mode);
    void applyExtras(const QVariantMap& extras) override;
    // Opens the material list for the grid, as a double-click does.
    void pickMaterials();
    // 打印: the note on the short form, or on A4 beyond seven lines; the preview (null when
    // refused).
    QWidget* print();

protected:
    PurchaseNoteForm(const core::DocumentForm& form, const PurchaseTags& tags, bool showArrivals,
                     QWidget* parent);

    bool validateHeader() override;
    bool validateLines() override;
    bool checkBox(QWidget* box) override;
    void bookEffects(db::Connection& c, const SavedDocument& document) override;
    void headerReset() override;
    CommandState commandState() const override;
    void deleteInGrid() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    QWidget* depositBox() const;
    // The mode a note handed over by a task list or a query window opens in.
    void openIn(Mode mode) { m_noteOpenMode = mode; }
    void addPrintCommand();
    bool linesChange() const { return mode() == Mode::Enter || mode() == Mode::Modify; }

private:
    void followMode();
    void showFooter();
    void writeLines(db::Connection& c, const QString& number) const;
    void loadLines(db::Connection& c, const QString& number);

    const PurchaseTags& m_tags;
    Mode m_noteOpenMode = Mode::View;
    core::LinesModel* m_purchaseLines;
    QTableView* m_purchaseGrid;
    PurchaseLineDelegate* m_delegate;
    QLabel* m_footer;
};

} // namespace purchasing
