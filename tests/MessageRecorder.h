#pragma once

#include "core/MessageService.h"

#include <QList>
#include <QStringList>
#include <functional>

namespace test {

// Stands in for every dialog: records what the program said and answers from a script.
class MessageRecorder : public core::MessageService
{
public:
    struct Entry
    {
        Kind kind;
        QString title;
        QString text;
        Icon icon = Icon::Question; // questions only
    };

    void show(Kind kind, const QString& title, const QString& text) override;
    bool ask(const QString& title, const QString& text, Icon icon) override;
    void notice(const QString& title, const QString& text) override;
    QString openFile(const QString& caption, const QString& directory, const QString& filter,
                     const QString& fileName) override;
    QString saveFile(const QString& caption, const QString& directory, const QString& filter,
                     const QString& fileName) override;

    // Scripted answers, taken in order; when the script runs out questions answer
    // defaultAnswer and file dialogs are cancelled.
    void answer(bool yes) { m_answers << yes; }
    void chooseFile(const QString& path) { m_files << path; }
    bool defaultAnswer = true;
    // What happens while the box with this text is up, once, before it is answered: the user
    // (or a screen reader) closing another window under the box.
    void whileShowing(const QString& text, std::function<void()> action)
    {
        m_whileShowing.append({text, std::move(action)});
    }

    const QList<Entry>& entries() const { return m_entries; }
    QStringList texts() const;
    QString lastText() const { return m_entries.isEmpty() ? QString() : m_entries.back().text; }
    bool contains(const QString& text) const { return texts().contains(text); }
    void clear() { m_entries.clear(); }

private:
    void runWhileShowing(const QString& text);

    QList<Entry> m_entries;
    QList<std::pair<QString, std::function<void()>>> m_whileShowing;
    QList<bool> m_answers;
    QStringList m_files;
};

} // namespace test
