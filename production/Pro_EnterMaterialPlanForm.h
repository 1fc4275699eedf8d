#pragma once

#include "core/DocumentEntryForm.h"

class QCheckBox;
class QLineEdit;

namespace print {
class ReportPreview;
}

namespace production {

// 领料计划: the materials one approved production note takes from the warehouse. The lines
// come from the note's material rows or from the material list; the save stores the plan,
// marks the note as picked while it is still approved and, with 同时出库, issues the lines
// at once with an out-library note of type 201, all in one transaction. Each line is held
// against the stock as stored at the save, under the lock of its stock row, so two plans
// never issue the same units; the stock shown only colours the lines. A plan window saves
// once; a new plan needs a new window.
class Pro_EnterMaterialPlanForm : public core::DocumentEntryForm
{
    Q_OBJECT
public:
    explicit Pro_EnterMaterialPlanForm(QWidget* parent = nullptr);

    static const core::DocumentForm& description();

    bool isSaved() const { return m_saved; }
    QCheckBox* issueBox() const { return m_issue; }
    QLineEdit* clientBox() const { return m_client; }
    QString noteNumber() const;

    // 选择 of the note list: a provisional plan number, the note, its client and its
    // material rows as the plan's lines. False when the note is not there.
    bool loadNote(const QString& number);
    // 保存 as the toolbar runs it.
    void save();
    // 删除一行: the current line.
    void deleteCurrentLine();
    // Double-click in the grid: the material list, each pick a line with its stock.
    void pickMaterials();
    // 打印: the plan on 领料计划, page n of m; the preview, null when refused.
    print::ReportPreview* print();

    void applyExtras(const QVariantMap& extras) override;

protected:
    bool validateHeader() override;
    bool validateLines() override;
    void bookEffects(db::Connection& c, const SavedDocument& document) override;
    void afterSave(const QString& number) override;
    void headerReset() override;
    CommandState commandState() const override;
    void deleteInGrid() override { deleteCurrentLine(); }
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QCheckBox* m_issue;
    QLineEdit* m_client;
    QString m_clientNumber;
    bool m_saved = false;
};

// The plan on its template 领料计划, fed by the print-format row, with the lines in their
// order; the preview, null when refused (the user is told).
print::ReportPreview* printPlan(db::Connection& connection, const QString& number, QWidget* parent);

} // namespace production
