#pragma once

#include "db/Backend.h"
#include "db/SchemaHints.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace db {

class Connection;

// What a column holds, whatever the backend calls it.
enum class ColumnKind
{
    Text,     // varchar(n)
    Flag,     // 0/1, compared with 1 by the statements; never a boolean
    Identity, // 序号, numbered by the database on insert
    Single,   // quantities, prices, stock figures: single precision
    Double,   // money: double precision
    DateTime,
    Binary, // the employee photo, the scrambled password bytes
};

struct SchemaColumn
{
    QString name;
    ColumnKind kind = ColumnKind::Text;
    int width = 0; // text columns
    bool notNull = false;
    bool primaryKey = false;
    QString defaultValue; // as the SQL Server script writes it, outer brackets removed
    QString sqlServerType;
};

struct SchemaTable
{
    QString name;
    QList<SchemaColumn> columns;

    const SchemaColumn* column(const QString& name) const;
};

struct SchemaIndex
{
    QString name;
    QString table;
    QStringList columns; // a column, or an expression over the table's columns
    bool unique = false;
    // Written in the script as a comment line "-- @expression-index name ON t (...) [WHERE
    // condition]": SQL Server's script cannot index an expression, the other servers make it.
    bool expression = false;
    QString where; // the rows indexed, when not every row
};

// The database as the program expects it: the tables, keys and indexes of the SQL Server
// script db/schema/schema.sql, the views of views.sql and the installation rows of
// installdata.sql and organisation.sql. One source serves every backend: the DDL is
// generated per backend, the views and rows are statements in the system's own form that
// the dialect translates.
class Schema
{
public:
    // The schema compiled into the program.
    static const Schema& standard();
    // Throws std::invalid_argument on a form the parser does not know.
    static Schema parse(const QString& tablesScript, const QString& viewsScript = {},
                        const QString& installScript = {}, const QString& organisationScript = {});

    const QList<SchemaTable>& tables() const { return m_tables; }
    const QList<SchemaIndex>& indexes() const { return m_indexes; }
    const SchemaIndex* index(const QString& name) const;
    QStringList viewNames() const;
    // Table names compare without regard to the case of their ASCII part.
    const SchemaTable* table(const QString& name) const;
    const SchemaColumn* column(const QString& table, const QString& column) const;
    bool isSingle(const QString& table, const QString& column) const;
    bool isBinary(const QString& table, const QString& column) const;

    // CREATE TABLE, CREATE INDEX and (SQLite) the triggers that keep single-precision
    // columns single, ready for Connection::execNative.
    QStringList tableStatements(Backend backend) const;
    // The same for one table (without its indexes), one index (empty when the backend cannot
    // hold it) and one column added to a table that exists, for an upgrade.
    QStringList tableStatements(Backend backend, const SchemaTable& table) const;
    QString indexStatement(Backend backend, const SchemaIndex& index) const;
    QStringList addColumnStatements(Backend backend, const SchemaTable& table,
                                    const SchemaColumn& column) const;
    // CREATE VIEW statements in the system's own form, for Connection::exec.
    QStringList viewStatements() const { return m_views; }
    // Rows every site starts with (movement types, print formats, function catalogue).
    QStringList installStatements() const { return m_install; }
    // Rows a new organisation needs (business-process control, starting dictionary).
    QStringList organisationStatements(const QString& organisation) const;

    // What the dialect needs to know of the tables.
    SchemaHints hints() const;

    // Creates every table, index and view, in one transaction. The database must be empty.
    void createTables(Connection& connection) const;
    // Writes the installation rows, in one transaction.
    void installData(Connection& connection) const;

private:
    QList<SchemaTable> m_tables;
    QList<SchemaIndex> m_indexes;
    QStringList m_views;
    QStringList m_install;
    QStringList m_organisation;
};

// The statements of a script: the text between GO lines, comments removed.
QStringList splitScript(const QString& script);

} // namespace db
