#pragma once

#include "core/DocumentEntryForm.h"

#include <QStringList>
#include <optional>

class QCheckBox;
class QLabel;
class QTableView;

namespace core {
class SaveProgress;
}

namespace orders {

class DeliveryLineDelegate;

// 送货单录入: finished goods handed to a client. Lines come from the client's approved
// production notes (double-click) or from the lines of one of its approved orders (F1), each
// production note once. The save raises the order lines' delivered quantities and, with
// 同步出库 ticked, issues the goods in the same transaction: an out-library note of type 202
// booked at the average cost, held against the stock as stored, and the production notes
// raised. A save of many lines shows its progress and may be cancelled until the commit.
class Pro_EnterSendGoodsForm : public core::DocumentEntryForm
{
    Q_OBJECT
public:
    // From this many lines a save shows its progress, once it has lasted the milliseconds
    // set here (300).
    static constexpr int kProgressFrom = 200;
    void setProgressAfter(int ms) { m_progressAfter = ms; }

    explicit Pro_EnterSendGoodsForm(QWidget* parent = nullptr);

    static const core::DocumentForm& description();

    core::LinesModel* deliveryLines() const { return m_deliveryLines; }
    QTableView* deliveryGrid() const { return m_deliveryGrid; }
    QCheckBox* issueBox() const { return m_issue; }
    QLabel* footer() const { return m_footer; }
    QString clientNumber() const;
    // The footer sum of 金额合计 (开单金额).
    double total() const;

    // The loads the lists call with the chosen number; false when nothing was added (the
    // user is told why).
    bool loadProductionNote(const QString& number);
    bool loadOrder(const QString& number);
    // Double-click in the grid: the client's production notes; F1: the client's orders.
    void pickProductionNotes();
    QWidget* pickOrder();
    // 保存 as the toolbar runs it.
    void save();
    // 打印: the fixed form up to seven lines, A4 beyond; the preview (null when refused).
    QWidget* print();

protected:
    bool validateHeader() override;
    bool validateLines() override { return true; }
    void bookEffects(db::Connection& c, const SavedDocument& document) override;
    void afterSave(const QString& number) override;
    void headerReset() override;
    CommandState commandState() const override;
    void deleteInGrid() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void followMode();
    void showFooter();
    // A line's 送货数量 was typed: the warnings about the ordered and the stocked quantity.
    void quantityTyped(int row);
    // The stock on hand of a material in the organisation; none without a stock row.
    std::optional<double> stockOf(const QString& material);
    bool holds(const QString& productionNote) const;
    void issueGoods(db::Connection& c, const QString& number, const QList<int>& rows);
    void step(int done, bool last = false);

    core::LinesModel* m_deliveryLines;
    QTableView* m_deliveryGrid;
    DeliveryLineDelegate* m_delegate;
    QLabel* m_footer;
    QCheckBox* m_issue;
    bool m_loading = false;
    core::SaveProgress* m_progress = nullptr;
    int m_progressAfter = 300;
};

} // namespace orders
