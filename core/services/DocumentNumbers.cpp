#include "core/services/DocumentNumbers.h"

#include <algorithm>
#include <optional>

#include "core/services/Clock.h"
#include "core/services/Session.h"
#include "db/Connection.h"
#include "db/Error.h"
#include "db/Quote.h"

namespace core {

namespace {

// How often a save draws again when the numbers it draws keep being taken by others.
constexpr int kAttempts = 20;

// The digits of a sequence, or -1 when they are not all digits.
int sequenceOf(const QString& digits)
{
    if (digits.isEmpty())
        return -1;
    for (const QChar c : digits)
        if (c < u'0' || c > u'9')
            return -1;
    return digits.toInt();
}

bool numberTaken(db::Connection& connection, const QString& table, const QString& column,
                 const QString& number)
{
    return !connection
                .query(
                    QStringLiteral("Select %1 From %2 Where (%1=%3)").arg(column, table, db::quote(number)))
                .isEmpty();
}

// The smallest text above every text that starts with stem (trailing nines carried), or an
// empty text when there is none to write: PA20261219 gives PA2026122.
QString stemCeiling(QString stem)
{
    while (!stem.isEmpty() && stem.back() == u'9')
        stem.chop(1);
    if (stem.isEmpty() || !stem.back().isLetterOrNumber() || stem.back() == u'z' || stem.back() == u'Z')
        return {};
    stem.back() = QChar(stem.back().unicode() + 1);
    return stem;
}

} // namespace

QString newDocumentNumber(db::Connection& connection, const QString& prefix, const QString& table,
                          const QString& column)
{
    const QString stem = prefix + Clock::today().toString(QStringLiteral("yyyyMMdd"));
    // Only numbers of this prefix and day, of exactly 13 characters: a table may also hold
    // numbers of another form (production notes generated from an order carry the order
    // number and a line suffix).
    // The range beside the pattern lets the number's index find the day: a server that
    // compares patterns without regard to case (as the statements expect) uses no index for
    // the pattern alone, and would read every number of the table for each save.
    const QString ceiling = stemCeiling(stem);
    QString range = QStringLiteral(" And %1>=%2").arg(column, db::quote(stem));
    if (!ceiling.isEmpty())
        range += QStringLiteral(" And %1<%2").arg(column, db::quote(ceiling));
    const db::RowSet rows =
        connection.query(QStringLiteral("Select Max(%1) As 最大编号 From %2 Where (%1 Like %3)%4")
                             .arg(column, table, db::quote(stem + QStringLiteral("___")), range));
    int last = 0;
    if (!rows.isEmpty() && !rows.field(0, QStringLiteral("最大编号")).isNull()) {
        const QString highest = rows.field(0, QStringLiteral("最大编号")).asString();
        last = sequenceOf(highest.mid(10, 3));
        if (last < 0)
            throw NumberingError(QStringLiteral("%1中的单据编号%2不是正确的编号格式, 无法生成新的单据编号!")
                                     .arg(table, highest));
    }
    if (last >= 999)
        throw NumberingError(QStringLiteral("今天的单据编号已经用到") + stem +
                             QStringLiteral("999, 同类单据一天最多999张, 不能再新建!"));
    return stem + QStringLiteral("%1").arg(last + 1, 3, 10, QLatin1Char('0'));
}

QString newMasterNumber(db::Connection& connection, const QString& table, const QString& column,
                        const QString& organisation, int digits, int start)
{
    const db::RowSet rows =
        connection.query(QStringLiteral("Select TOP 1 %1 From %2 Where (机构编号=%3) Order By %1 DESC")
                             .arg(column, table, db::quote(organisation)));
    int last = start;
    if (!rows.isEmpty()) {
        const QString highest = rows.field(0, column).asString();
        last = sequenceOf(highest.mid(2, digits));
        if (last < 0)
            throw NumberingError(
                QStringLiteral("%1中的编号%2不是正确的编号格式, 无法生成新的编号!").arg(table, highest));
        // A number below the range (typed in before numbers were generated) does not drag the
        // sequence out of it.
        last = std::max(last, start);
    }
    int highestPossible = 1;
    for (int i = 0; i < digits; ++i)
        highestPossible *= 10;
    --highestPossible;
    if (last >= highestPossible) {
        static const char* const inWords[] = {"", "一", "两", "三", "四", "五", "六", "七", "八"};
        const QString count =
            digits > 0 && digits < 9 ? QString::fromUtf8(inWords[digits]) : QString::number(digits);
        throw NumberingError(QStringLiteral("本机构的编号已经用到") + organisation + QString::number(last) +
                             QStringLiteral(", 编号只有") + count + QStringLiteral("位序号, 不能再新建!"));
    }
    return organisation + QStringLiteral("%1").arg(last + 1, digits, 10, QLatin1Char('0'));
}

QString saveWithDrawnNumber(db::Connection& connection, const QString& table, const QString& column,
                            const NumberDraw& draw, const NumberedWrite& write)
{
    // The draw and the insert are one unit: in the caller's transaction when it has one, else
    // in one of their own. On SQLite a transaction holds the write lock from its start.
    std::optional<db::Transaction> own;
    if (connection.transactionDepth() == 0)
        own.emplace(connection);
    if (connection.transactionsWriteAlone()) {
        // Nobody else writes until the transaction ends: the number drawn cannot be taken in
        // between, and any clash belongs to the caller.
        const QString number = draw();
        write(number);
        if (own)
            own->commit();
        return number;
    }
    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
        const QString number = draw();
        try {
            // A clash aborts the statement; the savepoint keeps the transaction usable for the
            // next number (PostgreSQL gives up the whole transaction otherwise).
            db::Transaction savepoint(connection);
            write(number);
            savepoint.commit();
            if (own)
                own->commit();
            return number;
        } catch (const db::Error& e) {
            // Only a number that another workstation has saved meanwhile is drawn again; any
            // other failure, a duplicate of some other key included, belongs to the caller.
            if (!e.isUniqueViolation() || !numberTaken(connection, table, column, number))
                throw;
        }
    }
    throw NumberingError(
        QStringLiteral("其他工作站同时在保存同类记录, 连续%1次没有取得可用的编号, 请稍后再保存!")
            .arg(kAttempts));
}

QString saveWithNewNumber(db::Connection& connection, const QString& prefix, const QString& table,
                          const QString& column, const NumberedWrite& write)
{
    return saveWithDrawnNumber(
        connection, table, column, [&] { return newDocumentNumber(connection, prefix, table, column); },
        write);
}

} // namespace core
