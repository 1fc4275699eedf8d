/*
 * Builds the exception's what() text as the server's words, then a line break and the statement
 * when there is one; serverMessage cuts the server's words down to a single trimmed line.
 */
#include "db/Error.h"

namespace db {

static std::string describe(const QString& statement, const QString& serverText)
{
    QString s = serverText;
    if (!statement.isEmpty())
        s += QStringLiteral("\n") + statement;
    return s.toStdString();
}

Error::Error(Kind kind, const QString& statement, const QString& serverText)
    : std::runtime_error(describe(statement, serverText)), m_kind(kind), m_statement(statement),
      m_serverText(serverText)
{
}

QString Error::serverMessage() const
{
    const QString trimmed = m_serverText.trimmed();
    const qsizetype end = trimmed.indexOf(u'\n');
    // With no line break the whole trimmed text is returned, so a one-line message comes back as
    // it is.
    return (end < 0 ? trimmed : trimmed.left(end)).trimmed();
}

QString Error::text() const
{
    return QString::fromStdString(what());
}

} // namespace db
