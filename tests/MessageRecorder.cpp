/*
 * Stands in for dialogs during tests. Every box is logged as an entry; questions take queued
 * answers and then defaultAnswer, and file dialogs take queued paths. An action registered for a
 * box's text runs once, while that box would be showing.
 */
#include "tests/MessageRecorder.h"

namespace test {

void MessageRecorder::show(Kind kind, const QString& title, const QString& text)
{
    m_entries.append({kind, title, text});
    runWhileShowing(text);
}

bool MessageRecorder::ask(const QString& title, const QString& text, Icon icon)
{
    m_entries.append({Kind::Question, title, text, icon});
    runWhileShowing(text);
    // Queued answers are used in order; once the queue is empty, every later question gets
    // defaultAnswer.
    return m_answers.isEmpty() ? defaultAnswer : m_answers.takeFirst();
}

void MessageRecorder::notice(const QString& title, const QString& text)
{
    // A notice is only logged and runs no registered action.
    m_entries.append({Kind::Notice, title, text});
}

QString MessageRecorder::openFile(const QString& caption, const QString&, const QString&, const QString&)
{
    m_entries.append({Kind::OpenFile, caption, QString()});
    // An empty path is returned when none is queued, as a cancelled dialog would give.
    return m_files.isEmpty() ? QString() : m_files.takeFirst();
}

QString MessageRecorder::saveFile(const QString& caption, const QString&, const QString&, const QString&)
{
    m_entries.append({Kind::SaveFile, caption, QString()});
    return m_files.isEmpty() ? QString() : m_files.takeFirst();
}

void MessageRecorder::runWhileShowing(const QString& text)
{
    // Only the first action registered for the text runs, and it is used up.
    for (qsizetype i = 0; i < m_whileShowing.size(); ++i)
        if (m_whileShowing[i].first == text) {
            // Taken out first: what it does may show another box.
            const std::function<void()> action = m_whileShowing.takeAt(i).second;
            action();
            return;
        }
}

QStringList MessageRecorder::texts() const
{
    QStringList out;
    for (const Entry& e : m_entries)
        out << e.text;
    return out;
}

} // namespace test
