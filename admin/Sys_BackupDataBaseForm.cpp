/*
 * Builds the 数据库备份 window, where three radio buttons choose between writing a full copy of the
 * database to the day's backup file and emptying the transaction log, and the 备份 command carries
 * out the choice. run sends the clear-log choice to clearLog and both backup choices to backUp.
 * Both call DatabaseBackup on the main connection and report the outcome as a message, an error or
 * a database error, returning false after a failure. The label under the buttons shows the day's
 * file as it is worked out when the window is built; it is not refreshed later.
 */
#include "admin/Sys_BackupDataBaseForm.h"

#include "admin/BackupProgressDialog.h"
#include "admin/DatabaseBackup.h"
#include "core/MainWindowServices.h"
#include "core/MessageService.h"
#include "core/WindowServices.h"
#include "core/services/Clock.h"
#include "db/Connection.h"
#include "db/Error.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QVBoxLayout>

namespace admin {

Sys_BackupDataBaseForm::Sys_BackupDataBaseForm(QWidget* parent) : core::EditFormBase(parent)
{
    setObjectName(QStringLiteral("Sys_BackupDataBaseForm"));
    setWindowTitle(QStringLiteral("数据库备份"));
    setAttribute(Qt::WA_DeleteOnClose);

    addCommand(QStringLiteral("ToolButton1"), QStringLiteral("备份"),
               QStringLiteral("按下本按钮将会按照您所选择的方式备份数据库!"), QStyle::SP_DriveHDIcon,
               [this] { run(); });
    addCommand(QStringLiteral("ToolButton2"), QStringLiteral(" 关闭 "),
               QStringLiteral("按下本按钮将会关闭本窗口!"), QStyle::SP_DialogCloseButton,
               [this] { closeWindow(); });

    auto* box = new QGroupBox(QStringLiteral("备份方式"), this);
    box->setObjectName(QStringLiteral("RadioGroup1"));
    auto* layout = new QVBoxLayout(box);
    m_full = new QRadioButton(QStringLiteral("完全备份"), box);
    m_full->setObjectName(QStringLiteral("RadioButton1"));
    m_differential = new QRadioButton(QStringLiteral("差异备份"), box);
    m_differential->setObjectName(QStringLiteral("RadioButton2"));
    m_clearLog = new QRadioButton(QStringLiteral("清除数据日志"), box);
    m_clearLog->setObjectName(QStringLiteral("RadioButton3"));
    auto* group = new QButtonGroup(this);
    for (QRadioButton* b : {m_full, m_differential, m_clearLog}) {
        group->addButton(b);
        layout->addWidget(b);
    }
    // Full backup is the default choice, and the exclusive button group keeps exactly one choice
    // checked.
    m_full->setChecked(true);
    setHint(m_full, QStringLiteral("把整个数据库复制到当天的备份文件中, 替换当天已有的备份"));
    // Neither database keeps a map of the changes since the last full backup.
    setHint(m_differential, QStringLiteral("本系统的数据库不记录差异, 差异备份同样写入完整的数据库"));
    setHint(m_clearLog, QStringLiteral("清空数据库的事务日志并收缩数据库文件"));
    body()->addWidget(box);
    auto* where = new QLabel(this);
    where->setObjectName(QStringLiteral("Label1"));
    where->setWordWrap(true);
    where->setText(QStringLiteral("备份文件: ") + QDir::toNativeSeparators(dayFile()));
    body()->addWidget(where);
    body()->addStretch();
    resize(420, 260);
}

void Sys_BackupDataBaseForm::showEvent(QShowEvent* event)
{
    core::EditFormBase::showEvent(event);
    // Placement happens only on the first show, so a window the user has moved is not put back on
    // later shows.
    if (m_placed)
        return;
    m_placed = true;
    // The frame is moved to (30, 30) only when the form sits in an MDI subwindow; otherwise it
    // stays where the window system put it.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
        frame->move(30, 30);
}

QString Sys_BackupDataBaseForm::dayFile() const
{
    core::MainWindowServices* services = core::MainWindowServices::instance();
    // Without a main-window services instance, the folder falls back to Backup beside the
    // executable.
    const QString folder =
        services ? services->backupFolder()
                 : QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Backup"));
    // The name comes from today's date through the program's clock, so every backup taken on the
    // same day targets the same file.
    return QDir(folder).filePath(DatabaseBackup::fileName(core::Clock::today()));
}

void Sys_BackupDataBaseForm::run()
{
    if (m_clearLog->isChecked())
        clearLog();
    else
        backUp();
}

bool Sys_BackupDataBaseForm::backUp()
{
    const QString file = dayFile();
    try {
        // The dialog exists only inside the try block, so it is destroyed before any success or
        // failure message appears.
        BackupProgressDialog dialog(QStringLiteral("正在备份数据库, 请稍候..."), this);
        dialog.show();
        DatabaseBackup::backUp(core::mainConnection(), file, dialog.progress());
    } catch (const BackupError& e) {
        // A cancelled backup is reported as a plain message, and any other BackupError as an
        // error.
        if (e.cancelled())
            core::showMessage(e.message());
        else
            core::showError(QString(), e.message());
        return false;
    } catch (const db::Error& e) {
        core::showDatabaseError(e, QStringLiteral("备份数据库"));
        return false;
    }
    const QString where = QDir::toNativeSeparators(file);
    // Both backup choices write the same file; only the wording of the message depends on the full
    // button.
    core::showMessage(m_full->isChecked()
                          ? QStringLiteral("数据库完全备份完毕！文件保存于 %1 ！").arg(where)
                          : QStringLiteral("数据库差异备份完毕！文件保存于 %1 ！").arg(where));
    return true;
}

bool Sys_BackupDataBaseForm::clearLog()
{
    try {
        // The wait cursor is restored on both the success path and the db::Error path.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        DatabaseBackup::clearLog(core::mainConnection());
        QApplication::restoreOverrideCursor();
    } catch (const db::Error& e) {
        QApplication::restoreOverrideCursor();
        core::showDatabaseError(e, QStringLiteral("清除数据日志"));
        return false;
    }
    core::showMessage(QStringLiteral("数据日志文件收缩完毕！现在数据库的数据日志已经减少！！"));
    return true;
}

} // namespace admin
