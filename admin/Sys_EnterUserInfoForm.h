#pragma once

#include "admin/UserAccounts.h"
#include "core/RecordEditForm.h"

class QLineEdit;
class QTreeWidget;

namespace admin {

// 用户管理: the organisation's users, each with an initial password and the rights granted
// function by function. The rights grid is filled from the function catalogue beside it; only
// the catalogue's leaves are granted, each once, and a user always keeps at least one right.
class Sys_EnterUserInfoForm : public core::RecordEditForm
{
    Q_OBJECT
public:
    explicit Sys_EnterUserInfoForm(QWidget* parent = nullptr);

    void newRecord() override;
    void modifyRecord() override;
    void saveRecord() override;

    // The pop-up's commands (new and modify state only; otherwise they do nothing).
    void addFunction(const QString& node); // 添加该项, double-click on a catalogue entry
    void addAllFunctions();                // 添加全部
    void clearFunctions();                 // 清空
    // Clicking a flag's title inverts that flag in every row.
    void invertFlag(const QString& column);

    QTreeWidget* catalogue() const { return m_catalogue; }
    QLineEdit* passwordBox() const { return m_password; }
    // The rights in the grid, in its order.
    QList<FunctionRight> rights() const;

protected:
    bool mayDelete(const QString& key) override;
    bool mayRemoveDetailRow(int grid, int row) override;
    void writeNew(db::Connection& connection) override;
    bool writeModified(db::Connection& connection, const QString& key) override;

private:
    void buildPages();
    void loadCatalogue();
    void addFunctions(const QStringList& functions);
    void showPage(int page);

    QTreeWidget* m_catalogue = nullptr;
    QLineEdit* m_password = nullptr;
};

} // namespace admin
