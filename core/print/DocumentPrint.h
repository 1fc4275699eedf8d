#pragma once

#include "core/print/Report.h"

#include <QHash>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

class QAbstractItemModel;
class QWidget;

namespace db {
class Connection;
}

namespace print {

class ReportPreview;

// The two texts a missing format row is reported with.
QString formatRowMissingMessage(); // "报表系统表的数据被人为破坏，请与开发商联系！"
QString formatRowMissingShortMessage(); // "报表系统受到被坏, 请与开发商联系!" (pick plans, outsourced notes)

// Where templates are looked for: the folder Reports beside the executable, unless set
// (tests point it at the source tree).
QString templateDirectory();
void setTemplateDirectory(const QString& directory);
QString templatePath(const QString& templateName); // 入库单 -> .../Reports/入库单.fr3

// The row of Sys_打印格式表 in force for a document kind: the statements that feed the
// template. A site changes its printed data there without a new program.
struct FormatRow
{
    QString mainStatement; // 主SQL语句, without WHERE clause
    QString subStatement;  // 子SQL语句, without WHERE clause
};
// The first row in force; none when the table holds none for the name. Throws db::Error.
std::optional<FormatRow> readFormatRow(db::Connection& connection, const QString& reportName);

// " Where (column='number')", the number quoted.
QString keyCondition(const QString& column, const QString& number);

// Texts and visibility a window puts into its template's named objects.
struct Fill
{
    QList<std::pair<QString, QString>> texts;
    QList<std::pair<QString, bool>> visible;
};

// Format-row print: the header statement as MainDB, the lines statement (or the window's own
// lines) as SubDB, both with the window's key condition; then the template and its texts.
struct FormatRowPrint
{
    QString reportName;   // 报表名称, e.g. 盘点单
    QString templateName; // e.g. 盘点差异单
    QString keyColumn;    // e.g. 盘点单号
    QString number;
    QString missingMessage = formatRowMissingMessage();
    // Header-only windows feed SubDB from their own detail rows instead of 子SQL语句.
    std::optional<db::RowSet> ownLines;
    Fill fill;
};

// A document line as the short form prints it, taken from the window's grid in order.
struct ShortFormLine
{
    QString material; // empty: the line takes no slot
    QString unit;
    double quantity = 0; // 0: the line takes no slot
    double price = 0;
    double amount = 0;
    QString productionNote; // delivery notes only
};

// Short form or A4: up to seven grid lines print on the pre-printed voucher (fixed slots),
// more on the A4 form with a detail band fed from the database.
struct ShortOrA4Print
{
    static constexpr int kShortFormSlots = 7;

    QString reportName;   // 报表名称, e.g. 入库单
    QString templateName; // short form; the A4 form is this name followed by A4
    QString keyColumn;    // column of the header statement's condition
    QString subKeyColumn; // of the lines statement (empty: keyColumn)
    QString number;
    QString missingMessage = formatRowMissingMessage();
    // Statements some windows use instead of the format row's (complete, with condition).
    QString fixedMainStatement;
    QString fixedSubStatement;
    // Unit prices: 6 decimals on in-library and out-library notes, 4 on the others.
    int priceDecimals = 6;
    bool productionNoteColumn = false; // delivery notes: the production note of each line
    QList<ShortFormLine> lines;        // every grid line, empty ones included
    double total = 0;                  // the grid's footer sum of the amounts
    Fill fill;
    // The delivery note's short form prints without the format row too (after the message),
    // from fixedMainStatement: its slots come from the window, not from the row's statements.
    bool shortFormWithoutRow = false;
};

// What a print pattern prepared; nothing when it stopped (the message was shown).
using Prepared = std::unique_ptr<Report>;

Prepared prepareFormatRowPrint(db::Connection& connection, const FormatRowPrint& job);
Prepared prepareShortOrA4Print(db::Connection& connection, const ShortOrA4Print& job);
// Fixed statements, no format row (the customer order).
Prepared prepareFixedPrint(db::Connection& connection, const QString& templateName,
                           const QString& mainStatement, const QString& subStatement, const Fill& fill);
// A report window: MainDB (and SubDB where the report has one) are the window's result;
// "Memo2" usually carries the condition line.
Prepared prepareListPrint(const QString& templateName, db::RowSet main, std::optional<db::RowSet> sub,
                          const Fill& fill);

// A result held in a grid model as a dataset: the header labels name the columns.
db::RowSet rowSetFromModel(const QAbstractItemModel& model, int role = Qt::EditRole);

// The same patterns with the preview shown; nullptr when the print stopped.
ReportPreview* printFormatRow(db::Connection& connection, const FormatRowPrint& job, QWidget* parent);
ReportPreview* printShortOrA4(db::Connection& connection, const ShortOrA4Print& job, QWidget* parent);
ReportPreview* printFixed(db::Connection& connection, const QString& templateName,
                          const QString& mainStatement, const QString& subStatement, const Fill& fill,
                          QWidget* parent);
ReportPreview* printList(const QString& templateName, db::RowSet main, std::optional<db::RowSet> sub,
                         const Fill& fill, QWidget* parent);

} // namespace print
