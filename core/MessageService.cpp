#include "core/MessageService.h"

#include "core/DialogMessageService.h"
#include "core/services/DiagnosticsLog.h"

namespace core {

namespace {
MessageService* g_installed = nullptr;
}

MessageService& MessageService::instance()
{
    static DialogMessageService dialogs;
    return g_installed ? *g_installed : dialogs;
}

void MessageService::install(MessageService* service)
{
    g_installed = service;
}

void showMessage(const QString& text)
{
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
    showError(QString(), databaseErrorMessage(error, doing));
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
