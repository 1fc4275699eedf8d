#pragma once

#include "core/DocumentEntryForm.h"
#include "core/QueryForm.h"
#include "core/print/DocumentPrint.h"

namespace purchasing {

// 购退单录入: goods of one received purchase note sent back to its provider. The lines come
// from the purchase note; a line returns at most what arrived and was not yet returned, as
// typed and again at save against the purchase line as it then stands. The save writes the
// return with the approval columns of the organisation's control row; it books no stock and
// writes no log (the in-library note of type 购退入库 takes the goods out).
class Pur_EnterPurchasExitNoteForm : public core::DocumentEntryForm
{
    Q_OBJECT
public:
    explicit Pur_EnterPurchasExitNoteForm(QWidget* parent = nullptr);
    static const core::DocumentForm& description();

    // Replaces the lines with the purchase note's; false when it is not there.
    bool loadPurchase(const QString& number);
    // The purchase-note list of the organisation's received notes (the provider's, once chosen).
    void pickPurchase();
    // 打印: the stored return on the short form, beyond seven lines on A4.
    void printReturn();
    print::Prepared preparePrint();

protected:
    Pur_EnterPurchasExitNoteForm(const core::DocumentForm& form, QWidget* parent);

    bool validateHeader() override;
    bool validateLines() override;
    void bookEffects(db::Connection& c, const SavedDocument& document) override;
    bool receiveHeaderPick(const core::Field& field, const db::RowSet& rows, int row) override;
    void headerReset() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The materials' descriptions of lines loaded from the return.
    void describeLines();
    void addPrintCommand();

private:
    bool printable();
    print::ShortOrA4Print printJob() const;
    void lineChanged(const QModelIndex& from, const QModelIndex& to);
    QString m_purchaseProvider; // the provider of the purchase note loaded
    bool m_checkingLine = false;
};

// 购退单审批: one waiting return, passed or refused with an opinion. The decision is written
// only while the return still waits, so that of two approval windows on one return the second
// is refused and logs nothing.
class Pur_CheckPurchasExitNoteForm : public Pur_EnterPurchasExitNoteForm
{
    Q_OBJECT
public:
    explicit Pur_CheckPurchasExitNoteForm(QWidget* parent = nullptr);
    static const core::DocumentForm& description();
    bool openReturn(const QString& number);
    void applyExtras(const QVariantMap& extras) override;

protected:
    bool validateHeader() override;
    void bookEffects(db::Connection& c, const SavedDocument& document) override;
    void afterSave(const QString& number) override;

private:
    bool m_passing = false;
};

// 购退单查看: one return with its lines.
class Pur_ShowPurchasExitNoteForm : public Pur_EnterPurchasExitNoteForm
{
    Q_OBJECT
public:
    explicit Pur_ShowPurchasExitNoteForm(QWidget* parent = nullptr);
    static const core::DocumentForm& description();
    void applyExtras(const QVariantMap& extras) override;
};

// 购退单审批 (task list): the organisation's returns still waiting; 审批 opens one.
class Pur_ListPurchasExitNoteForm : public core::QueryForm
{
    Q_OBJECT
public:
    explicit Pur_ListPurchasExitNoteForm(QWidget* parent = nullptr);
    static core::QueryDescription description();
};

// 购退单查询: the returns of a span of days, searched in a column of the return, its provider
// or its materials; 查看 opens one.
class Pur_FindPurchasExitNoteForm : public core::QueryForm
{
    Q_OBJECT
public:
    explicit Pur_FindPurchasExitNoteForm(QWidget* parent = nullptr);
    static core::QueryDescription description();
};

} // namespace purchasing
