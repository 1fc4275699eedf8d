#pragma once

#include "production/ProductNoteForm.h"

namespace production {

// 生产单录入: a production note typed in, with its processes and the materials the job
// consumes. A product typed by name becomes a finished-goods material of the year when the
// note is saved; the save is one unit: that material, the note under the organisation's
// approval rule, then its material rows. 旧单 copies an earlier note of the client.
class Pro_EnterProductNoteForm : public ProductNoteForm
{
    Q_OBJECT
public:
    explicit Pro_EnterProductNoteForm(QWidget* parent = nullptr);

    static const core::DocumentForm& description();

    // Whether the save will create a finished-product material from the typed product.
    bool productMarked() const { return m_mark; }
    // 旧单: the production-note pick list of the chosen client.
    void copyOldNote();
    // Loads an old note into the new one (the pick list's 生产单录入 branch).
    bool loadOldNote(const QString& number);
    // Double-click in the process list: the dictionary's processes.
    void pickProcess();
    // The product button: the client's materials.
    void pickProduct();

protected:
    bool validateHeader() override;
    void bookEffects(db::Connection& connection, const SavedDocument& document) override;
    void afterSave(const QString& number) override;
    void headerReset() override;
    void boxLeft(QWidget* box) override;
    void followMode() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setProduct(const QString& material, const QString& name);
    bool m_mark = false;
    QString m_created; // the material the last save created
};

} // namespace production
