#pragma once

#include "admin/DatabaseBackup.h"

#include <QProgressDialog>

namespace admin {

// The progress of a backup or a restore while the user waits: a bar (moving to and fro while
// the percentage is unknown) and 取消.
class BackupProgressDialog : public QProgressDialog
{
    Q_OBJECT
public:
    BackupProgressDialog(const QString& label, QWidget* parent = nullptr);

    // What DatabaseBackup calls: shows the percentage, lets the window breathe, and answers
    // false once 取消 was pressed.
    DatabaseBackup::Progress progress();
};

} // namespace admin
