#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace db {
class Connection;
}

namespace admin {

// What a file of master data holds.
enum class ImportKind
{
    Materials, // Bas_物料信息表
    Clients,   // Bas_客户信息表
    Providers  // Bas_供应商信息表
};

// The kind named materials, clients or providers (or the table's name); false for another.
bool importKindFromName(const QString& name, ImportKind* kind);

// One data row of the file, as it will be written.
struct ImportRow
{
    int line = 0;       // line of the file (the header is line 1)
    QStringList values; // one per column of the preview
    QString error;      // empty: the row can be written
};

// The file read and checked, nothing written: the columns named by its header row, each row
// with its values and what refuses it.
struct ImportPreview
{
    ImportKind kind = ImportKind::Materials;
    QString organisation;
    QStringList columns;
    QList<ImportRow> rows;
    QString fileError; // the file as a whole cannot be read (no header, an unknown column)

    // Every row may be written, and there is at least one.
    bool acceptable() const;
    // One line per refused row ("第 3 行: ..."), or the file's error.
    QStringList errors() const;
};

// Import of materials, clients and providers from a workbook (.xlsx) or a CSV file (UTF-8,
// comma separated, quotes as spreadsheets write them), the first row naming the columns by
// their names in the table. The number column is never read from the file: each record gets the next number
// as the record windows draw it (a material's from its category, a client's and a provider's from the
// organisation's sequence). The checks are those of the windows: the required fields, the category and
// warehouse of a material in the organisation, a client name not yet taken, numbers that are numbers, texts
// that fit their columns.
class MasterDataImport
{
public:
    // Reads and checks text in the organisation. Reads the database only.
    static ImportPreview preview(db::Connection& connection, ImportKind kind, const QString& organisation,
                                 const QString& text);
    // The same for rows already split into fields, the first naming the columns.
    static ImportPreview previewRows(db::Connection& connection, ImportKind kind, const QString& organisation,
                                     const QList<QStringList>& records);
    // The same for a file: a workbook (.xlsx, its first worksheet) or CSV text, by the file's
    // ending; a file that cannot be opened or read is the preview's fileError.
    static ImportPreview previewFile(db::Connection& connection, ImportKind kind, const QString& organisation,
                                     const QString& path);

    // Writes every row in one transaction and logs it; returns the numbers given, in the
    // order of the rows. Nothing is written when the preview is not acceptable
    // (core::Refusal with the first error) or when a statement fails (db::Error). The log row
    // comes after the commit: when it cannot be written the records stay written, and
    // logError (when given) says why; nothing is thrown then.
    static QStringList write(db::Connection& connection, const ImportPreview& preview,
                             QString* logError = nullptr);
    // The log row's text for the numbers given.
    static QString logText(ImportKind kind, const QStringList& numbers);

    // The columns a file of this kind may name; the first ones are required.
    static QStringList columns(ImportKind kind);
    static QStringList requiredColumns(ImportKind kind);
    // The first worksheet of a workbook as rows of fields, as parseCsv gives them: strings,
    // numbers as the sheet shows them (a date stays the sheet's day number), empty cells as
    // empty fields, row i the sheet's row i + 1. On failure error says why and no row is given.
    static QList<QStringList> readWorkbook(const QString& path, QString* error);
    // Splits CSV text into rows of fields.
    static QList<QStringList> parseCsv(const QString& text);
};

} // namespace admin
