#pragma once

#include "core/DocumentEntryForm.h"
#include "core/services/MoneyLedger.h"

#include <QHash>
#include <initializer_list>

class QComboBox;
class QLineEdit;
class QRadioButton;

namespace core {
class ChooserBox;
class LookupBox;
struct Condition;
struct LineSource;
} // namespace core

namespace finance {

// The receipt and the payment entry: money into or out of one of the organisation's accounts,
// by cash or transfer, against a party (the payer of a receipt, the payee of a payment), with
// the open receivables or payables it settles picked as lines. The account sets cash or
// transfer; the kind "现金入行" or "提取现金" makes the organisation's cash account the party.
// Each window names its columns and texts, and keeps its own checks and bookings.
class MoneyMemoForm : public core::DocumentEntryForm
{
    Q_OBJECT
public:
    // The columns and texts that differ between the receipt and the payment.
    struct Names
    {
        const char* number;       // the document number column
        const char* amount;       // the header amount
        const char* party;        // the party's name as stored
        const char* partyAccount; // the party's account number
        const char* payKind;      // "现金" or "转帐", as the radio buttons show it
        const char* lineAmount;   // the amount a line settles
        const char* tag;          // the caller tag of the pick lists
        const char* ownCash;      // the kind that takes the organisation's cash account as party
        const char* picked;       // an open item picked twice
        const char* amountFirst;  // lines before the amount
        const char* partyFirst;   // lines before the party
        const char* transferText; // the transfer button's text
        const char* payKindCaption;
        const char* kinds[6] = {}; // 款项类别, the first shown first; the rest empty
    };

    core::ChooserBox* accountBox() const;
    core::LookupBox* partyBox() const;
    QRadioButton* cashButton() const { return m_cash; }
    QRadioButton* transferButton() const { return m_transfer; }
    QComboBox* kindBox() const { return m_kind; }

    // The open item a line settles: its 序号 in the receivables or payables (0 for none).
    qint64 pickedOf(int line) const { return m_picked.value(line); }
    // Double-click on the grid: the party's open items, several may be chosen at once.
    void pickOpenItems();
    // 打印: the saved document through its format row.
    void print();

    void applyExtras(const QVariantMap& extras) override;

protected:
    MoneyMemoForm(const core::DocumentForm& form, const Names& names, QWidget* parent);

    // The open items offered for the party, and which of the list's columns names the party.
    virtual const core::LineSource* openItems() const = 0;
    virtual core::Condition openItemsOfParty() const = 0;
    // After a pick appended a line; and when the kind changed or the header was reset.
    virtual void linePicked() {}
    virtual void kindChanged() {}
    virtual QString reportName() const = 0;

    void headerReset() override;
    void afterSave(const QString& number) override;
    bool mayEnterLines() override;
    bool checkBox(QWidget* box) override;
    bool receiveHeaderPick(const core::Field& field, const db::RowSet& rows, int row) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    QLineEdit* edit(const char* column) const;
    QString name(const char* column) const { return QString::fromUtf8(column); }
    double amount() const;
    bool cash() const;
    money::MoneyDocument moneyDocument(const QString& number) const;

    // The header boxes that must hold something before a save, in order: the first empty one
    // is said and takes the cursor. A date emptied and never left becomes today's, as leaving
    // it would have made it (the journal rows are dated with it).
    struct Required
    {
        const char* column;
        QWidget* focus;
        const char* message;
    };
    bool requireFilled(std::initializer_list<Required> required);

    // The settlements of the lines that name an open item and an amount, with each item's line.
    QList<money::Settlement> settlements(QHash<qint64, int>& lineOf) const;
    // Refuses the save at the line of the first item another workstation closed since it was
    // picked; the message takes the item's document (that column of the table's row) as %1.
    void refuseClosedElsewhere(db::Connection& connection, const money::SettlementResult& settled,
                               const QHash<qint64, int>& lineOf, const char* table,
                               const char* documentColumn, const char* message);

    // The stored document, shown: 打印 and 关闭 only, the other commands leave the toolbar and
    // their keys.
    void becomeView();

    const Names m_names;
    // The lines are typed, as any document's, rather than picked from the open items.
    bool m_linesTyped = false;

private:
    void accountChosen();
    void showParty();
    void showPayKind();
    void takeOwnCashAccount();
    void followLines();

    QRadioButton* m_cash = nullptr;
    QRadioButton* m_transfer = nullptr;
    QComboBox* m_kind = nullptr;
    QList<qint64> m_picked; // by line
};

} // namespace finance
