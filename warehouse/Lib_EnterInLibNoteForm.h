#pragma once

#include "warehouse/LibraryNoteForm.h"

namespace warehouse {

// 入库单录入: goods entering the warehouse. The note's type (its 类型名称) decides where its
// lines come from and what its save does besides booking them into stock: a send-to-warehouse
// note is marked received (生产入库), a purchase note's lines take their arrivals (采购入库), a
// purchase return's purchase lines their returns (购退入库), an outsourced order its received
// quantity (委外入库); "其他入库" takes materials picked one by one. "待付" raises a payable.
class Lib_EnterInLibNoteForm : public LibraryNoteForm
{
    Q_OBJECT
public:
    explicit Lib_EnterInLibNoteForm(QWidget* parent = nullptr);

    static const NoteForm& description();
    static const NoteForm& viewDescription();

    // The loads the pick lists call with the chosen number (对应单号 is set to it).
    bool loadSendToWarehouseNote(const QString& number);
    bool loadOutsourcedOrder(const QString& number);
    bool loadPurchaseNote(const QString& number);
    bool loadPurchaseReturn(const QString& number);
    // Chooses the type by its name, as the user does in the chooser.
    void chooseType(const QString& name);
    // 对应单号's list for the type chosen; 交库单位's provider list; the grid's material list.
    void pickSource();
    void pickProvider();
    void pickMaterials();

protected:
    Lib_EnterInLibNoteForm(const NoteForm& form, bool entry, QWidget* parent);

    bool validate() override;
    void writeHeader(db::Connection& c, const QString& number) override;
    void beforeLines(db::Connection& c, const QString& number) override;
    QStringList lineTableColumns() const override;
    QVariantList lineValues(const QString& number, int row) const override;
    void lineEffects(db::Connection& c, const QString& number, int row) override;
    stock::Writer writer() const override { return stock::Writer::InLibraryNote; }
    stock::Line stockLine(int row) const override;
    void afterLines(db::Connection& c, const QString& number, const std::vector<int>& rows,
                    const std::vector<stock::BookedLine>& booked) override;
    void resetHeader() override;
    void loadNote(db::Connection& c, const QString& number) override;
    print::ShortOrA4Print printJob() const override;
    void pickHeader(const char* column) override;
    void pickInGrid() override { pickMaterials(); }
    void boxChecked(QWidget* box) override;

private:
    void typeChanged();
    void showTotal();
    double total() const;
    QString source() const;
    // Code 104: 交库单位 is looked up as a provider; one that is not registered can only be
    // paid at once. False when the payment had to become "即结". saving: a lookup that fails
    // throws, for the save to report.
    bool checkOtherInboundParty(bool saving = false);
    void setPayment(const QString& payment, bool locked);

    // The purchase return as it was read: its flags decide what the save marks.
    bool m_returnIssued = false;   // 出库标志
    bool m_returnReceived = false; // 入库标志
    QString m_returnPurchase;      // 采购单号 of the return, read again at save
    QString m_lastType;
};

} // namespace warehouse
