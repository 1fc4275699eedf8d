#pragma once

#include "core/DocumentEntryForm.h"

#include <span>

class QLineEdit;
class QTableView;
class QGridLayout;

namespace print {
class ReportPreview;
}

namespace production {

class MaterialDelegate;

// The six process slots of a production note, in the order the process list fills them.
extern const char* const kProcessSlots[6];

// The note windows: each shows the header its own way.
enum class NoteWindow
{
    Entry,    // 生产单录入: everything typed or picked
    Edit,     // 生产单修改: dates, client, department, remarks; the rest read-only
    Approval, // 生产单审批 and the display: the approval box
};
// The header fields of a note window (static data, one list per kind).
std::span<const core::Field> noteHeader(NoteWindow window);
// The material rows of a note window.
std::span<const core::LineColumn> noteMaterials(NoteWindow window);

// The production-note pick list (Pro_ListProductNoteForm): the organisation's notes with the
// client and the product, searched by the product's name; each caller adds its condition.
const core::PickList& productNoteList();

// What the production-note windows share: the header with the client and the product, the
// process list kept in the note's six process slots, the material rows the job consumes
// (Pro_生产单物料领用表, written by the window itself since they show the material's name
// beside the stored columns), loading a stored note, and the printed note.
class ProductNoteForm : public core::DocumentEntryForm
{
    Q_OBJECT
public:
    core::LinesModel* processes() const { return m_processes; }
    QTableView* processGrid() const { return m_processGrid; }
    core::LinesModel* materials() const { return m_materials; }
    QTableView* materialGrid() const { return m_materialGrid; }
    // 制作内容: the product's name (the material number is kept in the hidden 物料编号).
    QLineEdit* productBox() const { return m_product; }
    // 金额 = 数量 × 单价 rounded to 2 decimals.
    QLineEdit* amountBox() const { return m_amount; }
    // The client's shop, where the window shows it.
    QLineEdit* shopBox() const { return m_shop; }
    QLineEdit* edit(const char* column) const;

    // Loads the stored note: its header, product name, processes and material rows. False
    // (the user is told) when it is not there.
    bool openNote(const QString& number, Mode mode);
    void applyExtras(const QVariantMap& extras) override;

    // 打印: the production note on its template, the processes ticked beside their names.
    // Where approvedOnly, the stored note must be approved first. The preview; null when
    // refused.
    print::ReportPreview* printNote();

protected:
    // The function whose rights the window's own commands check: its caption's.
    virtual QString rightsFunction() const { return caption(); }

    // withShop: the client's shop is shown beside the client.
    ProductNoteForm(const core::DocumentForm& form, std::span<const core::LineColumn> materialColumns,
                    bool withShop, QWidget* parent);

    // The mode a note handed over by another window opens in.
    void openIn(Mode mode)
    {
        m_noteOpenMode = mode;
        setOpenMode(mode);
    }
    // The number of processes the print places, and whether it waits for the approval.
    void setPrintRule(int processes, bool approvedOnly)
    {
        m_printedProcesses = processes;
        m_printApprovedOnly = approvedOnly;
    }
    // Whether the material rows and the product can change now.
    virtual bool materialsChange() const { return mode() == Mode::Enter || mode() == Mode::Modify; }
    // The window's own boxes follow the mode (called whenever the commands are refreshed).
    virtual void followMode();
    CommandState commandState() const override;
    bool validateLines() override { return true; }
    void deleteInGrid() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // The cell being edited in the material grid goes into its row.
    void commitMaterialEditor();
    // The process list into the hidden slot fields: the first six names, in list order.
    void fillProcessSlots();
    // The non-empty process slots of a stored note's row appended to the process list.
    void appendProcesses(const db::RowSet& note);
    // The stored material rows of a note, also those whose material was deleted since.
    void loadMaterialRows(db::Connection& connection, const QString& number);
    // Writes the rows holding a material and a quantity other than 0; withCut: also the cut
    // sizes. Throws db::Error.
    void writeMaterialRows(db::Connection& connection, const QString& number, bool withCut) const;
    void recomputeAmount();
    // Opens the material pick list for the material grid under that tag.
    void pickMaterials(const char* tag);
    QGridLayout* headerLayout() const;

private:
    void loadProduct(const QString& material);

    core::LinesModel* m_processes = nullptr;
    QTableView* m_processGrid = nullptr;
    core::LinesModel* m_materials = nullptr;
    QTableView* m_materialGrid = nullptr;
    MaterialDelegate* m_delegate = nullptr;
    QLineEdit* m_product = nullptr;
    QLineEdit* m_amount = nullptr;
    QLineEdit* m_shop = nullptr;
    Mode m_noteOpenMode = Mode::View;
    int m_printedProcesses = 6;
    bool m_printApprovedOnly = false;
};

} // namespace production
