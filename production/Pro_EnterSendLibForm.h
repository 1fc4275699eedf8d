#pragma once

#include "core/DocumentEntryForm.h"

class QLineEdit;

namespace production {

// 生产送库录入: finished products of one approved, picked production note sent to the
// warehouse. The save adds the quantity sent to the note's 入库数量 in the database (two
// notes saved at once both count) and sets its 入库状态, and, with 同步入库, takes the goods
// in at once with an in-library note of type 102 booked into the product's own warehouse, all
// in one transaction. A note no longer approved takes nothing.
class Pro_EnterSendLibForm : public core::DocumentEntryForm
{
    Q_OBJECT
public:
    explicit Pro_EnterSendLibForm(QWidget* parent = nullptr);

    static const core::DocumentForm& description();

    QLineEdit* clientBox() const { return m_client; }
    // The production-note pick list (the button, or a double-click in the note box).
    void pickNote();
    // The pick list's 生产送库录入 branch: the note's product as the one line, with what is
    // still to come. False when the note is not there.
    bool loadNote(const QString& number);
    // 保存 as the toolbar runs it.
    void save();

protected:
    bool validateHeader() override;
    void bookEffects(db::Connection& c, const SavedDocument& document) override;
    void headerReset() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_client;
    QString m_clientNumber;
};

} // namespace production
