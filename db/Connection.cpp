#include "db/Connection.h"

#include "db/Error.h"
#include "db/FaultHook.h"
#include "db/Quote.h"
#include "db/StatementCache.h"

#include <QAtomicInt>
#include <QDateTime>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <chrono>
#include <thread>
#include <utility>

namespace db {

namespace {

// Every date and time read from the database is a local one. Without TZ the C library looks at
// /etc/localtime again on each conversion; naming that same file once, before main and any
// thread, keeps the zone and spares a reports' worth of file checks. A TZ of the site's own is
// left as it is.
[[maybe_unused]] const bool g_localZoneNamed = [] {
    if (!qEnvironmentVariableIsSet("TZ"))
        qputenv("TZ", ":/etc/localtime");
    return true;
}();

// A statement as a message shows it: as written and, when the dialect changed it, as run.
QString shownText(const QString& statement, const CompiledStatement& compiled)
{
    return compiled.sql == statement ? statement : statement + QStringLiteral("\n=> ") + compiled.sql;
}

// 'yyyy-MM-dd HH:mm:ss', as a date-time is stored, written digit by digit: a save binds one
// for every line, and QDate::toString reads its format anew each time. Years of other than
// four digits go the long way (a null text here).
QString storedDateTime(const QDate& date, const QTime& time)
{
    if (date.year() < 1000 || date.year() > 9999)
        return QString();
    QString text(19, Qt::Uninitialized);
    char16_t* c = reinterpret_cast<char16_t*>(text.data());
    auto two = [](char16_t* at, int n) {
        at[0] = char16_t(u'0' + n / 10);
        at[1] = char16_t(u'0' + n % 10);
    };
    two(c, date.year() / 100);
    two(c + 2, date.year() % 100);
    c[4] = u'-';
    two(c + 5, date.month());
    c[7] = u'-';
    two(c + 8, date.day());
    c[10] = u' ';
    two(c + 11, time.hour());
    c[13] = u':';
    two(c + 14, time.minute());
    c[16] = u':';
    two(c + 17, time.second());
    return text;
}

Connection* g_main = nullptr;
QAtomicInt g_counter;

} // namespace

Connection::Connection() : m_name(QStringLiteral("erp_%1").arg(g_counter.fetchAndAddRelaxed(1))) {}

Connection::~Connection()
{
    close();
    if (g_main == this)
        g_main = nullptr;
}

Connection* Connection::main()
{
    return g_main;
}

void Connection::setMain(Connection* connection)
{
    g_main = connection;
}

void Connection::open(const ConnectionSettings& settings)
{
    close();
    m_settings = settings;
    m_dialect = Dialect(settings.backend);
    m_dialect.setHints(defaultSchemaHints());
    connect();
}

void Connection::connect()
{
    const BackendRules& rules = m_dialect.rules();
    m_db = QSqlDatabase::addDatabase(rules.driverName(), m_name);
    try {
        rules.configure(m_db, m_settings);
    } catch (const Error&) {
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
        throw;
    }
    if (!m_db.open()) {
        const QString text = m_db.lastError().text();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
        throw Error(Error::Kind::Connection, QString(), text);
    }
    m_depth = 0;
    m_abortLevel = 0;
    m_lost = false;
    try {
        // the server's statement cache may need a client library loaded only now: a failure
        // closes the connection rather than leaving it open without a cache
        m_statements = rules.statementCache(m_db);
        rules.opened(*this, m_db);
    } catch (const Error&) {
        close();
        throw;
    }
}

void Connection::close()
{
    // the prepared statements go before the driver they were prepared on
    m_statements.reset();
    if (!m_db.isValid())
        return;
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_name);
    m_depth = 0;
    m_abortLevel = 0;
}

void Connection::reconnect()
{
    close();
    m_lost = true;
    connect(); // throws while the server is still away; the next statement tries again
    if (m_reconnected)
        m_reconnected();
}

bool Connection::isOpen() const
{
    return m_db.isValid() && m_db.isOpen();
}

void Connection::fail(const QSqlError& error, const QString& statement)
{
    const BackendRules& rules = m_dialect.rules();
    Error::Kind kind = rules.classify(error);
    if (m_db.isValid() && rules.connectionLost(m_db, error)) {
        m_lost = true;
        kind = Error::Kind::Connection;
    }
    // A failed statement spoils its transaction level on every backend alike: nothing more
    // runs in it until it is rolled back, and its commit rolls back and throws. Going on as if
    // nothing had happened would save a document without the part that failed.
    if (m_depth > 0) {
        if (m_lost || rules.transactionLost(m_db, kind))
            m_abortLevel = 1;
        else if (m_abortLevel == 0 || m_depth < m_abortLevel)
            m_abortLevel = m_depth;
        m_abortKind = kind;
    }
    QString text = error.databaseText();
    if (text.isEmpty())
        text = error.text();
    throw Error(kind, statement, text);
}

void Connection::refuseWhenAborted(const QString& statement) const
{
    // A statement after the failure would run outside the transaction (SQLite, having rolled
    // it back) or be refused by the server anyway (PostgreSQL).
    if (m_abortLevel > 0)
        throw Error(m_abortKind == Error::Kind::Conflict || m_abortKind == Error::Kind::Connection
                        ? m_abortKind
                        : Error::Kind::Statement,
                    statement, QStringLiteral("事务中前面的语句已经失败, 此语句不再执行"));
}

void Connection::makeBindable(QVariant& v) const
{
    switch (v.typeId()) {
    case QMetaType::Bool:
        v = v.toBool() ? 1 : 0;
        return;
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        if (!dt.isValid()) {
            v = QVariant(QMetaType(QMetaType::QString));
            return;
        }
        const QString text = storedDateTime(dt.date(), dt.time());
        v = text.isNull() ? QVariant(dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))) : QVariant(text);
        return;
    }
    case QMetaType::QDate: {
        const QDate d = v.toDate();
        if (!d.isValid()) {
            v = QVariant(QMetaType(QMetaType::QString));
            return;
        }
        const QString text = storedDateTime(d, QTime(0, 0));
        v = text.isNull() ? QVariant(d.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00"))
                          : QVariant(text);
        return;
    }
    case QMetaType::QString: {
        // An empty text box stores an empty text, not NULL.
        const QString& s = *static_cast<const QString*>(v.constData());
        if (s.isNull())
            v = QString(QLatin1String(""));
        else
            checkText(s);
        return;
    }
    default:
        return;
    }
}

RowSet Connection::query(const QString& statement, const QVariantList& params)
{
    return run(statement, params, true, nullptr);
}

void Connection::queryEach(const QString& statement, const QVariantList& params, RowReader& reader)
{
    RowSet into(&reader);
    run(statement, params, true, nullptr, &into);
}

bool Connection::lockingReads() const
{
    return !m_dialect.rules().rowLockClause().isEmpty();
}

RowSet Connection::queryLocking(const QString& statement, const QVariantList& params)
{
    return run(statement + m_dialect.rules().rowLockClause(), params, true, nullptr);
}

RowSet Connection::queryFirst(const QString& statement, const QVariantList& params, int maxRows)
{
    RowSet into;
    into.setLimit(maxRows);
    return run(statement, params, true, nullptr, &into);
}

int Connection::exec(const QString& statement, const QVariantList& params)
{
    const MaintenanceStatement m = Dialect::maintenance(statement);
    if (m.kind != MaintenanceStatement::None) {
        if (!isOpen())
            throw Error(Error::Kind::Connection, statement, QStringLiteral("数据库没有连接"));
        m_dialect.rules().runMaintenance(*this, m, statement);
        return 0;
    }
    int affected = 0;
    run(statement, params, false, &affected);
    return affected;
}

RowSet Connection::run(const QString& statement, const QVariantList& params, bool rows, int* affected,
                       const RowSet* into)
{
    QVariantList values;
    const std::shared_ptr<const CompiledStatement> compiled = m_dialect.compile(statement, params, &values);
    return runCompiled(statement, *compiled, std::move(values), rows, affected, into);
}

RowSet Connection::runCompiled(const QString& statement, const CompiledStatement& compiled,
                               QVariantList values, bool rows, int* affected, const RowSet* into)
{
    if (m_lost && m_depth == 0)
        reconnect();
    refuseWhenAborted(statement);
    auto prepare = [](QVariant& value, const CompiledStatement::Value& v, const Connection& c) {
        c.makeBindable(value);
        QString full;
        if (v.dateContext && value.typeId() == QMetaType::QString &&
            Dialect::expandDate(*static_cast<const QString*>(value.constData()), &full))
            value = full;
    };
    // Mostly each value is bound where it stands: the values, made bindable in place, are
    // the binds (no second list for every statement).
    const size_t n = compiled.values.size();
    bool inPlace = n == size_t(values.size());
    for (size_t i = 0; inPlace && i < n; ++i)
        inPlace = compiled.values[i].source == int(i);
    QVariantList binds;
    if (inPlace) {
        for (size_t i = 0; i < n; ++i)
            prepare(values[qsizetype(i)], compiled.values[i], *this);
        binds = std::move(values);
    } else {
        binds.reserve(qsizetype(n));
        for (const CompiledStatement::Value& v : compiled.values) {
            QVariant value = values[v.source];
            prepare(value, v, *this);
            binds << std::move(value);
        }
    }
    auto execute = [&] {
        return compiled.prepared
                   ? runPrepared(statement, compiled, binds, rows, affected, into)
                   : runDirect(compiled.sql, binds, shownText(statement, compiled), rows, affected, into);
    };
    try {
        return execute();
    } catch (Error& e) {
        // the values go with the statement into the diagnostics log
        e.setValues(binds);
        // rows a reader has had are not handed over twice
        if (!m_lost || m_depth != 0 || (into && into->hasReader()))
            throw;
    }
    // The connection dropped outside a transaction: it is opened again at once. A query
    // runs again; a change may or may not have reached the server, so it is not repeated.
    reconnect();
    if (!compiled.reads)
        throw Error(
            Error::Kind::Connection, statement,
            QStringLiteral("与数据库的连接中断过, 现已重新连接; 刚才的操作可能没有完成, 请查看后再做"));
    return execute();
}

RowSet Connection::runPrepared(const QString& statement, const CompiledStatement& compiled,
                               const QVariantList& binds, bool rows, int* affected, const RowSet* into)
{
    if (!isOpen() || !m_statements)
        throw Error(Error::Kind::Connection, shownText(statement, compiled),
                    QStringLiteral("数据库没有连接"));
    if (FaultHook::armed() && FaultHook::strikes(statement))
        fail(FaultHook::error(), shownText(statement, compiled));
    RowSet rs = into ? *into : RowSet();
    if (m_statements->run(compiled, binds, m_dialect.hints(), rows ? &rs : nullptr, affected, &m_runError))
        return rs;
    // A statement prepared before its table changed is prepared again, once.
    if (m_depth == 0 && m_dialect.rules().staleStatement(m_runError)) {
        m_statements->forget(compiled.sql);
        if (m_statements->run(compiled, binds, m_dialect.hints(), rows ? &rs : nullptr, affected,
                              &m_runError))
            return rs;
    }
    const QSqlError error = m_runError;
    fail(error, shownText(statement, compiled));
}

RowSet Connection::runDirect(const QString& sql, const QVariantList& binds, const QString& shown, bool rows,
                             int* affected, const RowSet* into)
{
    if (!isOpen())
        throw Error(Error::Kind::Connection, shown, QStringLiteral("数据库没有连接"));
    if (FaultHook::armed() && FaultHook::strikes(shown))
        fail(FaultHook::error(), shown);
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    bool ok;
    if (binds.isEmpty()) {
        ok = q.exec(sql);
    } else {
        ok = q.prepare(sql);
        if (ok) {
            for (qsizetype i = 0; i < binds.size(); ++i)
                q.bindValue(int(i), binds[i]);
            ok = q.exec();
        }
    }
    if (!ok)
        fail(q.lastError(), shown);
    if (affected)
        *affected = q.numRowsAffected();
    if (!rows)
        return RowSet();
    const QSqlRecord record = q.record();
    QStringList columns;
    for (int i = 0; i < record.count(); ++i)
        columns << record.fieldName(i);
    RowSet rs = into ? *into : RowSet();
    rs.startFrom(RowSet(columns));
    if (!readRows(q, rs, m_dialect.rules().conversions(q, columns, {}, m_dialect.hints())))
        fail(q.lastError(), shown);
    return rs;
}

void Connection::runControl(const QStringList& statements)
{
    for (const QString& statement : statements) {
        if (!isOpen())
            throw Error(Error::Kind::Connection, statement, QStringLiteral("数据库没有连接"));
        QSqlQuery q(m_db);
        if (!q.exec(statement))
            fail(q.lastError(), statement);
    }
}

void Connection::runBegin(const QStringList& statements)
{
    m_transactionId = 0;
    const QString ask = m_dialect.rules().transactionIdQuery();
    if (ask.isEmpty()) {
        runControl(statements);
        return;
    }
    // One exchange with the server, as BEGIN alone would be.
    const QString sql = statements.join(QStringLiteral("; ")) + QStringLiteral("; ") + ask;
    if (!isOpen())
        throw Error(Error::Kind::Connection, sql, QStringLiteral("数据库没有连接"));
    QSqlError error;
    qint64 id = 0;
    if (!m_dialect.rules().beginNamed(m_db, sql, &id, &error))
        fail(error, sql);
    m_transactionId = id;
}

bool Connection::committedAfterAll(qint64 id)
{
    const QString ask = m_dialect.rules().transactionStatusQuery(id);
    // The server may still be finishing the COMMIT it read before the line went ("in
    // progress"), or be on its way back up; a few seconds settle either.
    for (int attempt = 0; attempt < 50; ++attempt) {
        try {
            const RowSet rs = queryNative(ask);
            const QString status = rs.isEmpty() ? QString() : rs.value(0, 0).toString();
            if (status == u"committed")
                return true;
            if (status == u"aborted")
                return false;
        } catch (const Error&) {
            // not back yet
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    throw Error(Error::Kind::Unconfirmed, QStringLiteral("COMMIT"),
                QStringLiteral("提交时与数据库服务器的连接中断, 无法确认是否已经保存, 请查看后再做"));
}

RowSet Connection::queryNative(const QString& statement)
{
    checkText(statement);
    if (m_lost && m_depth == 0)
        reconnect();
    refuseWhenAborted(statement);
    return runDirect(statement, {}, statement, true, nullptr);
}

void Connection::execNative(const QString& statement)
{
    checkText(statement);
    if (m_lost && m_depth == 0)
        reconnect();
    refuseWhenAborted(statement);
    runDirect(statement, {}, statement, false, nullptr);
}

void Connection::insert(const QString& table, const Values& values)
{
    QStringList cols, marks;
    QVariantList params;
    for (const auto& [name, value] : values) {
        cols << name;
        marks << QStringLiteral("?");
        params << value;
    }
    run(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, cols.join(u','), marks.join(u',')),
        params, false, nullptr);
}

RowInserter::RowInserter(Connection& connection, const QString& table, const QStringList& columns,
                         const QString& identity)
    : m_connection(connection), m_identity(!identity.isEmpty())
{
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    m_statement =
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns.join(u','), marks.join(u','));
    if (m_identity) {
        const QString plain = m_statement;
        m_statement = connection.dialect().rules().returningIdentity(plain, identity);
        m_returns = m_statement != plain;
    }
    QVariantList values;
    m_compiled = connection.dialect().compile(m_statement, QVariantList(columns.size()), &values);
}

qint64 RowInserter::insert(QVariantList values)
{
    if (size_t(values.size()) != m_compiled->values.size())
        throw Error(Error::Kind::Statement, m_statement, QStringLiteral("给出的值与列数不符"));
    // the values are made bindable where they stand: a list of the caller's own is not copied
    if (m_returns) {
        const RowSet rows =
            m_connection.runCompiled(m_statement, *m_compiled, std::move(values), true, nullptr);
        return rows.isEmpty() ? 0 : rows.value(0, 0).toLongLong();
    }
    m_connection.runCompiled(m_statement, *m_compiled, std::move(values), false, nullptr);
    // where the append cannot return it, the connection knows it without asking the server
    return m_identity ? m_connection.lastInsertId() : 0;
}

qint64 Connection::lastInsertId()
{
    if (const qint64 known = m_statements ? m_statements->lastInsertId() : -1; known >= 0)
        return known;
    const QString sql = m_dialect.rules().lastIdentityStatement();
    const RowSet rows = runDirect(sql, {}, sql, true, nullptr);
    return rows.isEmpty() ? 0 : rows.value(0, 0).toLongLong();
}

int Connection::update(const QString& table, const Values& values, const Values& keys)
{
    QStringList sets, where;
    QVariantList params;
    for (const auto& [name, value] : values) {
        sets << name + QStringLiteral("=?");
        params << value;
    }
    for (const auto& [name, value] : keys) {
        where << name + QStringLiteral("=?");
        params << value;
    }
    const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                            .arg(table, sets.join(u','), where.join(QStringLiteral(" AND ")));
    if (keys.isEmpty())
        throw Error(Error::Kind::Statement, sql,
                    QStringLiteral("修改没有给出条件, 会改动表中的每一行; 没有执行"));
    int affected = 0;
    run(sql, params, false, &affected);
    return affected;
}

int Connection::remove(const QString& table, const Values& keys)
{
    QStringList where;
    QVariantList params;
    for (const auto& [name, value] : keys) {
        where << name + QStringLiteral("=?");
        params << value;
    }
    const QString sql =
        QStringLiteral("DELETE FROM %1 WHERE %2").arg(table, where.join(QStringLiteral(" AND ")));
    if (keys.isEmpty())
        throw Error(Error::Kind::Statement, sql,
                    QStringLiteral("删除没有给出条件, 会删除表中的每一行; 没有执行"));
    int affected = 0;
    run(sql, params, false, &affected);
    return affected;
}

void Connection::begin()
{
    const QStringList statements = m_dialect.transactionStatements(TransactionStep::Begin, m_depth);
    if (FaultHook::armed() && FaultHook::strikes(statements.join(u';')))
        fail(FaultHook::error(), statements.join(u';'));
    if (m_depth == 0) {
        if (m_lost)
            reconnect();
        try {
            runBegin(statements);
        } catch (const Error&) {
            // nothing has happened yet: a dropped connection is opened again and the
            // transaction begins on it
            if (!m_lost)
                throw;
            reconnect();
            runBegin(statements);
        }
    } else {
        refuseWhenAborted(statements.join(u';'));
        runControl(statements);
    }
    ++m_depth;
}

void Connection::commit()
{
    if (m_depth == 0)
        return;
    if (m_abortLevel > 0) {
        // The server has given this transaction (or the savepoint) up; committing would
        // save nothing or only a part.
        const Error::Kind kind = m_abortKind;
        rollback();
        throw Error(kind == Error::Kind::Conflict || kind == Error::Kind::Connection ? kind
                                                                                     : Error::Kind::Statement,
                    QStringLiteral("COMMIT"), QStringLiteral("事务中有语句失败, 已经全部撤消, 没有保存"));
    }
    --m_depth;
    try {
        if (FaultHook::armed() && FaultHook::strikes(QStringLiteral("COMMIT")))
            fail(FaultHook::error(), QStringLiteral("COMMIT"));
        runControl(m_dialect.transactionStatements(TransactionStep::Commit, m_depth));
    } catch (const Error&) {
        // The line dropped with COMMIT sent or about to be: the server may have committed
        // without the answer reaching us. Saying "not saved" then would make the user save the
        // document twice; the server is asked what became of the transaction instead.
        if (m_depth == 0 && m_lost && m_transactionId > 0) {
            const qint64 id = std::exchange(m_transactionId, 0);
            m_abortLevel = 0;
            if (committedAfterAll(id))
                return;
            throw;
        }
        // a commit that fails leaves nothing half-done
        try {
            runControl(m_dialect.transactionStatements(TransactionStep::Rollback, m_depth));
        } catch (const Error&) {
        }
        if (m_depth == 0)
            m_abortLevel = 0;
        throw;
    }
}

void Connection::rollback()
{
    if (m_depth == 0)
        return;
    const int level = m_depth;
    --m_depth;
    try {
        runControl(m_dialect.transactionStatements(TransactionStep::Rollback, m_depth));
    } catch (const Error&) {
        // the server has already undone it, or the connection is gone; either way it is undone
    }
    if (m_depth == 0 || level <= m_abortLevel)
        m_abortLevel = 0;
}

QStringList Connection::tables() const
{
    return m_db.tables(QSql::Tables);
}

Transaction::Transaction(Connection& connection) : m_connection(connection)
{
    m_connection.begin();
}

Transaction::~Transaction()
{
    if (!m_done)
        m_connection.rollback();
}

void Transaction::commit()
{
    m_done = true;
    m_connection.commit();
}

void runTransaction(Connection& connection, const std::function<void()>& work, int attempts)
{
    if (connection.transactionDepth() > 0) {
        Transaction savepoint(connection);
        work();
        savepoint.commit();
        return;
    }
    for (int attempt = 1;; ++attempt) {
        bool begun = false;
        try {
            Transaction transaction(connection);
            begun = true;
            work();
            transaction.commit();
            return;
        } catch (const Error& e) {
            // A transaction that takes the whole database's write lock at its begin and could
            // not begin met another workstation holding the lock past the whole busy wait:
            // waiting that long again for every attempt would only freeze the window.
            if (!e.isConflict() || attempt >= attempts || (!begun && connection.transactionsWriteAlone()))
                throw;
        }
        // The other transaction has just been let through but may not have run yet. Starting
        // again at once can take the same row first and make the same deadlock; a short pause,
        // longer with each attempt and different on each workstation, lets it finish.
        std::this_thread::sleep_for(
            std::chrono::milliseconds(10 * attempt + QRandomGenerator::global()->bounded(20 * attempt)));
    }
}

} // namespace db
