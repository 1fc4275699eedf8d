#pragma once

#include "core/RecordEditForm.h"

class QTableView;

namespace masterdata {

// 物料信息设置: the materials of the signed-in organisation. A new material's number is
// drawn from its category (the category number and a five-digit serial) as soon as the
// category is chosen. The stock row follows the material: its warehouse and alarm levels
// on every modification, and it goes with the material. A material that holds stock or has
// been moved is not deleted.
class Bas_InitMaterInfoForm : public core::RecordEditForm
{
    Q_OBJECT
public:
    explicit Bas_InitMaterInfoForm(QWidget* parent = nullptr);
    static const core::RecordForm& description();

    // The categories of the organisation, shown beside the materials for reference.
    QTableView* categoryGrid() const { return referenceGrid(); }

protected:
    QString drawKey(db::Connection& connection) const override;
    void writeNew(db::Connection& connection) override;
    bool writeModified(db::Connection& connection, const QString& key) override;
    int removeRecord(db::Connection& connection, const QString& key) override;

private:
    void categoryChanged();
    // 单位 is the stock unit under another name, whatever a material held before.
    void unitFollowsStockUnit();
};

} // namespace masterdata
