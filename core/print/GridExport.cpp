#include "core/print/GridExport.h"

#include "core/MessageService.h"
#include "core/services/Clock.h"
#include "core/services/Rounding.h"
#include "db/RowSet.h"

#include <QAbstractItemModel>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProgressDialog>
#include <QUrl>
#include <algorithm>
#include <dlfcn.h>
#include <xlsxwriter.h>

namespace print {

namespace {

// The spreadsheet's own limits: a longer text is cut, more rows do not fit.
constexpr int kMaxCellText = 32767;
constexpr int kMaxRows = 1048576;
// How many rows pass between two looks at the progress (and its cancel button).
constexpr int kProgressStep = 256;

// libxlsxwriter, loaded at the first export rather than at every start of the program: with
// the zip and crypto libraries it pulls in it costs each start a millisecond that only an
// export needs. Resolved once and kept for the life of the process.
struct Xlsx
{
    decltype(&::workbook_new_opt) newWorkbook = nullptr;
    decltype(&::workbook_add_worksheet) addWorksheet = nullptr;
    decltype(&::workbook_close) close = nullptr;
    decltype(&::worksheet_set_column) setColumn = nullptr;
    decltype(&::worksheet_write_number) writeNumber = nullptr;
    decltype(&::worksheet_write_string) writeString = nullptr;
    decltype(&::lxw_strerror) errorText = nullptr;
    QString loadError; // empty when every function was found
};

const Xlsx& xlsx()
{
    static const Xlsx functions = [] {
        Xlsx x;
        void* library = dlopen("libxlsxwriter.so.4", RTLD_NOW | RTLD_LOCAL);
        auto resolve = [&]<typename F>(F& function, const char* name) {
            if (x.loadError.isEmpty() && !(function = reinterpret_cast<F>(dlsym(library, name))))
                x.loadError = QStringLiteral("cannot load libxlsxwriter.so.4: %1")
                                  .arg(QString::fromLocal8Bit(dlerror()));
        };
        if (!library) {
            x.loadError =
                QStringLiteral("cannot load libxlsxwriter.so.4: %1").arg(QString::fromLocal8Bit(dlerror()));
            return x;
        }
        resolve(x.newWorkbook, "workbook_new_opt");
        resolve(x.addWorksheet, "workbook_add_worksheet");
        resolve(x.close, "workbook_close");
        resolve(x.setColumn, "worksheet_set_column");
        resolve(x.writeNumber, "worksheet_write_number");
        resolve(x.writeString, "worksheet_write_string");
        resolve(x.errorText, "lxw_strerror");
        return x;
    }();
    return functions;
}

class DialogProgress : public ExportProgress
{
public:
    explicit DialogProgress(QWidget* parent)
        : m_dialog(QStringLiteral("正在导出数据到电子表格..."), QStringLiteral("取消"), 0, 0, parent)
    {
        m_dialog.setWindowTitle(QStringLiteral("导出"));
        m_dialog.setWindowModality(Qt::WindowModal);
        m_dialog.setMinimumDuration(400);
        m_dialog.setAutoClose(false);
        m_dialog.setAutoReset(false);
    }
    void begin(int rows) override
    {
        m_dialog.setRange(0, std::max(rows, 1));
        m_dialog.setValue(0);
    }
    bool advance(int rowsDone) override
    {
        m_dialog.setValue(rowsDone);
        return !m_dialog.wasCanceled();
    }
    void end() override { m_dialog.reset(); }

private:
    QProgressDialog m_dialog;
};

ExportEnvironment defaults()
{
    ExportEnvironment e;
    e.openFile = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    e.makeProgress = [](QWidget* parent) -> std::unique_ptr<ExportProgress> {
        return std::make_unique<DialogProgress>(parent);
    };
    return e;
}

ExportEnvironment g_environment = defaults();

bool isNumber(const QVariant& v)
{
    if (db::isWholeNumber(v))
        return true;
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

QByteArray cellText(const QString& text)
{
    return (text.size() > kMaxCellText ? text.left(kMaxCellText) : text).toUtf8();
}

// Writes one text cell; an empty text leaves the cell empty.
lxw_error writeText(lxw_worksheet* sheet, int row, int column, const QString& text)
{
    if (text.isEmpty())
        return LXW_NO_ERROR;
    return xlsx().writeString(sheet, lxw_row_t(row), lxw_col_t(column), cellText(text).constData(), nullptr);
}

QString safeFileName(const QString& name)
{
    QString out = name.trimmed();
    for (QChar& c : out)
        if (QStringView(u"/\\:*?\"<>|").contains(c) || c.unicode() < 0x20)
            c = u'_';
    return out.isEmpty() ? QStringLiteral("导出") : out;
}

} // namespace

ExportEnvironment& exportEnvironment()
{
    return g_environment;
}

void resetExportEnvironment()
{
    g_environment = defaults();
}

namespace {

// A grid's model as an export's rows: what its cells hold for editing, row by row.
class ModelRows : public ExportSource
{
public:
    explicit ModelRows(const QAbstractItemModel& model) : m_model(model) {}
    int rowCount(QString*) override { return m_model.rowCount(); }
    int columnCount() const override { return m_model.columnCount(); }
    QString heading(int column) const override
    {
        return m_model.headerData(column, Qt::Horizontal).toString();
    }
    bool forEachRow(const std::function<bool(const QVariantList&)>& each, QString*) override
    {
        const int columns = m_model.columnCount();
        QVariantList values;
        for (int r = 0; r < m_model.rowCount(); ++r) {
            values.clear();
            for (int c = 0; c < columns; ++c)
                values << m_model.data(m_model.index(r, c), Qt::EditRole);
            if (!each(values))
                break;
        }
        return true;
    }

private:
    const QAbstractItemModel& m_model;
};

} // namespace

ExportResult writeWorkbook(const QString& path, const QAbstractItemModel& model, const ExportLayout& layout,
                           ExportProgress* progress, QString* error)
{
    ModelRows rows(model);
    return writeWorkbook(path, rows, layout, progress, error);
}

ExportResult writeWorkbook(const QString& path, ExportSource& source, const ExportLayout& layout,
                           ExportProgress* progress, QString* error)
{
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return ExportResult::Failed;
    };

    const int columns = source.columnCount();
    const int headerRow = std::max(layout.headerRow, 1) - 1; // 0-based from here on
    QString readError;
    const int rowCount = source.rowCount(&readError);
    if (rowCount < 0) {
        fail(readError);
        return ExportResult::ReadFailed;
    }
    if (headerRow + 1 + rowCount > kMaxRows)
        return fail(QStringLiteral("too many rows for one worksheet"));

    // The workbook grows under another name and takes its place only when complete.
    const QString partPath = path + QStringLiteral(".part");
    QFile::remove(partPath);
    const QByteArray partName = QFile::encodeName(partPath);
    const QByteArray tmpDir = QFile::encodeName(QFileInfo(path).absolutePath());
    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE; // each row goes to disk once the next one starts
    options.tmpdir = const_cast<char*>(tmpDir.constData());
    if (!xlsx().loadError.isEmpty())
        return fail(xlsx().loadError);
    lxw_workbook* book = xlsx().newWorkbook(partName.constData(), &options);
    if (!book)
        return fail(QStringLiteral("cannot create the workbook"));
    lxw_worksheet* sheet = xlsx().addWorksheet(book, nullptr);

    bool cancelled = false;
    lxw_error status = LXW_NO_ERROR;
    auto check = [&status](lxw_error e) {
        if (e != LXW_NO_ERROR && status == LXW_NO_ERROR)
            status = e;
    };

    // In constant memory the rows must come in order: the title cells first, by row.
    QList<TitleCell> titles = layout.titles;
    std::stable_sort(titles.begin(), titles.end(), [](const TitleCell& a, const TitleCell& b) {
        return a.row != b.row ? a.row < b.row : a.column < b.column;
    });
    for (const TitleCell& cell : titles)
        if (cell.row >= 1 && cell.column >= 1 && cell.row - 1 < headerRow)
            check(writeText(sheet, cell.row - 1, cell.column - 1, cell.text));

    for (int i = 0; i < columns; ++i) {
        const QString label = source.heading(i);
        check(writeText(sheet, headerRow, i, label));
        // Wide enough for the label; Chinese characters take two widths.
        double width = 2;
        for (QChar c : label)
            width += c.unicode() > 0x2E7F ? 2 : 1;
        xlsx().setColumn(sheet, lxw_col_t(i), lxw_col_t(i), std::max(width, 10.0), nullptr);
    }

    if (progress)
        progress->begin(rowCount);
    // A statement read as it is written may bring more rows than it counted: they must
    // still fit the sheet.
    int written = 0;
    bool tooMany = false;
    const bool read = source.forEachRow(
        [&](const QVariantList& values) {
            if (headerRow + 1 + written >= kMaxRows) {
                tooMany = true;
                return false;
            }
            const lxw_row_t sheetRow = lxw_row_t(headerRow + 1 + written);
            for (int i = 0; i < columns; ++i) {
                const QVariant value = values.value(i);
                if (value.isNull() || !value.isValid())
                    continue;
                if (isNumber(value)) {
                    // The figure as the grid shows it and the database holds it: a
                    // single-precision 0.545 goes out as 0.545, not 0.54500001668930054.
                    const double number =
                        db::isWholeNumber(value) ? value.toDouble() : core::shownValue(value.toDouble());
                    check(xlsx().writeNumber(sheet, sheetRow, lxw_col_t(i), number, nullptr));
                } else {
                    check(writeText(sheet, int(sheetRow), i, db::Field(value).asString()));
                }
            }
            ++written;
            if (progress && written % kProgressStep == 0 && !progress->advance(written)) {
                cancelled = true;
                return false;
            }
            return status == LXW_NO_ERROR;
        },
        &readError);
    if (progress) {
        if (!cancelled)
            progress->advance(written);
        progress->end();
    }

    const lxw_error closed = xlsx().close(book);
    if (cancelled || !read || tooMany || status != LXW_NO_ERROR || closed != LXW_NO_ERROR) {
        QFile::remove(partPath);
        if (cancelled)
            return ExportResult::Cancelled;
        if (!read) {
            fail(readError);
            return ExportResult::ReadFailed;
        }
        if (tooMany)
            return fail(QStringLiteral("too many rows for one worksheet"));
        return fail(QString::fromUtf8(xlsx().errorText(status != LXW_NO_ERROR ? status : closed)));
    }
    QFile::remove(path);
    if (!QFile::rename(partPath, path)) {
        QFile::remove(partPath);
        return fail(QStringLiteral("cannot put the workbook in place"));
    }
    return ExportResult::Written;
}

ExportOutcome exportGrid(const QAbstractItemModel& model, const ExportLayout& layout, QWidget* parent)
{
    ModelRows rows(model);
    return exportGrid(rows, layout, parent);
}

ExportOutcome exportGrid(ExportSource& source, const ExportLayout& layout, QWidget* parent)
{
    ExportOutcome outcome;
    const ExportEnvironment& env = exportEnvironment();
    const QString directory =
        env.directory.isEmpty() ? QDir::tempPath() + QStringLiteral("/ChengzhouErpExport") : env.directory;
    if (!QDir().mkpath(directory)) {
        core::showMessage(layout.notInstalledMessage);
        return outcome;
    }
    const QString base =
        QDir(directory).filePath(safeFileName(layout.fileBaseName) + QLatin1Char('_') +
                                 core::Clock::now().toString(QStringLiteral("yyyyMMdd_HHmmss")));
    QString path = base + QStringLiteral(".xlsx");
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = base + QStringLiteral("_%1.xlsx").arg(n);

    std::unique_ptr<ExportProgress> progress = env.makeProgress ? env.makeProgress(parent) : nullptr;
    QString error;
    outcome.result = writeWorkbook(path, source, layout, progress.get(), &error);
    progress.reset();
    if (outcome.result == ExportResult::Cancelled)
        return outcome;
    if (outcome.result == ExportResult::ReadFailed) {
        // The database failed, not the spreadsheet program: its words, as for any read.
        core::showError(QString(), error);
        return outcome;
    }
    if (outcome.result == ExportResult::Failed) {
        core::showMessage(layout.notInstalledMessage);
        return outcome;
    }
    outcome.path = path;
    // The workbook is not kept by the system: it opens in the spreadsheet program, and the
    // user saves it where he wants. No program to open it is the same as none installed, and
    // nothing was exported.
    if (!env.openFile || !env.openFile(QUrl::fromLocalFile(path))) {
        core::showMessage(layout.notInstalledMessage);
        outcome.result = ExportResult::NotOpened;
    }
    return outcome;
}

} // namespace print
