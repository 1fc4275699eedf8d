#pragma once

#include "core/FunctionWindow.h"
#include "core/GridColumn.h"
#include "core/QueryForm.h"

class QGridLayout;
class QLineEdit;
class QTableView;
class QToolBar;

namespace core {
class RowSetModel;
}
namespace print {
class ReportPreview;
}

namespace production {

// 生产领料查询: the organisation's pick plans; 查看 shows one.
class Pro_FindMaterialPlanForm : public core::QueryForm
{
    Q_OBJECT
public:
    explicit Pro_FindMaterialPlanForm(QWidget* parent = nullptr);
    static core::QueryDescription description();
};

// 生产送库查询: the organisation's send-to-warehouse notes; 查看 shows one.
class Pro_FindSendLibForm : public core::QueryForm
{
    Q_OBJECT
public:
    explicit Pro_FindSendLibForm(QWidget* parent = nullptr);
    static core::QueryDescription description();
};

// A stored document shown read-only: its header boxes above its lines, opened by number
// (the extra "open" of a query's 查看).
class StoredNoteView : public core::FunctionWindow
{
    Q_OBJECT
public:
    QLineEdit* headerBox(const QString& column) const;
    core::RowSetModel* lines() const { return m_lines; }
    QTableView* lineGrid() const { return m_grid; }
    QToolBar* toolBar() const { return m_toolBar; }
    const QString& number() const { return m_number; }
    // Loads the document; false when it is not there.
    bool open(const QString& number);
    void applyExtras(const QVariantMap& extras) override;

protected:
    struct HeaderBox
    {
        const char* column;
        const char* caption;
    };
    StoredNoteView(const QString& component, QList<HeaderBox> header, QList<core::GridColumn> columns,
                   QWidget* parent);
    // The header row and the lines' statement (with its parameters) of a number.
    virtual QString headerStatement() const = 0;
    virtual QString lineStatement() const = 0;
    virtual QString lineOrder() const = 0;

private:
    QList<HeaderBox> m_header;
    QList<QLineEdit*> m_boxes;
    QToolBar* m_toolBar;
    QTableView* m_grid;
    core::RowSetModel* m_lines;
    QString m_number;
};

// The pick plan shown; 打印 prints it on 领料计划.
class Pro_ShowMaterialPlanForm : public StoredNoteView
{
    Q_OBJECT
public:
    explicit Pro_ShowMaterialPlanForm(QWidget* parent = nullptr);
    print::ReportPreview* print();

protected:
    QString headerStatement() const override;
    QString lineStatement() const override;
    QString lineOrder() const override;
};

// The send-to-warehouse note shown; it has no print.
class Pro_ShowSendLibNoteForm : public StoredNoteView
{
    Q_OBJECT
public:
    explicit Pro_ShowSendLibNoteForm(QWidget* parent = nullptr);

protected:
    QString headerStatement() const override;
    QString lineStatement() const override;
    QString lineOrder() const override;
};

} // namespace production
