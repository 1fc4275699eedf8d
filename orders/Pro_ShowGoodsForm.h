#pragma once

#include "core/DocumentEntryForm.h"

class QLabel;
class QTableView;

namespace orders {

// The delivery note as stored: its header, its lines with the material's description, and
// its print (the fixed form up to seven lines, A4 beyond).
class Pro_ShowGoodsForm : public core::DocumentEntryForm
{
    Q_OBJECT
public:
    explicit Pro_ShowGoodsForm(QWidget* parent = nullptr);

    static const core::DocumentForm& description();

    core::LinesModel* storedLines() const { return m_storedLines; }
    // Loads the note; false (the user is told) when it is not there.
    bool openNote(const QString& number);
    void applyExtras(const QVariantMap& extras) override;
    QWidget* print();

protected:
    void deleteInGrid() override {}

private:
    core::LinesModel* m_storedLines;
    QTableView* m_storedGrid;
    QLabel* m_footer;
};

} // namespace orders
