#pragma once

#include <QString>

class QWidget;

namespace core {

struct PickList; // a pick list's description, defined with the pick lists

// The control a field is edited with.
enum class Editor
{
    Text,         // a one-line box, as long as the column
    ReadOnlyText, // a one-line box the program fills (a generated number)
    NumberLabel,  // a sunken label the program fills
    Flag,         // a check box carrying its caption; 0/1 in the column
    Memo,         // several lines
    Date,         // a date box, yyyy-MM-dd in the column
    Organisation, // the signed-in organisation, shown by name, its number the value
    Lookup,       // a key chosen from a pick list
};

// Where a field sits in its area: row, pair of columns (caption and box), pairs spanned.
struct Place
{
    int row = 0;
    int column = 0;
    int span = 1;
};

enum FieldFlag : unsigned
{
    Required = 0x1,   // checked at save in the order declared
    KeepOnNew = 0x2,  // 新建 leaves its value as it was
    InGrid = 0x4,     // shown in the record list, in the order declared
    NotWritten = 0x8, // shown and loaded, never written (a column another rule stamps)
    Approval = 0x10,  // a document header field filled when the document is approved
    Invisible = 0x20, // kept and written with the others, never shown (a key a pick fills)
};

// Whether a typed value may stand in its column only once.
enum class Unique
{
    No,
    InOrganisation,
    Everywhere,
};

// A column of a record or of a document header, declared once: the control, its caption and
// place, and its rules. The length and kind come from the table's schema.
struct Field
{
    const char* column = "";
    const char* caption = "";
    const char* objectName = "";
    Editor editor = Editor::Text;
    Place at{};
    unsigned flags = 0;
    Unique unique = Unique::No;
    const char* requiredMessage = nullptr;  // else the window's standard text
    const char* duplicateMessage = nullptr; // with unique
    const char* gridTitle = nullptr;        // else the column
    const PickList* pick = nullptr;         // with Editor::Lookup
    const char* pickTag = nullptr;          // the caller tag; else the window's caption
    const char* pickParameter = nullptr;    // the value of the list's parameter (a category)
    // In a document header, the columns the chosen row fills: "列" or "列=源列",
    // comma-separated; none: the field's own column. A box that is no lookup box opens its
    // list by double-click.
    const char* pickFills = nullptr;

    QString name() const { return QString::fromUtf8(column); }
    bool has(FieldFlag flag) const { return flags & flag; }
};

// Makes the control of a field for a column of table: named, limited to the column's width.
QWidget* makeEditor(const Field& field, const QString& table);

// The read-only organisation box: the signed-in organisation's name as its text, its number
// as the value.
void fillOrganisationBox(QWidget* box);

} // namespace core
