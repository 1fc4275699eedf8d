#pragma once

#include <QString>
#include <QVariantList>
#include <stdexcept>

namespace db {

// A failed statement: what was sent and what the server answered. It travels up to the
// one place that shows it to the user.
class Error : public std::runtime_error
{
public:
    enum class Kind
    {
        Statement,
        UniqueViolation,
        Connection,
        Unsupported,
        // A deadlock, a serialization failure or a lock held too long by another workstation:
        // the server gave the transaction up, and the whole of it may succeed when run again.
        Conflict,
        // A value no statement may carry (a NUL character in typed text).
        InvalidValue,
        // The disk holding the database is full: nothing of the statement was written.
        DiskFull,
        // The database file or its folder may only be read.
        ReadOnly,
        // The line to the server dropped while COMMIT was under way and the server could not be
        // asked afterwards: the transaction may or may not be stored.
        Unconfirmed
    };

    Error(Kind kind, const QString& statement, const QString& serverText);

    Kind kind() const { return m_kind; }
    bool isUniqueViolation() const { return m_kind == Kind::UniqueViolation; }
    bool isConflict() const { return m_kind == Kind::Conflict; }
    const QString& statement() const { return m_statement; }
    const QString& serverText() const { return m_serverText; }
    // The values bound to the statement, when the connection knows them: they belong in the
    // diagnostics log beside the statement, never in a box.
    const QVariantList& values() const { return m_values; }
    void setValues(const QVariantList& values) { m_values = values; }
    // The server's message as a user may read it: its first line. PostgreSQL goes on with
    // lines that quote the statement ("LINE 1: ...") and the values of a refused row
    // ("DETAIL: Key (...)=(...)"); those are for the diagnostics log.
    QString serverMessage() const;
    // The server's text followed by the statement: for the administrator's tools and logs,
    // never for a message box.
    QString text() const;

private:
    Kind m_kind;
    QString m_statement;
    QString m_serverText;
    QVariantList m_values;
};

} // namespace db
