#include "db/SqlLexer.h"

#include <QStringList>

namespace db {

static bool isWordStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_') || c == QLatin1Char('@') || c == QLatin1Char('#') ||
           c.unicode() > 0x7f;
}

static bool isWordChar(QChar c)
{
    return isWordStart(c) || c.isDigit() || c == QLatin1Char('$');
}

std::vector<SqlToken> lexSql(const QString& sql)
{
    std::vector<SqlToken> out;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql[i];
        const qsizetype start = i;
        if (c.isSpace()) {
            while (i < n && sql[i].isSpace())
                ++i;
            out.push_back({SqlToken::Space, sql.mid(start, i - start)});
        } else if (c == QLatin1Char('\'') ||
                   ((c == QLatin1Char('N') || c == QLatin1Char('n')) && i + 1 < n &&
                    sql[i + 1] == QLatin1Char('\''))) {
            if (c != QLatin1Char('\''))
                ++i; // N'..' is a Unicode literal on SQL Server; every literal is Unicode here
            const qsizetype litStart = i;
            ++i;
            while (i < n) {
                if (sql[i] == QLatin1Char('\'')) {
                    if (i + 1 < n && sql[i + 1] == QLatin1Char('\'')) {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            out.push_back({SqlToken::String, sql.mid(litStart, i - litStart)});
        } else if (c == QLatin1Char('[')) {
            ++i;
            while (i < n && sql[i] != QLatin1Char(']'))
                ++i;
            out.push_back({SqlToken::Word, sql.mid(start + 1, i - start - 1)});
            if (i < n)
                ++i;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            while (i < n && sql[i] != QLatin1Char('\n'))
                ++i;
            out.push_back({SqlToken::Comment, sql.mid(start, i - start)});
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            i += 2;
            while (i + 1 < n && !(sql[i] == QLatin1Char('*') && sql[i + 1] == QLatin1Char('/')))
                ++i;
            i = qMin(n, i + 2);
            out.push_back({SqlToken::Comment, sql.mid(start, i - start)});
        } else if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < n && sql[i + 1].isDigit())) {
            while (i < n && sql[i].isDigit())
                ++i;
            if (i < n && sql[i] == QLatin1Char('.')) {
                ++i;
                while (i < n && sql[i].isDigit())
                    ++i;
            }
            out.push_back({SqlToken::Number, sql.mid(start, i - start)});
        } else if (isWordStart(c)) {
            while (i < n && isWordChar(sql[i]))
                ++i;
            out.push_back({SqlToken::Word, sql.mid(start, i - start)});
        } else {
            static const QStringList twoChar = {QStringLiteral("<="), QStringLiteral(">="),
                                                QStringLiteral("<>"), QStringLiteral("!="),
                                                QStringLiteral("||")};
            if (i + 1 < n && twoChar.contains(sql.mid(i, 2))) {
                out.push_back({SqlToken::Punct, sql.mid(i, 2)});
                i += 2;
            } else {
                out.push_back({SqlToken::Punct, QString(c)});
                ++i;
            }
        }
    }
    return out;
}

QString joinSql(const std::vector<SqlToken>& tokens)
{
    QString out;
    const SqlToken* prev = nullptr;
    for (const SqlToken& t : tokens) {
        if (prev && ((prev->kind == SqlToken::Number && t.kind == SqlToken::Word) ||
                     (prev->kind == SqlToken::Word && t.kind == SqlToken::Word) ||
                     (prev->kind == SqlToken::Word && t.kind == SqlToken::Number) ||
                     (prev->kind == SqlToken::Number && t.kind == SqlToken::Number) ||
                     (prev->kind == SqlToken::String && t.kind == SqlToken::Word) ||
                     (prev->kind == SqlToken::Word && t.kind == SqlToken::String)))
            out += QLatin1Char(' ');
        out += t.text;
        prev = &t;
    }
    return out;
}

} // namespace db
