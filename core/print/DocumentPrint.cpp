/*
 * Builds reports for printing from a template file and database results. Each pattern gets its
 * statements either from the row of Sys_打印格式表 in force for the document kind or from the caller,
 * runs them into the datasets MainDB and SubDB, loads the .fr3 template and puts the window's Fill
 * into its named objects. The prepare functions return the report, or nullptr once a message has
 * been shown. The print functions only pass that result on to the preview. The template folder is
 * one process-wide setting that is read again on every template path.
 */
#include "core/print/DocumentPrint.h"

#include "core/MessageService.h"
#include "core/print/CapitalAmount.h"
#include "core/print/ReportPreview.h"
#include "db/Connection.h"
#include "db/Error.h"
#include "db/Quote.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QDir>

namespace print {

namespace {

// Empty means the default folder beside the executable; setTemplateDirectory replaces it for every
// later load.
QString g_templateDirectory;

// The short form's columns of slots: the first object name of each column; slot k of a
// column is that number plus k - 1.
constexpr int kMaterialSlot = 18;
// Each column's slots are seven apart, which is the short form's line count: material is
// Memo18..Memo24, unit Memo25..Memo31, amount Memo46..Memo52. Memo53 and Memo54 hold the totals
// and production notes are Memo60..Memo66.
constexpr int kUnitSlot = 25;
constexpr int kQuantitySlot = 32;
constexpr int kPriceSlot = 39;
constexpr int kAmountSlot = 46;
constexpr int kProductionNoteSlot = 60;

// memo(20) gives "Memo20".
QString memo(int number)
{
    return QStringLiteral("Memo%1").arg(number);
}

// Money to whole fen, as the voucher's 元/角/分 boxes take it: 123.45 -> 12345. Rounded, not
// cut: 0.29 is held as 0.28999... and must still print 29.
QString fenDigits(double amount)
{
    return QString::number(qRound64(amount * 100.0));
}

// The pairs are set in list order: all texts first, then all visibility flags.
void applyFill(Report& report, const Fill& fill)
{
    for (const auto& [name, text] : fill.texts)
        report.setText(name, text);
    for (const auto& [name, visible] : fill.visible)
        report.setVisible(name, visible);
}

std::unique_ptr<Report> loadTemplate(const QString& templateName)
{
    auto report = std::make_unique<Report>();
    // A missing template leaves the report empty; the preview shows no page.
    report->loadFromFile(templatePath(templateName));
    return report;
}

// Runs the print's statements; a statement the database rejects is shown with its own text
// and the print stops.
template <class Work> Prepared guarded(Work&& work)
{
    // Only db::Error is caught here; any other exception leaves the print function. A caught error
    // shows its message under the context 准备打印 and yields nullptr, just as a missing format row
    // does.
    try {
        return work();
    } catch (const db::Error& error) {
        core::showDatabaseError(error, QStringLiteral("准备打印"));
        return nullptr;
    }
}

} // namespace

QString formatRowMissingMessage()
{
    return QStringLiteral("报表系统表的数据被人为破坏，请与开发商联系！");
}

QString formatRowMissingShortMessage()
{
    return QStringLiteral("报表系统受到被坏, 请与开发商联系!");
}

QString templateDirectory()
{
    if (!g_templateDirectory.isEmpty())
        return g_templateDirectory;
    return QCoreApplication::applicationDirPath() + QStringLiteral("/Reports");
}

void setTemplateDirectory(const QString& directory)
{
    g_templateDirectory = directory;
}

QString templatePath(const QString& templateName)
{
    return templateDirectory() + QLatin1Char('/') + templateName + QStringLiteral(".fr3");
}

// The report name goes through db::quote. Only the 主SQL语句 and 子SQL语句 columns of the first returned
// row are read.
std::optional<FormatRow> readFormatRow(db::Connection& connection, const QString& reportName)
{
    const db::RowSet rows =
        connection.query(QStringLiteral("Select TOP 1 * From Sys_打印格式表 Where (报表名称=") +
                         db::quote(reportName) + QStringLiteral(") AND (生效标志=1)"));
    if (rows.isEmpty())
        return std::nullopt;
    return FormatRow{rows.field(0, QStringLiteral("主SQL语句")).asString(),
                     rows.field(0, QStringLiteral("子SQL语句")).asString()};
}

// The leading space is there because the result is appended directly to a stored statement: column
// 盘点单号 and number P001 give " Where (盘点单号='P001')".
QString keyCondition(const QString& column, const QString& number)
{
    return QStringLiteral(" Where (") + column + QLatin1Char('=') + db::quote(number) + QLatin1Char(')');
}

Prepared prepareFormatRowPrint(db::Connection& connection, const FormatRowPrint& job)
{
    return guarded([&]() -> Prepared {
        const std::optional<FormatRow> format = readFormatRow(connection, job.reportName);
        // Without a format row no statement is run at all.
        if (!format) {
            core::showMessage(job.missingMessage);
            return nullptr;
        }
        const QString condition = keyCondition(job.keyColumn, job.number);
        db::RowSet main = connection.query(format->mainStatement + condition);
        // Own lines replace only the lines statement; the header statement is still queried with
        // the key condition.
        db::RowSet sub = job.ownLines ? *job.ownLines : connection.query(format->subStatement + condition);
        return prepareListPrint(job.templateName, std::move(main), std::move(sub), job.fill);
    });
}

Prepared prepareShortOrA4Print(db::Connection& connection, const ShortOrA4Print& job)
{
    return guarded([&]() -> Prepared {
        const std::optional<FormatRow> format = readFormatRow(connection, job.reportName);
        const bool shortForm = job.lines.size() <= ShortOrA4Print::kShortFormSlots;
        if (!format) {
            core::showMessage(job.missingMessage);
            // Going on without a row is allowed only with a fixed main statement on the short
            // form. This keeps the format row from being read below: the main statement is fixed,
            // and the A4 branch, which reads the lines statement from the row, is never reached.
            if (!(shortForm && job.shortFormWithoutRow && !job.fixedMainStatement.isEmpty()))
                return nullptr;
        }
        const QString mainStatement = job.fixedMainStatement.isEmpty()
                                          ? format->mainStatement + keyCondition(job.keyColumn, job.number)
                                          : job.fixedMainStatement;
        // The decision counts every grid line, empty ones too: the A4 form then prints what
        // the database holds for the number.
        if (job.lines.size() > ShortOrA4Print::kShortFormSlots) {
            // A lines statement that has no key column of its own uses the header's key column.
            const QString subKey = job.subKeyColumn.isEmpty() ? job.keyColumn : job.subKeyColumn;
            const QString subStatement = job.fixedSubStatement.isEmpty()
                                             ? format->subStatement + keyCondition(subKey, job.number)
                                             : job.fixedSubStatement;
            db::RowSet main = connection.query(mainStatement);
            db::RowSet sub = connection.query(subStatement);
            auto report = loadTemplate(job.templateName + QStringLiteral("A4"));
            report->setDataset(QStringLiteral("MainDB"), std::move(main));
            report->setDataset(QStringLiteral("SubDB"), std::move(sub));
            // The A4 form's capital amount is made from the unrounded total; capitalAmount itself
            // keeps four decimals and cuts at fen.
            report->setText(QStringLiteral("Memo11"), capitalAmount(job.total));
            applyFill(*report, job.fill);
            return report;
        }

        db::RowSet main = connection.query(mainStatement);
        auto report = loadTemplate(job.templateName);
        report->setDataset(QStringLiteral("MainDB"), std::move(main));
        // The slot advances only for printed lines, so skipped lines leave no gaps. Lines A, an
        // empty line and B fill slot 0 with A and slot 1 with B. At most seven lines reach this
        // loop, so the slot stays within 0..6.
        int slot = 0;
        for (const ShortFormLine& line : job.lines) {
            if (line.material.isEmpty() || line.quantity == 0)
                continue;
            report->setText(memo(kMaterialSlot + slot), line.material);
            report->setText(memo(kUnitSlot + slot), line.unit);
            report->setText(memo(kQuantitySlot + slot), QString::number(line.quantity, 'f', 3));
            report->setText(memo(kPriceSlot + slot), QString::number(line.price, 'f', job.priceDecimals));
            // Amounts go into the boxes as whole fen: 12.3 prints as "1230".
            report->setText(memo(kAmountSlot + slot), fenDigits(line.amount));
            if (job.productionNoteColumn)
                report->setText(memo(kProductionNoteSlot + slot), line.productionNote);
            ++slot;
        }
        // The total as the grid's footer shows it, with two decimals.
        const double total = qRound64(job.total * 100.0) / 100.0;
        report->setText(QStringLiteral("Memo53"), QStringLiteral("￥") + fenDigits(total));
        report->setText(QStringLiteral("Memo54"), capitalAmount(total));
        applyFill(*report, job.fill);
        return report;
    });
}

Prepared prepareFixedPrint(db::Connection& connection, const QString& templateName,
                           const QString& mainStatement, const QString& subStatement, const Fill& fill)
{
    return guarded([&]() -> Prepared {
        db::RowSet main = connection.query(mainStatement);
        // An empty statement still yields an empty RowSet, and because it is passed as a value the
        // template always receives a SubDB.
        db::RowSet sub = subStatement.isEmpty() ? db::RowSet() : connection.query(subStatement);
        return prepareListPrint(templateName, std::move(main), std::move(sub), fill);
    });
}

Prepared prepareListPrint(const QString& templateName, db::RowSet main, std::optional<db::RowSet> sub,
                          const Fill& fill)
{
    // The template is loaded before the datasets are set on it; SubDB is set only when a sub
    // result was passed.
    auto report = loadTemplate(templateName);
    report->setDataset(QStringLiteral("MainDB"), std::move(main));
    if (sub)
        report->setDataset(QStringLiteral("SubDB"), std::move(*sub));
    applyFill(*report, fill);
    return report;
}

// Column names come from the horizontal header's display text and values come from the given role.
// A model without rows gives a dataset that has only its columns.
db::RowSet rowSetFromModel(const QAbstractItemModel& model, int role)
{
    QStringList columns;
    for (int c = 0; c < model.columnCount(); ++c)
        columns << model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    db::RowSet rows(columns);
    for (int r = 0; r < model.rowCount(); ++r) {
        QVariantList values;
        values.reserve(columns.size());
        for (int c = 0; c < columns.size(); ++c)
            values << model.data(model.index(r, c), role);
        rows.appendRow(std::move(values));
    }
    return rows;
}

namespace {
// A stopped print (nullptr) opens no preview.
ReportPreview* preview(Prepared report, QWidget* parent)
{
    return report ? showPreview(std::move(report), parent) : nullptr;
}
} // namespace

ReportPreview* printFormatRow(db::Connection& connection, const FormatRowPrint& job, QWidget* parent)
{
    return preview(prepareFormatRowPrint(connection, job), parent);
}

ReportPreview* printShortOrA4(db::Connection& connection, const ShortOrA4Print& job, QWidget* parent)
{
    return preview(prepareShortOrA4Print(connection, job), parent);
}

ReportPreview* printFixed(db::Connection& connection, const QString& templateName,
                          const QString& mainStatement, const QString& subStatement, const Fill& fill,
                          QWidget* parent)
{
    return preview(prepareFixedPrint(connection, templateName, mainStatement, subStatement, fill), parent);
}

// No database is involved here, so no error is caught: the results were already read by the
// caller.
ReportPreview* printList(const QString& templateName, db::RowSet main, std::optional<db::RowSet> sub,
                         const Fill& fill, QWidget* parent)
{
    return preview(prepareListPrint(templateName, std::move(main), std::move(sub), fill), parent);
}

} // namespace print
