#pragma once

#include "core/EditFormBase.h"
#include "core/QueryForm.h"

class QLabel;
class QLineEdit;

namespace core {
class RowSetModel;
}

namespace finance {

// 现金日记帐 and 银行日记帐: one account's journal rows of a date span in booking order, so that
// 余额 reads as the account's running balance. F5 on a row opens the document it came from:
// money out the payment view, money in the receipt view. 打印 prints the result rows.
class Cas_FindDiaryForm : public core::QueryForm
{
    Q_OBJECT
public:
    enum class Journal
    {
        Cash,
        Bank
    };
    explicit Cas_FindDiaryForm(Journal journal, QWidget* parent = nullptr);
    static core::QueryDescription description(Journal journal);

    // 查询: nothing while no account is chosen.
    void query();
    // F5 on a row: the view of its document; false when the row opens nothing.
    bool openDocument(int row);
    void printJournal();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Journal m_journal;
};

// 款项交割录入: cash of the default cash account handed from one person to another. The entry
// books nothing; the confirmation takes the money out.
class Cas_EnterGiveMemoryForm : public core::EditFormBase
{
    Q_OBJECT
public:
    explicit Cas_EnterGiveMemoryForm(QWidget* parent = nullptr);

    void newHandover();
    void saveHandover();
    bool entering() const { return m_entering; }
    QLineEdit* amountBox() const { return m_amount; }
    QLineEdit* giverBox() const { return m_giver; }
    QLineEdit* receiverBox() const { return m_receiver; }
    QLabel* balanceLabel() const { return m_balance; }
    QLabel* afterLabel() const { return m_after; }
    core::RowSetModel* model() const { return m_model; }

protected:
    CommandState commandState() const override;
    void deleteInGrid() override {}
    void boxLeft(QWidget* box) override;

private:
    void reload();
    void computeAfter();
    void setEntering(bool on);

    QWidget* m_fields;
    QLabel* m_balance;
    QLineEdit* m_amount;
    QLabel* m_after;
    QLineEdit* m_giver;
    QLineEdit* m_receiver;
    QTableView* m_grid;
    core::RowSetModel* m_model;
    double m_current = 0;
    bool m_entering = false;
};

// 款项交割确认: the handovers waiting; 确认 confirms the selected one and takes its amount out of
// the default cash account with a journal row, all in one transaction and only while the
// handover is still waiting.
class Cas_SureGiveMemoryForm : public core::QueryForm
{
    Q_OBJECT
public:
    explicit Cas_SureGiveMemoryForm(QWidget* parent = nullptr);
    static core::QueryDescription description();
    bool confirm(int row);
};

} // namespace finance
