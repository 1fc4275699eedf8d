/*
 * Brings a database's schema up to this program's version through a fixed, numbered list of steps,
 * each naming the tables, columns, new or redefined indexes and installation rows it brings. A
 * database's version is the highest number in the version table when one can be read, and
 * otherwise is found by checking the steps in order until one is not fully present. upgrade runs
 * every later step in one transaction, each step adding only what the database lacks, then
 * replaces the version row before committing. Indexes are compared by a normalised definition on
 * SQLite and PostgreSQL and only by name on SQL Server.
 */
#include "admin/SchemaUpgrade.h"

#include "core/services/Rights.h"
#include "core/services/ScrambleText.h"
#include "db/Connection.h"
#include "db/Error.h"
#include "db/Quote.h"
#include "db/Schema.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSet>

namespace admin {

// The message is kept as a QString as well as the UTF-8 copy that std::runtime_error holds.
UpgradeRefused::UpgradeRefused(const QString& message)
    : std::runtime_error(message.toStdString()), m_message(message)
{
}

namespace {

// Used for the catalogue checks and the insert; readVersion and recordVersion write the same name
// in their SQL text.
const QString kVersionTable = QStringLiteral("Sys_数据库版本表");

// An installation row, named by a column and its value: the statement that writes it is the
// one of the installation data, so each row is written once, in the system's own form.
struct InstallRow
{
    // The row is found by column = value, both in the database (hasRow) and, quoted by db::quote,
    // in an installation statement's VALUES list.
    const char* table;
    const char* column;
    const char* value;
};

// One step of the schema's history. Indexes named here are made where they are missing;
// redefined ones are also made again where the database holds them in an older form.
struct StepDefinition
{
    // Steps must be listed in rising order: detectedVersion stops at the first missing one and
    // programVersion takes the last.
    int version;
    const char* description;
    QStringList tables;
    QList<QPair<QString, QString>> columns; // table, column
    // Indexes made only where no index of that name exists.
    QStringList indexes;
    // Indexes made again when the database's definition differs from the schema's, dropping the
    // old one first.
    QStringList redefinedIndexes;
    QList<InstallRow> rows;
};

// Turns UTF-8 literals into QStrings, since the names hold Chinese text.
QStringList names(std::initializer_list<const char*> list)
{
    QStringList out;
    for (const char* n : list)
        out << QString::fromUtf8(n);
    return out;
}

const QList<StepDefinition>& history()
{
    // Built once on the first call and kept for the program's life.
    static const QList<StepDefinition> steps = [] {
        QList<StepDefinition> s;
        // Step 1 is the first schema of this program: every index of the schema that no later
        // step brings. The old client's database has none of them.
        s << StepDefinition{1, "本程序的第一版索引", {}, {}, {}, {}, {}};
        s << StepDefinition{2, "操作流水表按机构和序号的索引", {}, {}, names({"IX_Sys_操作流水表_2"}), {},
                            {}};
        s << StepDefinition{3,
                            "送货单, 采购单, 购退单, 入库单, 出库单按机构, 单号和日期的索引",
                            {},
                            {},
                            names({"IX_Pro_生产送货单主表_3", "IX_Pur_采购单主表_3", "IX_Pur_购退单主表_3",
                                   "IX_Lib_入库单主表_3", "IX_Lib_出库单主表_3"}),
                            {},
                            {}};
        s << StepDefinition{
            4, "系统功能: 基础资料导入", {}, {}, {}, {}, {{"Sys_系统功能表", "功能名称", "基础资料导入"}}};
        s << StepDefinition{5,
                            "应收款和应付款按机构, 完成标志和金额的索引",
                            {},
                            {},
                            names({"IX_Cas_应收款信息表_3", "IX_Cas_应付款信息表_3"}),
                            {},
                            {}};
        s << StepDefinition{6,
                            "应收款和应付款按两个金额之差的索引",
                            {},
                            {},
                            names({"IX_Cas_应收款信息表_4", "IX_Cas_应付款信息表_4"}),
                            {},
                            {}};
        // Redefines the indexes step 6 brought, so a database holding them without their condition
        // gets them dropped and made again.
        s << StepDefinition{7,  "应收款和应付款金额之差的索引只收未完成的行",
                            {}, {},
                            {}, names({"IX_Cas_应收款信息表_4", "IX_Cas_应付款信息表_4"}),
                            {}};
        s << StepDefinition{8,
                            "系统功能: 备忘录信息管理",
                            {},
                            {},
                            {},
                            {},
                            {{"Sys_系统功能表", "功能名称", "备忘录信息管理"}}};
        s << StepDefinition{
            9,
            "系统功能: 费用付款录入, 费用信息设置",
            {},
            {},
            {},
            {},
            {{"Sys_系统功能表", "功能名称", "费用付款录入"}, {"Sys_系统功能表", "功能名称", "费用信息设置"}}};
        // The version table arrives only here, so a database from before this step has no recorded
        // version and its version is detected.
        s << StepDefinition{10, "数据库版本表", names({"Sys_数据库版本表"}), {}, {}, {}, {}};

        // The first step's indexes: those of the schema that the later steps do not bring.
        QSet<QString> later;
        // Every index any step names, lowercased so names match regardless of case.
        for (const StepDefinition& step : s)
            for (const QString& i : step.indexes + step.redefinedIndexes)
                later.insert(i.toLower());
        // Every other index of the schema goes to step 1; with schema indexes A and
        // IX_Sys_操作流水表_2, step 1 gets only A.
        for (const db::SchemaIndex& i : db::Schema::standard().indexes())
            if (!later.contains(i.name.toLower()))
                s[0].indexes << i.name;
        return s;
    }();
    return steps;
}

// The values of an INSERT's VALUES list, split at the commas outside quotes.
QStringList splitValues(const QString& text)
{
    QStringList values;
    QString current;
    bool quoted = false;
    // Each quote flips the state, so a doubled quote inside text flips twice and stays quoted;
    // "'a,b', 3" gives "'a,b'" and "3", quotes kept.
    for (QChar c : text) {
        if (c == u'\'')
            quoted = !quoted;
        if (c == u',' && !quoted) {
            values << current.trimmed();
            current.clear();
            continue;
        }
        current += c;
    }
    // The text after the last comma; empty text gives one empty value.
    values << current.trimmed();
    return values;
}

// The installation data's statement that writes the row; empty when it holds none.
QString installStatement(const InstallRow& row)
{
    // Anchored at both ends: the statement must end with the VALUES list's closing bracket, and a
    // bracket inside the column list would stop the match early.
    static const QRegularExpression insert(
        QStringLiteral(R"(^INSERT\s+INTO\s+(\S+)\s*\(([^)]*)\)\s*VALUES\s*\((.*)\)$)"),
        QRegularExpression::DotMatchesEverythingOption | QRegularExpression::CaseInsensitiveOption);
    const QString table = QString::fromUtf8(row.table);
    const QString column = QString::fromUtf8(row.column);
    // Values keep their quotes after splitValues, so the wanted value is quoted the same way
    // before comparing.
    const QString value = db::quote(QString::fromUtf8(row.value));
    for (const QString& statement : db::Schema::standard().installStatements()) {
        const auto m = insert.match(statement.trimmed());
        // The table is compared without case; statements of other tables or other forms are
        // skipped.
        if (!m.hasMatch() || m.captured(1).compare(table, Qt::CaseInsensitive) != 0)
            continue;
        QStringList columns = m.captured(2).split(u',');
        for (QString& c : columns)
            c = c.trimmed();
        const QStringList values = splitValues(m.captured(3));
        // The column name must match exactly, case included.
        const qsizetype at = columns.indexOf(column);
        if (at >= 0 && at < values.size() && values.at(at) == value)
            return statement;
    }
    // A step naming a row the installation data lacks is a fault of the step list, not of the
    // database.
    throw std::logic_error("upgrade step names a row the installation data lacks: " + std::string(row.value));
}

bool hasRow(db::Connection& c, const InstallRow& row)
{
    const QString column = QString::fromUtf8(row.column);
    // Any row back means the row is there; the value is passed as a bound parameter.
    return !c.query(
                 QStringLiteral("Select %1 From %2 Where (%1=?)").arg(column, QString::fromUtf8(row.table)),
                 {QString::fromUtf8(row.value)})
                .isEmpty();
}

// The text an index is defined by, for comparing the database's with the schema's: whether it
// is unique, then its columns or expressions and condition without blanks, brackets or case,
// since each server writes them back in its own way.
QString definitionKey(const QString& statement)
{
    // A unique index and a plain one on the same columns give different keys.
    const bool unique = statement.startsWith(QStringLiteral("CREATE UNIQUE"), Qt::CaseInsensitive);
    const qsizetype on = statement.indexOf(QStringLiteral(" ON "), 0, Qt::CaseInsensitive);
    // Starts after " ON " so the table name, and PostgreSQL's "USING btree", fall before the first
    // bracket and are left out; without " ON " the search starts at the beginning.
    const qsizetype open = statement.indexOf(u'(', on < 0 ? 0 : on);
    QString body = open < 0 ? QString() : statement.mid(open);
    QString key;
    // For CREATE UNIQUE INDEX x ON t ("A", b) WHERE (c > 0) the key is "unique:a,bwherec>0".
    for (QChar c : body)
        if (!c.isSpace() && c != u'(' && c != u')' && c != u'"')
            key += c.toLower();
    return (unique ? QStringLiteral("unique:") : QString()) + key;
}

// How the database defines the index, as definitionKey gives it; empty when it has none of
// that name.
QString indexKey(db::Connection& c, const QString& name)
{
    switch (c.backend()) {
    case db::Backend::SQLite: {
        const db::RowSet rows = c.queryNative(
            QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'index' AND lower(name) = lower(%1)")
                .arg(db::quote(name)));
        // No row means no index of that name, given as the empty key.
        return rows.isEmpty() ? QString() : definitionKey(rows.field(0, QStringLiteral("sql")).asString());
    }
    case db::Backend::PostgreSQL: {
        const db::RowSet rows = c.queryNative(
            QStringLiteral("SELECT indexdef FROM pg_indexes WHERE schemaname = current_schema() "
                           "AND lower(indexname) = lower(%1)")
                .arg(db::quote(name)));
        return rows.isEmpty() ? QString()
                              : definitionKey(rows.field(0, QStringLiteral("indexdef")).asString());
    }
    // Falls through to the name lookup below.
    case db::Backend::SqlServer:
        break;
    }
    // SQL Server holds no expression index and none was ever redefined there: its name is
    // enough.
    const db::RowSet rows =
        c.queryNative(QStringLiteral("SELECT name FROM sys.indexes WHERE name = %1").arg(db::quote(name)));
    // "exists" matches wantedKey's answer for SQL Server, so there only presence is compared.
    return rows.isEmpty() ? QString() : QStringLiteral("exists");
}

QString wantedKey(db::Connection& c, const db::SchemaIndex& index)
{
    // Same marker as indexKey gives for SQL Server, so a redefined index there counts as right
    // once it exists.
    if (c.backend() == db::Backend::SqlServer)
        return QStringLiteral("exists");
    return definitionKey(db::Schema::standard().indexStatement(c.backend(), index));
}

bool hasTable(db::Connection& c, const QString& name)
{
    // Names compared without case, as the catalogue may report them in another case.
    for (const QString& t : c.tables())
        if (t.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool hasColumn(db::Connection& c, const QString& table, const QString& column)
{
    // The false condition returns no rows but still the column names; the table name goes into the
    // text as given.
    const db::RowSet rows = c.queryNative(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(table));
    for (const QString& name : rows.columns())
        if (name.compare(column, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

const db::SchemaIndex& schemaIndex(const QString& name)
{
    // A name the schema lacks is a fault of the step list, so it throws logic_error instead of
    // skipping.
    const db::SchemaIndex* index = db::Schema::standard().index(name);
    if (!index)
        throw std::logic_error("upgrade step names an index the schema lacks: " + name.toStdString());
    return *index;
}

const db::SchemaTable& schemaTable(const QString& name)
{
    const db::SchemaTable* table = db::Schema::standard().table(name);
    if (!table)
        throw std::logic_error("upgrade step names a table the schema lacks: " + name.toStdString());
    return *table;
}

// Whether the database holds everything the step brings.
bool applied(db::Connection& c, const StepDefinition& step)
{
    for (const QString& t : step.tables)
        if (!hasTable(c, t))
            return false;
    for (const auto& [table, column] : step.columns)
        if (!hasTable(c, table) || !hasColumn(c, table, column))
            return false;
    for (const QString& name : step.indexes) {
        const db::SchemaIndex& index = schemaIndex(name);
        // An index the schema gives no statement for on this backend counts as present.
        if (db::Schema::standard().indexStatement(c.backend(), index).isEmpty())
            continue;
        if (indexKey(c, name).isEmpty())
            return false;
    }
    for (const QString& name : step.redefinedIndexes) {
        const db::SchemaIndex& index = schemaIndex(name);
        if (db::Schema::standard().indexStatement(c.backend(), index).isEmpty())
            continue;
        // A missing redefined index gives the empty key and so also counts as not applied.
        if (indexKey(c, name) != wantedKey(c, index))
            return false;
    }
    for (const InstallRow& row : step.rows)
        if (!hasRow(c, row))
            return false;
    return true;
}

// Each part is made only where missing, so a step partly present gets just what it lacks; tables
// and columns come before indexes, which may be on them.
void run(db::Connection& c, const StepDefinition& step)
{
    const db::Schema& schema = db::Schema::standard();
    const db::Backend backend = c.backend();
    for (const QString& t : step.tables)
        if (!hasTable(c, t))
            for (const QString& statement : schema.tableStatements(backend, schemaTable(t)))
                c.execNative(statement);
    for (const auto& [tableName, columnName] : step.columns) {
        const db::SchemaTable& table = schemaTable(tableName);
        const db::SchemaColumn* column = table.column(columnName);
        if (!column)
            throw std::logic_error("upgrade step names a column the schema lacks: " +
                                   columnName.toStdString());
        if (!hasColumn(c, tableName, columnName))
            for (const QString& statement : schema.addColumnStatements(backend, table, *column))
                c.execNative(statement);
    }
    for (const QString& name : step.indexes) {
        const QString statement = schema.indexStatement(backend, schemaIndex(name));
        if (!statement.isEmpty() && indexKey(c, name).isEmpty())
            c.execNative(statement);
    }
    for (const QString& name : step.redefinedIndexes) {
        const db::SchemaIndex& index = schemaIndex(name);
        const QString statement = schema.indexStatement(backend, index);
        if (statement.isEmpty())
            continue;
        const QString key = indexKey(c, name);
        if (key == wantedKey(c, index))
            continue;
        // An older form is dropped before the new one is made; SQL Server names the index through
        // its table.
        if (!key.isEmpty())
            c.execNative(backend == db::Backend::SqlServer
                             ? QStringLiteral("DROP INDEX %1.%2").arg(index.table, index.name)
                             : QStringLiteral("DROP INDEX %1").arg(index.name));
        c.execNative(statement);
    }
    for (const InstallRow& row : step.rows)
        if (!hasRow(c, row))
            c.exec(installStatement(row));
}

std::optional<int> readVersion(db::Connection& c)
{
    const db::RowSet rows = c.query(QStringLiteral("Select 版本号 From Sys_数据库版本表"));
    std::optional<int> version;
    // Keeps the highest value that reads as a number: rows "9", "x", "10" give 10; with no such
    // row there is no recorded version.
    for (int r = 0; r < rows.rowCount(); ++r) {
        bool ok = false;
        const int v = rows.field(r, QStringLiteral("版本号")).asString().trimmed().toInt(&ok);
        if (ok && (!version || v > *version))
            version = v;
    }
    return version;
}

} // namespace

int SchemaUpgrade::programVersion()
{
    // The last step's number, 10 as the list stands.
    return history().last().version;
}

QList<SchemaUpgrade::Step> SchemaUpgrade::steps()
{
    QList<Step> out;
    for (const StepDefinition& s : history())
        out << Step{s.version, QString::fromUtf8(s.description)};
    return out;
}

std::optional<int> SchemaUpgrade::recordedVersion(db::Connection& connection)
{
    // Within a transaction a failed read would end it on PostgreSQL: the catalogue is asked first.
    if (connection.transactionDepth() > 0 && !hasTable(connection, kVersionTable))
        return std::nullopt;
    try {
        return readVersion(connection);
    } catch (const db::Error&) {
        // The read fails on a database without the table; anything else is a real failure.
        if (hasTable(connection, kVersionTable))
            throw;
        return std::nullopt;
    }
}

int SchemaUpgrade::detectedVersion(db::Connection& connection)
{
    int version = 0;
    // Stops at the first step not fully present: steps 1 to 3 present, 4's row missing and 5
    // present gives 3; an empty database gives 0.
    for (const StepDefinition& step : history()) {
        if (!applied(connection, step))
            break;
        version = step.version;
    }
    return version;
}

int SchemaUpgrade::version(db::Connection& connection)
{
    // A recorded version wins even when detection would find more or less.
    if (const std::optional<int> recorded = recordedVersion(connection))
        return *recorded;
    return detectedVersion(connection);
}

QList<SchemaUpgrade::Step> SchemaUpgrade::pending(db::Connection& connection)
{
    const int from = version(connection);
    QList<Step> out;
    for (const Step& step : steps())
        if (step.version > from)
            out << step;
    return out;
}

int SchemaUpgrade::upgrade(db::Connection& connection)
{
    const int from = version(connection);
    // Refused before any transaction opens, so a newer database is left untouched, as the message
    // says.
    if (from > programVersion())
        throw UpgradeRefused(QStringLiteral("数据库的版本是 %1, 比本程序的版本 %2 新: 请使用新版本的程序, "
                                            "数据库没有任何改动.")
                                 .arg(from)
                                 .arg(programVersion()));
    // Nothing to do: no transaction is opened and no version row written.
    if (from == programVersion())
        return from;
    // commit is reached only after every later step has run and the version row is written.
    db::Transaction transaction(connection);
    for (const StepDefinition& step : history())
        if (step.version > from)
            run(connection, step);
    recordVersion(connection);
    transaction.commit();
    // The version found before the upgrade, not the one reached.
    return from;
}

void SchemaUpgrade::recordVersion(db::Connection& connection)
{
    // Clearing the table first leaves exactly one row, holding the program's version.
    connection.exec(QStringLiteral("Delete From Sys_数据库版本表"));
    connection.insert(kVersionTable, {{QStringLiteral("版本号"), QString::number(programVersion())},
                                      {QStringLiteral("升级时间"), QDateTime::currentDateTime()}});
}

bool SchemaUpgrade::mayUpgrade(db::Connection& connection, const QString& user, const QString& password)
{
    // A blank user number is refused without asking the database.
    if (user.trimmed().isEmpty())
        return false;
    // As the login checks it: the number as typed, the password scrambled, compared byte for
    // byte once more since a server may compare text loosely.
    const QByteArray scrambled = core::scramblePassword(password);
    const db::RowSet rows = connection.query(
        QStringLiteral("Select TOP 1 * From Sys_用户信息表 where (用户编号=?) And (用户密码=?)"),
        {user, scrambled});
    // Exactly one row, and its stored bytes equal to the scrambled password.
    if (rows.rowCount() != 1 || rows.field(0, QStringLiteral("用户密码")).asBytes() != scrambled)
        return false;
    // The password alone is not enough: the user must also hold the administrator function's
    // right.
    return core::holdsRight(connection, user, administratorFunction());
}

} // namespace admin
