/*
 * Declares the MessageService that shows real Qt dialogs: modal message boxes, yes/no questions, a
 * timed sliding notice, and file choosers for opening and saving, each overriding the abstract
 * service's method of the same signature.
 */
#pragma once

#include "core/MessageService.h"

namespace core {

// The real dialogs.
class DialogMessageService : public MessageService
{
public:
    void show(Kind kind, const QString& title, const QString& text) override;
    bool ask(const QString& title, const QString& text, Icon icon) override;
    void notice(const QString& title, const QString& text) override;
    void timedNotice(const QString& title, const QString& text, const NoticeTiming& timing) override;
    QString openFile(const QString& caption, const QString& directory, const QString& filter,
                     const QString& fileName) override;
    QString saveFile(const QString& caption, const QString& directory, const QString& filter,
                     const QString& fileName) override;
};

} // namespace core
