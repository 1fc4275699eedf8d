#pragma once

#include "db/Backend.h"
#include "db/BackendRules.h"
#include "db/SchemaHints.h"
#include "db/SqlLexer.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <array>
#include <memory>
#include <vector>

namespace db {

// Statements that are not queries but maintenance orders for the server.
struct MaintenanceStatement
{
    enum Kind
    {
        None,
        BackupDatabase,
        BackupLog,
        RestoreDatabase,
        ShrinkDatabase
    };
    Kind kind = None;
    QString database;
    QString path;
};

// A statement made ready for one backend once, for every set of values of the same shape:
// its text with a '?' for each value, and where each value comes from.
struct CompiledStatement
{
    struct Value
    {
        int source = 0;           // index into the statement's values (see Dialect::compile)
        bool dateContext = false; // compared with a date-time column: a bare date means midnight
    };
    QString sql;
    std::vector<Value> values;
    // Result columns the statement computes as date-times (lower case): GetDate(), the Max
    // of a date column.
    QSet<QString> dateTimeNames;
    bool reads = false;    // a SELECT: safe to send again
    bool prepared = false; // a SELECT, INSERT, UPDATE or DELETE, kept prepared by the connection
    // The prepared form the connection's statement cache (keptBy) holds for sql, so that a run
    // finds it without looking its text up; expired once the cache lets it go.
    mutable std::weak_ptr<void> kept;
    mutable const void* keptBy = nullptr;
};

// Turns a statement in the system's own (SQL Server) form into the form one backend runs.
// Text between quotes is never touched. What differs per backend comes from its
// BackendRules; this class only walks the statement.
class Dialect
{
public:
    explicit Dialect(Backend backend) : m_rules(&BackendRules::of(backend)) {}

    Backend backend() const { return m_rules->backend(); }
    const BackendRules& rules() const { return *m_rules; }
    void setHints(SchemaHints hints)
    {
        m_hints = std::move(hints);
        m_compiled.clear();
        m_byText.clear();
        m_bySkeleton.clear();
    }
    const SchemaHints& hints() const { return m_hints; }

    // The statement as the backend runs it, values written in. Throws db::Error
    // (Unsupported) for a statement this backend cannot run, and for what no backend may be
    // sent: an unknown function, a table hint, a second statement after ';'.
    QString translate(const QString& statement) const;

    // The statement with its literal values lifted out: the compiled form is made once per
    // shape and kept. values receives the statement's values in the order they stand in it,
    // the caller's params in place of its '?'. Throws db::Error as translate does, and
    // (InvalidValue) for a statement holding a NUL character.
    std::shared_ptr<const CompiledStatement> compile(const QString& statement, const QVariantList& params,
                                                     QVariantList* values) const;

    // The statements of a transaction step at depth (0: the transaction itself).
    QStringList transactionStatements(TransactionStep step, int depth) const
    {
        return m_rules->transactionStatements(step, depth);
    }

    static MaintenanceStatement maintenance(const QString& statement);
    // '2026-1-5', a date as a date editor writes it, written out to midnight of that day
    // ('2026-01-05 00:00:00') where it is compared with a date-time column; false for any
    // other text.
    static bool expandDate(QStringView date, QString* full);

private:
    const BackendRules* m_rules;
    SchemaHints m_hints;
    mutable QHash<QString, std::shared_ptr<const CompiledStatement>> m_compiled;
    // By their exact text, the statements compiled already: a text sent again (a line's
    // append, a flag set with the same literals) is neither lexed nor reshaped. values holds
    // the statement's own literals as lifted, with an empty slot for each of the caller's
    // values; callerSlots says where the caller's go, in order (empty when all are the
    // caller's: then the values are the caller's params as they are).
    struct ByText
    {
        std::shared_ptr<const CompiledStatement> compiled;
        qsizetype parameters = 0;
        QVariantList values;
        std::vector<qsizetype> callerSlots;
    };
    mutable QHash<QString, ByText> m_byText;
    // Keeps a compiled text by its text; values as compiled, callerSlots where the caller's go.
    void keepText(const QString& statement, const std::shared_ptr<const CompiledStatement>& compiled,
                  qsizetype parameters, const QVariantList& values,
                  const std::vector<qsizetype>& callerSlots) const;
    // Hashes of texts compiled once and not yet kept in m_byText, by their low bits.
    mutable std::array<size_t, 256> m_seenOnce{};
    // By their text with each string literal taken out (see skeletonOf in Dialect.cpp), the
    // statements compiled already: a key lookup that quotes a new value each time finds its
    // compiled form without the lexer. values holds the statement's own constants with an empty
    // slot for the others; literalSlots and callerSlots say which slot each lifted literal
    // (by its place among the literals) and each of the caller's values fills; kept are the
    // literals that belong to the statement's shape, which must read the same.
    struct BySkeleton
    {
        std::shared_ptr<const CompiledStatement> compiled;
        qsizetype literals = 0;
        qsizetype parameters = 0;
        QVariantList values;
        std::vector<std::pair<qsizetype, qsizetype>> literalSlots; // (literal, slot)
        std::vector<qsizetype> callerSlots;
        std::vector<std::pair<qsizetype, QString>> kept; // (literal, its text)
    };
    mutable QHash<QString, BySkeleton> m_bySkeleton;
    mutable QString m_skeleton;
    mutable std::vector<QStringView> m_literals;
};

} // namespace db
