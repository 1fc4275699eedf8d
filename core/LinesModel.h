#pragma once

#include <QAbstractTableModel>
#include <QDate>
#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QVariant>
#include <optional>
#include <span>

namespace db {
class Connection;
class RowSet;
} // namespace db

namespace core {

struct PickList; // a pick list's description, defined with the pick lists

// What a line column holds. Quantities and prices are single precision in the tables, money
// double: a value entered is kept as the column stores it, so what the grid shows and sums is
// what the database will hold.
enum class LineKind
{
    Text,
    Quantity,
    Price,
    Money,
    Date,
    Flag,
};

enum LineFlag : unsigned
{
    Editable = 0x1,
    LineRequired = 0x2, // a line without it is refused at save
    Hidden = 0x4,       // kept and written, not shown
    Total = 0x8,        // summed under the grid
    Describes = 0x10,   // a line is stored only while every such column holds a value (not 0)
    Unstored = 0x20,    // shown and kept in memory, never written (a description looked up)
    Positive = 0x40,    // with Describes: the line is stored only while the figure is above 0
};

// A computed column: the product of two columns, rounded to decimals places.
struct Formula
{
    const char* left = nullptr;
    const char* right = nullptr;
    int decimals = 2;

    bool isSet() const { return left && right; }
};

// Typing a value in a pick column fills other columns of the line from the row it names:
// columns is a comma list of "列" (same name) or "列=源列".
struct PickFill
{
    const char* table = nullptr;
    const char* key = nullptr;
    const char* columns = "";
};

// The pairs of a "列" / "列=源列" comma list: each target column with the column it is taken
// from. No list at all: own, from its namesake.
QList<QPair<QString, QString>> fillPairs(const char* fills, const char* own);

struct LineColumn
{
    const char* column = "";
    const char* title = nullptr; // else the column
    LineKind kind = LineKind::Text;
    unsigned flags = 0;
    Formula formula{};
    PickFill fill{};
    const PickList* pick = nullptr;
    // Double-clicking the cell opens pick with this tag (and the value of the list's
    // parameter, a category); the chosen row fills the current line: "列" or "列=源列",
    // comma-separated.
    const char* pickTag = nullptr;
    const char* pickParameter = nullptr;
    const char* pickFills = nullptr;

    QString name() const { return QString::fromUtf8(column); }
    bool has(LineFlag flag) const { return flags & flag; }
};

// Where a pick writes its chosen row into a document's lines, by the caller's tag: the list,
// the columns filled ("列" or "列=源列", comma-separated), and the rules of the branch. Several
// rows chosen at once give a line each; a list that stays open appends a line per pick.
struct LineSource
{
    const PickList* list = nullptr;
    const char* tag = "";
    const char* parameter = nullptr; // the value of the list's parameter (a dictionary category)
    const char* fills = "";
    bool staysOpen = false;
    // The current line takes the row while it holds nothing in this column; otherwise, and
    // without the column, a new line is appended.
    const char* fillsEmptyCurrent = nullptr;
    // A value the row would put in this column that a line already holds refuses the pick.
    const char* uniqueColumn = nullptr;
    const char* duplicateMessage = nullptr;
    // Further columns read for the chosen row (its stock, for example), by target column;
    // throws core::Refusal to refuse the pick.
    QHash<QString, QVariant> (*lookup)(const db::RowSet& rows, int row) = nullptr;
};

class LinesModel;

// A colour a line takes while a rule declared with the document holds: a quantity above the
// stock on hand it was picked with shows red, for example. The rule compares two columns of
// the line (column above exceeds), or is the window's own function.
struct LineRule
{
    const char* column = nullptr;
    const char* exceeds = nullptr;
    bool (*holds)(const LinesModel& lines, int row) = nullptr;
    Qt::GlobalColor colour = Qt::red;
    const char* cell = nullptr; // only this cell takes the colour; none: the whole line
};

// The lines of a document in memory: typed values per declared column, and what became of
// each line since it was read (new, modified; deleted lines leave their keys behind), so
// that a save writes exactly the changes.
class LinesModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum class LineState
    {
        Stored,
        New,
        Modified,
    };

    explicit LinesModel(std::span<const LineColumn> columns, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    std::span<const LineColumn> columns() const { return m_columns; }
    int columnOf(const QString& column) const;
    // The value as the column keeps it (float-rounded for quantities and prices).
    QVariant value(int row, const QString& column) const;
    // The same by the column's place in the description.
    QVariant valueAt(int row, int column) const { return m_lines.at(row).values.at(column); }
    bool setValue(int row, const QString& column, const QVariant& value);
    // The same by the column's place: for loops over many lines, which find the place once.
    bool setValueAt(int row, int column, const QVariant& value);
    LineState state(int row) const { return m_lines.at(row).state; }
    // The stored line's key (序号); null for a new line.
    QVariant key(int row) const { return m_lines.at(row).key; }
    QVariantList deletedKeys() const { return m_deleted; }
    double total(const QString& column) const;
    // Whether the line has every column marked Describes filled, so that a save stores it.
    bool isDescribed(int row) const { return undescribedColumn(row) < 0; }
    // The first column marked Describes that the line leaves empty (or 0); -1 when none.
    int undescribedColumn(int row) const;

    // The grid may change values (entry and modification), or only look.
    void setEditable(bool on) { m_editable = on; }
    // Where pick columns look their rows up; none: no filling.
    void setConnection(db::Connection* connection) { m_connection = connection; }
    // The colour rules of the document's lines.
    void setRules(std::span<const LineRule> rules) { m_rules = rules; }
    // The colour a rule gives the cell; none when no rule holds.
    std::optional<Qt::GlobalColor> ruleColour(int row, int column) const;

    int appendLine();
    // A stored line leaves its key to be deleted at save; a new one just goes.
    void removeLine(int row);
    void clear();
    // The stored lines of a document, keyed by keyColumn.
    void load(const db::RowSet& rows, const QString& keyColumn);
    // Another document's lines as new lines of this one (a save inserts them): each column
    // from its pair in fills ("列" or "列=源列"), or, without fills, from its namesake.
    void loadAsNew(const db::RowSet& rows, const char* fills = nullptr);
    // Writes a pick list's chosen row into the lines as source says: the current line or a
    // new one; returns its row. Throws core::Refusal (nothing written) when the branch
    // refuses the row.
    int appendFromSource(const LineSource& source, const db::RowSet& rows, int row, int current);
    // After a save: the lines the save left out are gone, the new ones carry the keys the
    // database gave them (by row), and every line is stored as it stands.
    void markSaved(const QHash<int, QVariant>& newKeys);

signals:
    void totalsChanged();

private:
    struct Line
    {
        QVariantList values;
        QVariant key;
        LineState state = LineState::New;
    };
    QVariant typed(const LineColumn& column, const QVariant& value) const;
    void recompute(int row, int changed);
    void fillFromPick(int row, const LineColumn& column);

    std::span<const LineColumn> m_columns;
    QHash<QString, int> m_columnIndex; // every value goes through a column's name
    QList<bool> m_factors;             // by column: whether some formula multiplies it
    QList<Line> m_lines;
    QVariantList m_deleted;
    db::Connection* m_connection = nullptr;
    bool m_editable = false;
    std::span<const LineRule> m_rules;
};

// How many characters a text cell of the column may hold: its column's width in the table,
// 0 for a column that is no text or whose table sets no width.
int textCellWidth(const QString& table, const LineColumn& column);

} // namespace core
