#pragma once

#include "core/MessageService.h"

#include <QList>
#include <QStringList>

namespace scenario {

// The dialogs of an unattended run: every question is answered yes, file dialogs are
// cancelled, and what the program said is kept so that a step can tell a refusal from a save.
class ScriptedMessages : public core::MessageService
{
public:
    struct Entry
    {
        Kind kind;
        QString title;
        QString text;
    };

    void show(Kind kind, const QString& title, const QString& text) override;
    bool ask(const QString& title, const QString& text, Icon icon) override;
    void notice(const QString& title, const QString& text) override;
    QString openFile(const QString& caption, const QString& directory, const QString& filter,
                     const QString& fileName) override;
    QString saveFile(const QString& caption, const QString& directory, const QString& filter,
                     const QString& fileName) override;

    const QList<Entry>& entries() const { return m_entries; }
    // Messages, warnings and errors said since the last clear (questions and notices aside).
    QStringList complaints() const;
    void clear() { m_entries.clear(); }

private:
    QList<Entry> m_entries;
};

} // namespace scenario
