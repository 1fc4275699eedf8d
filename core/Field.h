#pragma once

#include "core/GridColumn.h"

#include <QString>
#include <span>

class QWidget;

namespace core {

struct PickList;      // a pick list's description, defined with the pick lists
struct ChooserSource; // a drop-down's choices, defined with the chooser box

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
    Number,       // a number shown with the field's format (##0, ##0.00 ...); 0 when emptied
    DropDown,     // an editable drop-down whose items the window fills, or the field's chooser
                  // gives (a dictionary list); a new record starts on its first item
    Choice,       // one of the field's fixed choices, or of its chooser's, in a drop-down; the
                  // first is the default
    Money,        // an amount typed as a number, shown with two decimals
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
    Required = 0x1,     // checked at save in the order declared
    KeepOnNew = 0x2,    // 新建 leaves its value as it was
    InGrid = 0x4,       // shown in the record list, in the order declared
    NotWritten = 0x8,   // shown and loaded, never written (a column another rule stamps)
    Approval = 0x10,    // a document header field filled when the document is approved
    HiddenField = 0x20, // not shown, loaded and written like the others (a value the window keeps)
    NewOnly = 0x40,     // chosen for a new record only; shown but locked in a modification
    // Checked on leaving in a modification too, when it differs from the value loaded; a
    // refused value gets the loaded one back instead of being cleared.
    CheckedInModify = 0x80,
};

// Whether a typed value may stand in its column only once.
enum class Unique
{
    No,
    InOrganisation,
    Everywhere,
    // Within the organisation, for a new record only: a modification may rename a record to
    // a value another one holds (the dictionary's names).
    NewInOrganisation,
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
    Format format = Format::Text;           // with Editor::Number: Integer, Money, Quantity, Price
    // The value 新建 puts in the box (a date box: days from today, "2"); else empty.
    const char* initial = nullptr;
    // A typed value must match this; leaving the box in the new state and the save refuse it
    // with patternMessage and leave the text for correcting.
    const char* pattern = nullptr;
    const char* patternMessage = nullptr;
    std::span<const char* const> choices{}; // with Editor::Choice
    // In a document header, the columns the chosen row fills: "列" or "列=源列",
    // comma-separated; none: the field's own column. A box that is no lookup box opens its
    // list by double-click.
    const char* pickFills = nullptr;
    // With Editor::DropDown or Editor::Choice: the choices, stored by key, shown by text.
    const ChooserSource* chooser = nullptr;
    // In a document header: the box shows the total of this line column, kept up to date.
    const char* totalOf = nullptr;
    // In a document header: a new document's lines stay closed while the box is empty; the
    // message says what to fill first.
    const char* beforeLines = nullptr;

    QString name() const { return QString::fromUtf8(column); }
    bool has(FieldFlag flag) const { return flags & flag; }
};

// The decimals a number box shows for a format (Integer 0, Money 2, Quantity 3, Price 6).
int decimalsOf(Format format);

// Makes the control of a field for a column of table: named, limited to the column's width.
QWidget* makeEditor(const Field& field, const QString& table);

// The read-only organisation box: the signed-in organisation's name as its text, its number
// as the value.
void fillOrganisationBox(QWidget* box);

} // namespace core
