/*
 * Keeps every dialog the program raises in one list, in the order raised, and answers each one
 * without a user: questions get yes, and file dialogs get an empty path.
 */
#include "app/scenario/ScriptedMessages.h"

namespace scenario {

void ScriptedMessages::show(Kind kind, const QString& title, const QString& text)
{
    m_entries.append({kind, title, text});
}

bool ScriptedMessages::ask(const QString& title, const QString& text, Icon)
{
    m_entries.append({Kind::Question, title, text});
    return true;
}

void ScriptedMessages::notice(const QString& title, const QString& text)
{
    m_entries.append({Kind::Notice, title, text});
}

QString ScriptedMessages::openFile(const QString& caption, const QString&, const QString&, const QString&)
{
    m_entries.append({Kind::OpenFile, caption, QString()});
    return {};
}

QString ScriptedMessages::saveFile(const QString& caption, const QString&, const QString&, const QString&)
{
    m_entries.append({Kind::SaveFile, caption, QString()});
    return {};
}

// Only Message, Information, Warning and Error texts are kept, in the order shown; questions,
// notices and file dialogs are left out.
QStringList ScriptedMessages::complaints() const
{
    QStringList out;
    for (const Entry& e : m_entries)
        if (e.kind == Kind::Message || e.kind == Kind::Information || e.kind == Kind::Warning ||
            e.kind == Kind::Error)
            out << e.text;
    return out;
}

} // namespace scenario
