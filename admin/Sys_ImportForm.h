#pragma once

#include "admin/MasterDataImport.h"
#include "core/EditFormBase.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QStandardItemModel;
class QToolButton;

namespace admin {

// 基础资料导入: materials, clients or providers from a workbook or a CSV file. 预览 reads
// and checks the file and lists its rows, each refused one with its reason; 导入 is offered
// only when every row may be written, and then writes them all in one transaction, numbered
// as the record windows number, or nothing.
class Sys_ImportForm : public core::EditFormBase
{
    Q_OBJECT
public:
    explicit Sys_ImportForm(QWidget* parent = nullptr);

    void preview();    // 预览
    void importRows(); // 导入
    void browse();     // the file dialog of the file box

    QComboBox* kindBox() const { return m_kind; }
    QLineEdit* fileBox() const { return m_file; }
    QLabel* summary() const { return m_summary; }
    QStandardItemModel* rows() const { return m_rows; }
    const ImportPreview& currentPreview() const { return m_preview; }

protected:
    CommandState commandState() const override;
    void deleteInGrid() override {}

private:
    ImportKind kind() const;
    // The preview dropped: the kind or the file changed, so what was checked is no longer
    // what 导入 would write.
    void dropPreview();
    void showPreview(const QStringList& numbers = {});

    QComboBox* m_kind;
    QLineEdit* m_file;
    QToolButton* m_browse;
    QLabel* m_summary;
    QStandardItemModel* m_rows;
    ImportPreview m_preview;
    bool m_written = false; // the preview's rows are written: 导入 again would write them twice
};

} // namespace admin
