/*
 * Builds a modal progress dialog around the callback that DatabaseBackup calls during a backup or
 * restore. Each percentage becomes a bar position, a negative value becomes a busy bar, and the
 * callback's return value reports whether 取消 was pressed.
 */
#include "admin/BackupProgressDialog.h"

#include <QCoreApplication>

namespace admin {

BackupProgressDialog::BackupProgressDialog(const QString& label, QWidget* parent)
    : QProgressDialog(label, QStringLiteral("取消"), 0, 100, parent)
{
    setObjectName(QStringLiteral("BackupProgress"));
    setWindowTitle(QStringLiteral("系统提示"));
    setWindowModality(Qt::ApplicationModal);
    // With auto close and auto reset both off, the dialog stays open at 100 and its canceled state
    // stays readable until the caller closes it.
    setAutoClose(false);
    setAutoReset(false);
    setMinimumDuration(0);
    setMinimumWidth(360);
    setValue(0);
}

DatabaseBackup::Progress BackupProgressDialog::progress()
{
    return [this](int percent) {
        if (percent < 0) {
            // A range of 0 to 0 draws the moving busy bar; the next known percentage restores the
            // range to 0 to 100.
            setRange(0, 0);
        } else {
            if (maximum() == 0)
                setRange(0, 100);
            setValue(percent);
        }
        // The work runs on this thread, so pending events are handled here; without this, a click
        // on 取消 would never be seen.
        QCoreApplication::processEvents();
        return !wasCanceled();
    };
}

} // namespace admin
