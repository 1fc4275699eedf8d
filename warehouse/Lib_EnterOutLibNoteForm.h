#pragma once

#include "warehouse/LibraryNoteForm.h"

namespace warehouse {

// 出库单录入: goods leaving the warehouse. The note's type (its 类型名称) decides its source:
// a material pick plan (领用出库, which it closes), a sales note (销售出库, a receivable for
// "待付" or the money into the default cash account for "即结"), a delivery note (发货出库,
// which it closes, raising what its lines and their production notes have delivered) or an
// approved other-outbound request (其他出库, which it marks issued). No line goes out above
// the stock on hand, as shown when it was loaded and as stored at the save.
class Lib_EnterOutLibNoteForm : public LibraryNoteForm
{
    Q_OBJECT
public:
    explicit Lib_EnterOutLibNoteForm(QWidget* parent = nullptr);

    static const NoteForm& description();
    static const NoteForm& viewDescription();

    // The loads the pick lists call with the chosen number (对应单号 is set to it).
    bool loadPickPlan(const QString& number);
    bool loadSalesNote(const QString& number);
    bool loadDeliveryNote(const QString& number);
    bool loadOtherRequest(const QString& number);
    // Chooses the type by its name, as the user does in the chooser.
    void chooseType(const QString& name);
    // 对应单号's list for the type chosen; 收货单位's client list and the grid's material list
    // (其他出库).
    void pickSource();
    void pickClient();
    void pickMaterials();
    QString payment() const;

protected:
    Lib_EnterOutLibNoteForm(const NoteForm& form, bool entry, QWidget* parent);

    bool validate() override;
    void writeHeader(db::Connection& c, const QString& number) override;
    void beforeLines(db::Connection& c, const QString& number) override;
    QStringList lineTableColumns() const override;
    QVariantList lineValues(const QString& number, int row) const override;
    bool writesLine(int row) const override;
    void lineEffects(db::Connection& c, const QString& number, int row) override;
    stock::Writer writer() const override { return stock::Writer::OutLibraryNote; }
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
    QString source() const;
    double total() const;
    // 销售出库 and 发货出库: 收货单位 is looked up as a client of the organisation; one that is
    // not registered can only pay at once. False when the payment had to become "即结".
    // saving: a lookup that fails throws, for the save to report.
    bool checkClient(bool saving = false);
    void setPayment(const QString& payment, bool locked);

    QString m_lastType;
};

} // namespace warehouse
