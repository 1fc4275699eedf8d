#pragma once

#include "core/EditFormBase.h"

#include <QDate>

class QRadioButton;

namespace admin {

// 数据库备份: a complete copy of the database in use, taken while the others go on working,
// into the day's file of the backup folder; or the transaction log emptied and the database
// shrunk.
class Sys_BackupDataBaseForm : public core::EditFormBase
{
    Q_OBJECT
public:
    explicit Sys_BackupDataBaseForm(QWidget* parent = nullptr);

    void run(); // 备份: the action the radio buttons choose

    QRadioButton* fullButton() const { return m_full; }
    QRadioButton* differentialButton() const { return m_differential; }
    QRadioButton* clearLogButton() const { return m_clearLog; }
    // The day's file: Lumra_EAP_DByyyyMMdd.Bak in the backup folder.
    QString dayFile() const;

protected:
    CommandState commandState() const override { return {}; }
    void deleteInGrid() override {}
    void showEvent(QShowEvent* event) override;

private:
    bool backUp();
    bool clearLog();

    QRadioButton* m_full;
    QRadioButton* m_differential;
    QRadioButton* m_clearLog;
    bool m_placed = false;
};

} // namespace admin
