/*
 * Picks the message service every short form calls: an installed one when set, otherwise a dialog
 * service built on first use. The short forms only fill in the kind and the title. saveFailedText
 * turns the database error kinds a clerk can act on into fixed texts and leaves any other error to
 * the caller's usual text.
 */
#include "core/MessageService.h"

#include "core/DialogMessageService.h"
#include "core/services/DiagnosticsLog.h"
#include "db/Error.h"

namespace core {

namespace {
MessageService* g_installed = nullptr;
}

MessageService& MessageService::instance()
{
    // A function-static service, so install(nullptr) always has something to fall back on, and no
    // dialog service exists until it is first asked for.
    static DialogMessageService dialogs;
    return g_installed ? *g_installed : dialogs;
}

void MessageService::install(MessageService* service)
{
    g_installed = service;
}

void showMessage(const QString& text)
{
    // A plain message has no title of its own.
    MessageService::instance().show(MessageService::Kind::Message, QString(), text);
}

void showInformation(const QString& title, const QString& text)
{
    MessageService::instance().show(MessageService::Kind::Information, title, text);
}

void showWarning(const QString& title, const QString& text)
{
    MessageService::instance().show(MessageService::Kind::Warning, title, text);
}

void showError(const QString& title, const QString& text)
{
    MessageService::instance().show(MessageService::Kind::Error, title, text);
}

void showDatabaseError(const db::Error& error, const QString& doing)
{
    // The empty title gives the program's own title.
    showError(QString(), databaseErrorMessage(error, doing));
}

QString saveFailedText(const db::Error& error, const QString& usual)
{
    switch (error.kind()) {
    case db::Error::Kind::DiskFull:
        return QStringLiteral("磁盘已满, 刚才的保存操作没有完成, 请清理出磁盘空间后再进行保存!");
    case db::Error::Kind::Conflict:
        return QStringLiteral(
            "数据库正忙, 其他工作站占用着数据库, 刚才的保存操作没有完成, 请稍后再进行保存!");
    case db::Error::Kind::Unconfirmed:
        // Neither "saved" nor "not saved" is the truth here; saving again blindly could store
        // the document twice.
        return QStringLiteral(
            "保存时与数据库服务器的连接中断, 无法确认刚才的保存是否完成; 请待通讯正常后查看是否已经保存, "
            "没有保存时再进行保存!");
    case db::Error::Kind::ReadOnly:
        return QStringLiteral(
            "数据库文件只能读不能写, 刚才的保存操作没有完成, 请系统管理员检查数据库文件的权限!");
    // Any other kind keeps the caller's usual text.
    default:
        return usual;
    }
}

bool askQuestion(const QString& title, const QString& text, MessageService::Icon icon)
{
    return MessageService::instance().ask(title, text, icon);
}

void showNotice(const QString& title, const QString& text)
{
    MessageService::instance().notice(title, text);
}

void showNotice(const QString& title, const QString& text, const NoticeTiming& timing)
{
    MessageService::instance().timedNotice(title, text, timing);
}

} // namespace core
