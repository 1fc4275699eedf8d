#pragma once

#include <QString>
#include <stdexcept>

namespace core {

// An action that must not happen, for a business reason, with the text the user is shown:
// a booking the ledgers refuse, a number that cannot be given, a document another
// workstation changed meanwhile, a pick the caller does not take. Services and window hooks
// throw it; the window bases catch it, undo the transaction, show the text, put the cursor
// on the line (and column) it names, and keep what the user typed.
class Refusal : public std::runtime_error
{
public:
    explicit Refusal(const QString& message, int line = -1, const QString& column = QString())
        : std::runtime_error(message.toStdString()), m_message(message), m_line(line), m_column(column)
    {
    }
    const QString& message() const { return m_message; }
    // The document line at fault (its row in the window's lines), -1 when none in particular.
    int line() const { return m_line; }
    // The line column at fault; empty when none in particular.
    const QString& column() const { return m_column; }

private:
    QString m_message;
    int m_line;
    QString m_column;
};

} // namespace core
