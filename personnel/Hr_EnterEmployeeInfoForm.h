#pragma once

#include "core/RecordEditForm.h"

#include <QHash>

namespace personnel {

// 员工信息录入: the organisation's employees, numbered per department, with a photo and four
// grids of detail rows. Detail rows are written to their tables as soon as the user leaves
// them, not at 保存: the rows of a new employee wait under the number drawn for it, go with
// it when the save has to draw another number, and are deleted again when the new employee is
// never saved (撤消, closing the window). A move to another department renumbers the
// employee and every detail row in one transaction.
class Hr_EnterEmployeeInfoForm : public core::RecordEditForm
{
    Q_OBJECT
public:
    explicit Hr_EnterEmployeeInfoForm(QWidget* parent = nullptr);
    ~Hr_EnterEmployeeInfoForm() override;

    static const core::RecordForm& description();

    // Writes the detail rows typed or changed so far (what leaving a grid does); grid -1:
    // every grid. False when the database refused them (the message is shown).
    bool postDetails(int grid = -1);
    // The department box took a department (picked, or emptied): the number follows it.
    void departmentChanged();

protected:
    bool mayEnterDetails(int grid) override;
    bool mayRemoveDetailRow(int grid, int row) override;
    bool checkBox(QWidget* box, Moment moment) override;
    void writeNew(db::Connection& connection) override;
    bool writeModified(db::Connection& connection, const QString& key) override;
    QString drawKey(db::Connection& connection) const override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QString department() const;
    // The number the detail rows are written under now: the stored employee's while
    // modifying, the number drawn for a new one.
    QString detailNumber() const;
    void started();
    // Deletes the detail rows written for a new employee that was not saved.
    void discardUnsaved();
    void clearLeavingDate();
    void moveDetailRows(db::Connection& connection, const QString& from, const QString& to, bool onlyPosted);
    void reloadGrid(int grid);

    QString m_oldNumber;               // the employee being modified, as stored
    QString m_postedNumber;            // a new employee's rows wait under this number
    QHash<int, QVariantList> m_posted; // by grid: the keys of rows written for a new employee
};

} // namespace personnel
