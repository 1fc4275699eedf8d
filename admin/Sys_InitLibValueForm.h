#pragma once

#include "core/EditFormBase.h"

class QLabel;
class QLineEdit;

namespace core {
class ChooserBox;
class RowSetModel;
} // namespace core

namespace admin {

// 库存初始化: the opening stock of a material (quantity, average cost, value, alarm levels),
// written straight into its stock row without a movement row. Meant for setting up the
// warehouse only: a later save overwrites whatever the bookings have accumulated, and the
// status bar says so. Each save needs a material chosen again.
class Sys_InitLibValueForm : public core::EditFormBase
{
    Q_OBJECT
public:
    explicit Sys_InitLibValueForm(QWidget* parent = nullptr);

    void listMaterials();
    // Double-click on a material: its figures into the edit fields.
    void chooseMaterial(int row);
    void save();

    core::ChooserBox* categoryBox() const { return m_category; }
    core::RowSetModel* model() const { return m_model; }
    QLineEdit* edit(const char* column) const;
    QLabel* valueLabel() const { return m_value; }
    QLabel* noticeLabel() const { return m_notice; }

protected:
    CommandState commandState() const override { return {true, false}; }
    void deleteInGrid() override {}
    void boxLeft(QWidget* box) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void computeValue();

    core::ChooserBox* m_category;
    QTableView* m_grid;
    core::RowSetModel* m_model;
    QLineEdit* m_warehouseName;
    QString m_warehouse; // the chosen material's warehouse number
    QLabel* m_material;
    QLabel* m_description;
    QLabel* m_size;
    QLabel* m_unit;
    QLineEdit* m_onHand;
    QLineEdit* m_inTransit;
    QLineEdit* m_averageCost;
    QLineEdit* m_minimum;
    QLineEdit* m_maximum;
    QLabel* m_value;
    QLabel* m_notice;
};

} // namespace admin
