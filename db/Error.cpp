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

QString Error::text() const
{
    return QString::fromStdString(what());
}

} // namespace db
