#pragma once

#include "production/ProductNoteForm.h"

class QLabel;
class QTabWidget;

namespace production {

// 显示生产单内容: a note read-only on two pages, the note with its approval, and its progress
// (warehouse and delivery states and quantities, the progress rows). It prints once the note
// is approved as stored, with the 打印 right of the window that opened it: the query
// windows hand over their own caption, the reverse-approval list its own 显示生产单内容.
class Pro_ShowProductNoteForm : public ProductNoteForm
{
    Q_OBJECT
public:
    explicit Pro_ShowProductNoteForm(QWidget* parent = nullptr);

    static const core::DocumentForm& description();

    QTabWidget* pages() const { return m_pages; }
    core::LinesModel* progressRows() const { return m_progress; }
    QLabel* progressLabel(const char* column) const;
    // Shows or hides the note's price and amount (the approved-only query hides them).
    void showPrice(bool price, bool amount);
    void applyExtras(const QVariantMap& extras) override;

protected:
    QString rightsFunction() const override;

private:
    void loadProgress(const QString& number);

    QTabWidget* m_pages;
    core::LinesModel* m_progress;
    QTableView* m_progressGrid;
};

} // namespace production
