#pragma once

#include <QList>
#include <QString>
#include <QVariantList>
#include <functional>
#include <memory>

class QAbstractItemModel;
class QUrl;
class QWidget;

namespace print {

// A fixed cell above the header row (1-based row and column), e.g. the report's name or
// its date range.
struct TitleCell
{
    int row;
    int column;
    QString text;
};

// What the workbook holds besides the rows. The columns are not chosen: every column of the
// source goes out in its order under its heading, each value with the digits it holds (no
// display format, so 0.545 is not shown as 0.55), and no total row follows the rows.
struct ExportLayout
{
    QList<TitleCell> titles;
    int headerRow = 4; // 1-based; the rows follow right below it
    // Shown when the workbook cannot be written or no program opens it.
    QString notInstalledMessage = QStringLiteral("你没有安装微软的EXCEL2000以上程序! 不能导出！");
    // The start of the file's name (the window's caption); a time stamp follows.
    QString fileBaseName = QStringLiteral("导出");
};

// Progress of a long export. advance() returns false when the user cancelled.
class ExportProgress
{
public:
    virtual ~ExportProgress() = default;
    virtual void begin(int rows) = 0;
    virtual bool advance(int rowsDone) = 0;
    virtual void end() = 0;
};

enum class ExportResult
{
    Written, // and, through exportGrid, opened in the spreadsheet program
    Cancelled,
    Failed,     // the workbook could not be written
    ReadFailed, // the rows could not be read: the database's words, not the program's absence
    NotOpened,  // written, but no program opens it: to the user, nothing was exported
};

struct ExportOutcome
{
    ExportResult result = ExportResult::Failed;
    QString path; // the workbook written
};

// The rows an export writes, handed over in order: a grid's model, or a statement read while
// the workbook is written.
class ExportSource
{
public:
    virtual ~ExportSource() = default;
    // How many rows will come; -1 with *error set when that cannot be told.
    virtual int rowCount(QString* error) = 0;
    virtual int columnCount() const = 0;
    virtual QString heading(int column) const = 0;
    // Hands each row's values (by column) to each, in order, until each returns false.
    // False with *error set when the rows could not be read.
    virtual bool forEachRow(const std::function<bool(const QVariantList&)>& each, QString* error) = 0;
};

// Writes the model's rows below the title cells and the header row into a new workbook at
// path. Rows are streamed (memory does not grow with them). The file appears only when it
// is complete: it is written beside its place under another name and renamed at the end, so
// a cancelled or failed export leaves no half-written workbook. progress may be null.
ExportResult writeWorkbook(const QString& path, const QAbstractItemModel& model, const ExportLayout& layout,
                           ExportProgress* progress, QString* error = nullptr);
// The same with the rows of any source; a source that fails to read leaves no file either.
ExportResult writeWorkbook(const QString& path, ExportSource& source, const ExportLayout& layout,
                           ExportProgress* progress, QString* error = nullptr);

// The export of a window's grid: the workbook in the export folder, with a progress dialog
// that can cancel, opened afterwards with the desktop's spreadsheet program. A workbook that
// cannot be written, or that no program opens, shows the layout's not-installed message; rows
// that cannot be read show the database's error. The caller has checked the right and writes
// its own log line after a Written outcome only.
ExportOutcome exportGrid(const QAbstractItemModel& model, const ExportLayout& layout, QWidget* parent);
ExportOutcome exportGrid(ExportSource& source, const ExportLayout& layout, QWidget* parent);

// What the export reaches outside the program, replaceable for tests.
struct ExportEnvironment
{
    // Folder of the workbooks; empty: a folder in the system's temporary folder.
    QString directory;
    // Opens a written workbook; the desktop's handler by default.
    std::function<bool(const QUrl&)> openFile;
    // The progress shown; a cancellable progress dialog by default.
    std::function<std::unique_ptr<ExportProgress>(QWidget* parent)> makeProgress;
};
ExportEnvironment& exportEnvironment();
// Puts the defaults back.
void resetExportEnvironment();

} // namespace print
