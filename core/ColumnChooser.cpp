#include "core/ColumnChooser.h"

#include "db/Connection.h"
#include "db/Schema.h"

namespace core {

namespace {

QString unqualified(const QString& column)
{
    return column.mid(column.lastIndexOf(QLatin1Char('.')) + 1);
}

} // namespace

ColumnChooser::ColumnChooser(QWidget* parent) : QComboBox(parent)
{
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
}

void ColumnChooser::offerTableColumns(const QString& table)
{
    clear();
    if (const db::SchemaTable* t = db::Schema::standard().table(table))
        for (const db::SchemaColumn& c : t->columns)
            if (c.kind == db::ColumnKind::Text)
                addItem(c.name, c.name);
    setCurrentIndex(count() > 0 ? 0 : -1);
}

void ColumnChooser::offerStatementColumns(db::Connection& connection, const QString& select,
                                          const QStringList& tables)
{
    clear();
    // The statement's own columns, with no row read.
    const db::RowSet none = connection.query(select + QStringLiteral(" WHERE (1=0)"));
    const db::Schema& schema = db::Schema::standard();
    QStringList offered;
    for (const QString& name : none.columns()) {
        for (const QString& table : tables) {
            const db::SchemaColumn* c = schema.column(table, name);
            if (!c)
                continue;
            if (c->kind == db::ColumnKind::Text && !offered.contains(c->name, Qt::CaseInsensitive)) {
                offered << c->name;
                addItem(c->name, tables.size() > 1 ? table + QLatin1Char('.') + c->name : c->name);
            }
            break;
        }
    }
    setCurrentIndex(count() > 0 ? 0 : -1);
}

void ColumnChooser::offerColumns(const QStringList& columns, const QList<GridColumn>& grid)
{
    clear();
    for (const QString& column : columns) {
        QString shown = unqualified(column);
        for (const GridColumn& g : grid)
            if (unqualified(g.name()).compare(shown, Qt::CaseInsensitive) == 0) {
                shown = g.heading();
                break;
            }
        addItem(shown, column);
    }
    setCurrentIndex(count() > 0 ? 0 : -1);
}

QString ColumnChooser::column() const
{
    return currentData().toString();
}

bool ColumnChooser::choose(const QString& column)
{
    int i = findData(column);
    if (i < 0)
        i = findText(column);
    if (i < 0)
        return false;
    setCurrentIndex(i);
    return true;
}

QList<Condition> ColumnChooser::conditions(const QString& text) const
{
    if (text.isEmpty() || column().isEmpty())
        return {};
    return {Condition::contains(column(), text)};
}

} // namespace core
