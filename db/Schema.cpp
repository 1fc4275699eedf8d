/*
 * Reads the SQL Server form of the schema from compiled-in resources and turns it into tables,
 * columns and indexes, keeping views and installation rows as whole statements split at GO lines.
 * parse() runs the table script through splitRaw, splitTopLevel and parseColumn, then scans the
 * raw lines a second time for expression-index comment lines. The DDL generators hand each column
 * to the backend's BackendRules and add that backend's single-precision guards. createTables and
 * installData run the statements on a Connection inside one Transaction each. standard() parses
 * the resources once and returns that same Schema on every later call.
 */
#include "db/Schema.h"

#include "db/BackendRules.h"
#include "db/Connection.h"
#include "db/Quote.h"

#include <QFile>
#include <QRegularExpression>
#include <stdexcept>

// Q_INIT_RESOURCE cannot be used inside a namespace, so the registration of the "schema" resource
// sits here, outside db; standard() calls it before any resource is read.
static void initSchemaResource()
{
    Q_INIT_RESOURCE(schema);
}

namespace db {

namespace {

// The trailing comment on a column line that forces ColumnKind::Binary, whatever SQL type is
// written.
const QString kBinaryMarker = QStringLiteral("@binary");

QString readResource(const QString& path)
{
    // A missing resource is a build fault that cannot be recovered from, so it throws
    // std::runtime_error instead of returning an empty script.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("missing schema resource " + path.toStdString());
    return QString::fromUtf8(file.readAll());
}

// The code part of a line: "--" outside a quoted literal starts a comment.
QString codeOf(const QString& line, QString* comment)
{
    // A quote toggles the state, so "--" inside 'a--b' stays code. For "photo image, -- @binary"
    // the result is "photo image, " and *comment becomes "@binary". With no comment, *comment is
    // left as it was.
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] == u'\'')
            quoted = !quoted;
        else if (!quoted && line[i] == u'-' && i + 1 < line.size() && line[i + 1] == u'-') {
            if (comment)
                *comment = line.mid(i + 2).trimmed();
            return line.left(i);
        }
    }
    return line;
}

// Splits a script into statements at GO lines. Each line loses its comment and outer blanks, and
// lines that become empty are dropped. With keepMarkers the @binary comment survives as text
// inside the statement.
QStringList splitRaw(const QString& script, bool keepMarkers)
{
    QStringList statements;
    QString current;
    const QStringList lines = script.split(u'\n');
    for (const QString& raw : lines) {
        // GO is matched on the whole trimmed line, in any case. A GO with nothing before it adds
        // no empty statement.
        if (raw.trimmed().compare(u"GO", Qt::CaseInsensitive) == 0) {
            if (!current.trimmed().isEmpty())
                statements << current.trimmed();
            current.clear();
            continue;
        }
        QString comment;
        QString code = codeOf(raw, &comment).trimmed();
        // Moves the marker ahead of the comma: "photo image, -- @binary" becomes "photo image
        // @binary,", so splitTopLevel keeps it with its own column and parseColumn finds it.
        if (keepMarkers && comment == kBinaryMarker) {
            // Keep the marker with its column, ahead of the separating comma.
            if (code.endsWith(u','))
                code = code.chopped(1) + u' ' + kBinaryMarker + u',';
            else
                code += u' ' + kBinaryMarker;
        }
        // Comment-only and blank lines add nothing. This also strips "-- @expression-index" lines,
        // which is why parse() scans the raw script for them separately.
        if (!code.isEmpty())
            current += code + u'\n';
    }
    if (!current.trimmed().isEmpty())
        statements << current.trimmed();
    return statements;
}

// Splits at commas outside brackets and quotes.
QStringList splitTopLevel(const QString& text)
{
    QStringList parts;
    int depth = 0;
    bool quoted = false;
    QString current;
    for (QChar c : text) {
        if (c == u'\'')
            quoted = !quoted;
        // Commas inside brackets or quotes do not split: "a int DEFAULT (1), b varchar(20)" gives
        // two parts. Only a blank final part is dropped.
        if (!quoted) {
            if (c == u'(')
                ++depth;
            else if (c == u')')
                --depth;
            else if (c == u',' && depth == 0) {
                parts << current.trimmed();
                current.clear();
                continue;
            }
        }
        current += c;
    }
    if (!current.trimmed().isEmpty())
        parts << current.trimmed();
    return parts;
}

// Every form the parser does not recognise ends here as std::invalid_argument, carrying the
// offending text.
[[noreturn]] void unknownForm(const QString& text)
{
    throw std::invalid_argument("schema: unknown form: " + text.toStdString());
}

// Parses one column definition. Example: "qty real NOT NULL DEFAULT (0)" gives name qty, kind
// Single, notNull set, and defaultValue "0".
SchemaColumn parseColumn(QString text)
{
    SchemaColumn c;
    bool binary = false;
    // The marker is removed before matching, so it cannot be read as part of the type or the
    // constraints.
    if (text.contains(kBinaryMarker)) {
        binary = true;
        text.remove(kBinaryMarker);
    }
    // Captures the name, the type word, an optional numeric width in brackets, and everything
    // after them. simplified() first collapses runs of blanks and newlines into single spaces.
    static const QRegularExpression head(QStringLiteral(R"(^(\S+)\s+(\w+)(?:\s*\(\s*(\d+)\s*\))?(.*)$)"),
                                         QRegularExpression::DotMatchesEverythingOption);
    const auto m = head.match(text.simplified());
    if (!m.hasMatch())
        unknownForm(text);
    c.name = m.captured(1);
    const QString type = m.captured(2).toLower();
    const QString width = m.captured(3);
    QString rest = m.captured(4).trimmed();

    // int counts as a known type only when IDENTITY follows. A plain int column throws.
    const bool identity = rest.contains(QStringLiteral("IDENTITY"), Qt::CaseInsensitive);
    c.sqlServerType = width.isEmpty() ? type : type + u'(' + width + u')';
    // The type was lower-cased, so VARCHAR and varchar both match. Only varchar keeps a width;
    // without one, toInt of the empty capture gives 0.
    if (type == u"varchar") {
        c.kind = ColumnKind::Text;
        c.width = width.toInt();
    } else if (type == u"bit") {
        c.kind = ColumnKind::Flag;
    } else if (type == u"int" && identity) {
        c.kind = ColumnKind::Identity;
    } else if (type == u"real") {
        c.kind = ColumnKind::Single;
    } else if (type == u"float") {
        c.kind = ColumnKind::Double;
    } else if (type == u"datetime") {
        c.kind = ColumnKind::DateTime;
    } else if (type == u"image") {
        c.kind = ColumnKind::Binary;
    } else {
        unknownForm(text);
    }
    // The marker overrides the kind only after the type check, so a marked column still needs a
    // known type. sqlServerType keeps the type as written.
    if (binary)
        c.kind = ColumnKind::Binary;

    c.notNull = rest.contains(QStringLiteral("NOT NULL"), Qt::CaseInsensitive);
    c.primaryKey = rest.contains(QStringLiteral("PRIMARY KEY"), Qt::CaseInsensitive);
    const qsizetype d = rest.indexOf(QStringLiteral("DEFAULT"), 0, Qt::CaseInsensitive);
    if (d >= 0) {
        // Offset 7 is the length of "DEFAULT". The search ignores case and takes the first
        // occurrence in the rest of the line.
        QString value = rest.mid(d + 7).trimmed();
        // Only the outermost bracket pair is removed. Quotes suspend counting. For "((0))" the
        // depth returns to 0 at the last ')', at i = 4, which leaves "(0)".
        if (value.startsWith(u'(')) {
            int depth = 0;
            bool quoted = false;
            for (qsizetype i = 0; i < value.size(); ++i) {
                const QChar ch = value[i];
                if (ch == u'\'')
                    quoted = !quoted;
                else if (!quoted && ch == u'(')
                    ++depth;
                else if (!quoted && ch == u')' && --depth == 0) {
                    value = value.mid(1, i - 1).trimmed();
                    break;
                }
            }
        } else {
            // An unbracketed default ends at the first blank: "DEFAULT 0 NOT NULL" gives "0".
            value = value.section(u' ', 0, 0);
        }
        c.defaultValue = value;
    }
    return c;
}

// Qt's case-insensitive compare; every name lookup in this file goes through it.
bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

QStringList splitScript(const QString& script)
{
    return splitRaw(script, false);
}

const SchemaColumn* SchemaTable::column(const QString& name) const
{
    // The first case-insensitive match wins. The pointer points into columns, so it stays valid
    // only while this table is left unchanged.
    for (const SchemaColumn& c : columns)
        if (sameName(c.name, name))
            return &c;
    return nullptr;
}

const Schema& Schema::standard()
{
    // A function-local static is built once, even with concurrent first callers. If parsing
    // throws, nothing is stored, and the next call tries again.
    static const Schema schema = [] {
        initSchemaResource();
        return parse(readResource(QStringLiteral(":/db/schema/schema.sql")),
                     readResource(QStringLiteral(":/db/schema/views.sql")),
                     readResource(QStringLiteral(":/db/schema/installdata.sql")),
                     readResource(QStringLiteral(":/db/schema/organisation.sql")));
    }();
    return schema;
}

// Every statement of the table script must be a CREATE TABLE or a CREATE INDEX; anything else
// throws. Views, install and organisation statements are only split, not checked.
Schema Schema::parse(const QString& tablesScript, const QString& viewsScript, const QString& installScript,
                     const QString& organisationScript)
{
    Schema s;
    // The greedy (.*) runs to the statement's last ')', so brackets inside column definitions stay
    // in the body.
    static const QRegularExpression createTable(QStringLiteral(R"(^CREATE\s+TABLE\s+(\S+)\s*\((.*)\)$)"),
                                                QRegularExpression::DotMatchesEverythingOption |
                                                    QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression createIndex(
        QStringLiteral(R"(^CREATE\s+(UNIQUE\s+)?INDEX\s+(\S+)\s+ON\s+(\S+)\s*\(([^)]*)\)$)"),
        QRegularExpression::DotMatchesEverythingOption | QRegularExpression::CaseInsensitiveOption);

    for (const QString& statement : splitRaw(tablesScript, true)) {
        if (const auto m = createTable.match(statement); m.hasMatch()) {
            SchemaTable table;
            table.name = m.captured(1);
            // Every top-level item of the body is parsed as a column. A table-level constraint
            // written as its own item is an unknown form and throws.
            for (const QString& item : splitTopLevel(m.captured(2)))
                table.columns << parseColumn(item);
            s.m_tables << table;
        } else if (const auto i = createIndex.match(statement); i.hasMatch()) {
            SchemaIndex index;
            index.unique = !i.captured(1).isEmpty();
            index.name = i.captured(2);
            index.table = i.captured(3);
            // Index columns are split at every comma. Only expression indexes below use the
            // bracket-aware split.
            for (const QString& c : i.captured(4).split(u','))
                index.columns << c.trimmed();
            // The check runs while parsing, so an index must come after its table's CREATE TABLE
            // in the script.
            if (!s.table(index.table))
                unknownForm(statement);
            s.m_indexes << index;
        } else {
            unknownForm(statement);
        }
    }
    // Expression indexes live in comment lines, which splitRaw has already removed. This second
    // pass runs after every table is known, so these lines may name any table. The lazy column
    // capture still grows past inner brackets, because the pattern must reach the end of the line.
    static const QRegularExpression expressionIndex(
        QStringLiteral(R"(^--\s*@expression-index\s+(\S+)\s+ON\s+(\S+)\s*\((.*?)\)(?:\s+WHERE\s+(.+))?$)"),
        QRegularExpression::CaseInsensitiveOption);
    for (const QString& line : tablesScript.split(u'\n')) {
        const auto m = expressionIndex.match(line.trimmed());
        if (!m.hasMatch())
            continue;
        SchemaIndex index;
        index.name = m.captured(1);
        index.table = m.captured(2);
        // Indexes built here never have unique set.
        index.expression = true;
        index.where = m.captured(4).trimmed();
        for (const QString& c : splitTopLevel(m.captured(3)))
            index.columns << c.trimmed();
        if (!s.table(index.table))
            unknownForm(line);
        s.m_indexes << index;
    }
    // Kept verbatim, in the system's own form. Connection::exec translates them later, so they are
    // not parsed here.
    s.m_views = splitScript(viewsScript);
    s.m_install = splitScript(installScript);
    s.m_organisation = splitScript(organisationScript);
    return s;
}

QStringList Schema::viewNames() const
{
    static const QRegularExpression name(QStringLiteral(R"(^CREATE\s+VIEW\s+(\S+))"),
                                         QRegularExpression::CaseInsensitiveOption);
    QStringList names;
    // A view statement that does not begin with CREATE VIEW contributes an empty name, so the list
    // stays parallel to m_views.
    for (const QString& v : m_views)
        names << name.match(v).captured(1);
    return names;
}

const SchemaIndex* Schema::index(const QString& name) const
{
    for (const SchemaIndex& i : m_indexes)
        if (sameName(i.name, name))
            return &i;
    return nullptr;
}

const SchemaTable* Schema::table(const QString& name) const
{
    for (const SchemaTable& t : m_tables)
        if (sameName(t.name, name))
            return &t;
    return nullptr;
}

const SchemaColumn* Schema::column(const QString& tableName, const QString& columnName) const
{
    const SchemaTable* t = table(tableName);
    return t ? t->column(columnName) : nullptr;
}

bool Schema::isSingle(const QString& tableName, const QString& columnName) const
{
    const SchemaColumn* c = column(tableName, columnName);
    return c && c->kind == ColumnKind::Single;
}

bool Schema::isBinary(const QString& tableName, const QString& columnName) const
{
    const SchemaColumn* c = column(tableName, columnName);
    return c && c->kind == ColumnKind::Binary;
}

// All CREATE TABLE statements and their guards come first, in script order, then every index. An
// index statement therefore always follows the table it names.
QStringList Schema::tableStatements(Backend backend) const
{
    QStringList out;
    for (const SchemaTable& t : m_tables)
        out << tableStatements(backend, t);
    // An empty indexStatement means the backend cannot hold that index, and it is skipped.
    for (const SchemaIndex& i : m_indexes)
        if (const QString statement = indexStatement(backend, i); !statement.isEmpty())
            out << statement;
    return out;
}

QStringList Schema::tableStatements(Backend backend, const SchemaTable& t) const
{
    const BackendRules& rules = BackendRules::of(backend);
    QStringList columns;
    QStringList singles;
    for (const SchemaColumn& c : t.columns) {
        columns << rules.columnDefinition(c);
        if (c.kind == ColumnKind::Single)
            singles << c.name;
    }
    QStringList out;
    // The result looks like "CREATE TABLE t (\n    a ...,\n    b ...\n)", with each column written
    // by the backend's rules.
    out << QStringLiteral("CREATE TABLE %1 (\n    %2\n)")
               .arg(t.name, columns.join(QStringLiteral(",\n    ")));
    // Receives the names of every Single column, in table order. The backend's rules decide what
    // this yields, which may be nothing.
    out << rules.singlePrecisionGuards(t.name, singles);
    return out;
}

QString Schema::indexStatement(Backend backend, const SchemaIndex& i) const
{
    // SQL Server gets no statement for an expression index; every other case goes through the
    // template below.
    if (i.expression && backend == Backend::SqlServer)
        return {};
    return QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)%5")
        .arg(i.unique ? QStringLiteral("UNIQUE ") : QString(), i.name, i.table,
             i.columns.join(QStringLiteral(", ")),
             i.where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + i.where);
}

QStringList Schema::addColumnStatements(Backend backend, const SchemaTable& t, const SchemaColumn& c) const
{
    const BackendRules& rules = BackendRules::of(backend);
    QStringList out;
    // SQL Server writes "ALTER TABLE t ADD col ...", while other backends get "ADD COLUMN".
    out << QStringLiteral("ALTER TABLE %1 ADD %2%3")
               .arg(t.name, backend == Backend::SqlServer ? QString() : QStringLiteral("COLUMN "),
                    rules.columnDefinition(c));
    // SQLite's guards name the table's single-precision columns: a new one needs them made again.
    if (c.kind == ColumnKind::Single) {
        // The names come only from t.columns, so c itself is guarded only if t already lists it.
        QStringList singles;
        for (const SchemaColumn& other : t.columns)
            if (other.kind == ColumnKind::Single)
                singles << other.name;
        const QStringList guards = rules.singlePrecisionGuards(t.name, singles);
        // When the backend produces guards, this drops the <table>_f32_insert and
        // <table>_f32_update triggers, then appends the new guards. Backends without guards get
        // only the ALTER TABLE.
        if (!guards.isEmpty()) {
            out << QStringLiteral("DROP TRIGGER IF EXISTS %1_f32_insert").arg(t.name)
                << QStringLiteral("DROP TRIGGER IF EXISTS %1_f32_update").arg(t.name);
            out << guards;
        }
    }
    return out;
}

QStringList Schema::organisationStatements(const QString& organisation) const
{
    QStringList out;
    // s is a copy, so the stored statements keep their placeholder. Each occurrence becomes the
    // organisation as returned by quote().
    for (QString s : m_organisation)
        out << s.replace(QStringLiteral("{机构编号}"), quote(organisation));
    return out;
}

SchemaHints Schema::hints() const
{
    SchemaHints h;
    // Names are collected in lower case across every table. A column name counts as date-time if
    // any table declares it so.
    for (const SchemaTable& t : m_tables)
        for (const SchemaColumn& c : t.columns) {
            if (c.kind == ColumnKind::DateTime)
                h.dateTimeColumns.insert(c.name.toLower());
            if (c.kind == ColumnKind::Identity)
                h.identityTables.insert(t.name.toLower());
        }
    return h;
}

// Table DDL is already written for this backend and runs through execNative; the views are in the
// system's own form and go through exec. commit() is reached only after every statement has run.
void Schema::createTables(Connection& connection) const
{
    Transaction transaction(connection);
    for (const QString& statement : tableStatements(connection.backend()))
        connection.execNative(statement);
    for (const QString& statement : m_views)
        connection.exec(statement);
    transaction.commit();
}

// The same single-transaction pattern as createTables, for the installation rows alone.
// Organisation rows are not written here.
void Schema::installData(Connection& connection) const
{
    Transaction transaction(connection);
    for (const QString& statement : m_install)
        connection.exec(statement);
    transaction.commit();
}

} // namespace db
