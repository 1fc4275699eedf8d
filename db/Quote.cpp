/*
 * Turns typed text into SQL text: quote doubles each single quote inside a quoted literal after
 * checkText refuses any NUL, and contains and sameText build their conditions around quote's
 * output.
 */
#include "db/Quote.h"

#include "db/Error.h"

namespace db {

void checkText(const QString& text)
{
    if (text.contains(QChar(0)))
        throw Error(Error::Kind::InvalidValue, QString(),
                    QStringLiteral("输入的文字中含有空字符(NUL), 不能保存; 请删除后重新输入: %1")
                        .arg(QString(text).replace(QChar(0), QStringLiteral("\\0"))));
}

QString quote(const QString& value)
{
    checkText(value);
    // Written in place: a lookup quotes its key every time it is sent.
    const qsizetype quotes = value.count(QLatin1Char('\''));
    // The size is exact, one extra character per quote plus the two outer quotes: it's (4
    // characters, 1 quote) gives 7, 'it''s', and the loop fills every slot.
    QString out(value.size() + quotes + 2, Qt::Uninitialized);
    QChar* o = out.data();
    *o++ = QLatin1Char('\'');
    for (QChar c : value) {
        if (c == QLatin1Char('\''))
            *o++ = c;
        *o++ = c;
    }
    *o = QLatin1Char('\'');
    return out;
}

QString contains(const QString& column, const QString& text)
{
    QString pattern;
    pattern.reserve(text.size() + 4);
    pattern += QLatin1Char('%');
    for (QChar c : text) {
        // Each of these gets a backslash first: 5%_ becomes %5\%\_% before quote runs.
        if (c == u'\\' || c == u'%' || c == u'_' || c == u'[')
            pattern += QLatin1Char('\\');
        pattern += c;
    }
    pattern += QLatin1Char('%');
    return QStringLiteral("%1 Like %2 ESCAPE '\\'").arg(column, quote(pattern));
}

QString sameText(const QString& column, const QString& text)
{
    return QStringLiteral("upper(rtrim(%1))=upper(rtrim(%2))").arg(column, quote(text));
}

} // namespace db
