/*
 * Reads a file of materials, clients or providers into a checked preview, lists every row with the
 * reason it is refused, and writes the whole preview only when no row is refused. preview() gets
 * an ImportPreview from MasterDataImport::previewFile and keeps it in m_preview; showPreview()
 * turns it into the grid's model and the summary line. Changing the kind or the file goes through
 * dropPreview(), which discards the preview and resets m_written, so 导入 only writes rows that were
 * checked for the current kind and file. importRows() checks those rows again against the database
 * before writing, and afterwards sets m_written, which keeps 导入 off until a new preview.
 */
#include "admin/Sys_ImportForm.h"

#include "core/MessageService.h"
#include "core/WindowServices.h"
#include "core/services/Session.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>

namespace admin {

namespace {

// The wait cursor while a file is read or written.
class WaitCursor
{
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    // Copying is refused because each copy would restore the cursor once more than it was set,
    // taking away an override that some other code set.
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// The pale colour fills every cell of a refused row; the dark red is used only for the error
// cell's text, and it matches the colour the summary uses for failures.
const QColor kRefusedRow(255, 228, 225);
const QColor kRefusedText(176, 0, 0);

// Providers, and any value outside the three named kinds (kind() casts whatever int the combo
// holds), fall through to 供应商, so every kind gets a name.
QString kindName(ImportKind kind)
{
    switch (kind) {
    case ImportKind::Materials:
        return QStringLiteral("物料");
    case ImportKind::Clients:
        return QStringLiteral("客户");
    case ImportKind::Providers:
        break;
    }
    return QStringLiteral("供应商");
}

} // namespace

Sys_ImportForm::Sys_ImportForm(QWidget* parent) : core::EditFormBase(parent)
{
    setObjectName(QStringLiteral("Sys_ImportForm"));
    setWindowTitle(QStringLiteral("基础资料导入"));
    setAttribute(Qt::WA_DeleteOnClose);

    addCommand(QStringLiteral("ToolButton1"), QStringLiteral("预览"),
               QStringLiteral("按下本按钮将会读取并检查文件, 列出每一行和拒绝的原因!"),
               QStyle::SP_FileDialogContentsView, [this] { preview(); });
    // Needs::Pending ties 导入 to the pending flag that commandState() reports, which is true only
    // for an acceptable preview that has not been written.
    addCommand(
        QStringLiteral("ToolButton2"), QStringLiteral("导入"),
        QStringLiteral("按下本按钮将会写入预览中的全部资料!"), QStyle::SP_DialogSaveButton,
        [this] { importRows(); }, Needs::Pending);
    addCommand(QStringLiteral("ToolButton3"), QStringLiteral(" 关闭 "),
               QStringLiteral("按下本按钮将会关闭本窗口!"), QStyle::SP_DialogCloseButton,
               [this] { closeWindow(); });

    auto* area = new QWidget(this);
    auto* layout = new QGridLayout(area);
    layout->setContentsMargins(6, 6, 6, 0);
    m_kind = new QComboBox;
    m_kind->setObjectName(QStringLiteral("ComboBox1"));
    // The item data holds the kind as an int, and kind() casts it back, so the order of the items
    // does not matter.
    m_kind->addItem(QStringLiteral("物料"), int(ImportKind::Materials));
    m_kind->addItem(QStringLiteral("客户"), int(ImportKind::Clients));
    m_kind->addItem(QStringLiteral("供应商"), int(ImportKind::Providers));
    m_kind->setMinimumWidth(140);
    placeCaptioned(layout, 0, 0, QStringLiteral("资料类别:"), m_kind);
    layout->setAlignment(m_kind, Qt::AlignLeft | Qt::AlignVCenter);
    setHint(m_kind, QStringLiteral("要导入的资料: 物料、客户或供应商"));
    m_file = new QLineEdit;
    m_file->setObjectName(QStringLiteral("Edit1"));
    placeCaptioned(layout, 1, 0, QStringLiteral("导入文件:"), m_file);
    setHint(m_file, QStringLiteral("Excel 工作簿 (.xlsx, 读第一个工作表) 或 CSV 文件 (UTF-8, 逗号分隔); "
                                   "第一行是列名"));
    m_browse = new QToolButton(area);
    m_browse->setObjectName(QStringLiteral("Button1"));
    m_browse->setText(QStringLiteral("浏览..."));
    m_browse->setAccessibleName(QStringLiteral("选择导入文件"));
    setHint(m_browse, QStringLiteral("选择要导入的文件"));
    layout->addWidget(m_browse, 1, 2);
    layout->setColumnStretch(1, 1);
    body()->addWidget(area);

    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("Label1"));
    m_summary->setWordWrap(true);
    m_summary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_summary->setContentsMargins(6, 0, 6, 0);
    body()->addWidget(m_summary);

    auto* grid = new QTableView(this);
    grid->setObjectName(QStringLiteral("DBGrid1"));
    m_rows = new QStandardItemModel(grid);
    grid->setModel(m_rows);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    setGrid(grid, QStringLiteral("文件中的行; 红色的行不能导入, 原因在\"错误\"列"));
    body()->addWidget(grid, 1);

    connect(m_browse, &QToolButton::clicked, this, [this] { browse(); });
    // Any change to the kind or to a single character of the path drops the preview, so nothing
    // checked against the old choice can be written.
    connect(m_kind, &QComboBox::currentIndexChanged, this, [this] { dropPreview(); });
    connect(m_file, &QLineEdit::textChanged, this, [this] { dropPreview(); });
    m_summary->setText(QStringLiteral("选择资料类别和文件, 然后按\"预览\""));
    resize(760, 480);
}

ImportKind Sys_ImportForm::kind() const
{
    return ImportKind(m_kind->currentData().toInt());
}

core::EditFormBase::CommandState Sys_ImportForm::commandState() const
{
    // Both conditions are needed: a preview with no refused rows, and one not yet written. Once
    // rows are written, 导入 stays off until 预览 runs again or the kind or file changes, because each
    // of these resets m_written through dropPreview().
    return {.pending = !m_written && m_preview.acceptable(), .hasSelection = false};
}

void Sys_ImportForm::browse()
{
    // The dialog opens in the folder of the path already typed, resolved to an absolute path, and
    // opens in the home folder when the box is empty.
    const QString start = m_file->text().trimmed().isEmpty()
                              ? QDir::homePath()
                              : QFileInfo(m_file->text().trimmed()).absolutePath();
    const QString path = core::MessageService::instance().openFile(
        QStringLiteral("选择导入文件"), start,
        QStringLiteral(
            "电子表格或 CSV 文件 (*.xlsx *.csv);;Excel 工作簿 (*.xlsx);;CSV 文件 (*.csv);;所有文件 (*)"),
        QString());
    // An empty path means the dialog was cancelled, so the box and the preview are left as they
    // were.
    if (path.isEmpty())
        return;
    // Setting the text drops the old preview through textChanged, and preview() then reads the
    // chosen file straight away.
    m_file->setText(QDir::toNativeSeparators(path));
    preview();
}

void Sys_ImportForm::dropPreview()
{
    m_preview = ImportPreview();
    m_written = false;
    m_rows->clear();
    m_summary->setStyleSheet(QString());
    m_summary->setText(QStringLiteral("选择资料类别和文件, 然后按\"预览\""));
    refreshCommands();
}

void Sys_ImportForm::preview()
{
    // The box shows native separators, so they are turned back into forward slashes before the
    // file is read.
    const QString path = QDir::fromNativeSeparators(m_file->text().trimmed());
    if (path.isEmpty()) {
        core::showMessage(QStringLiteral("请选择要导入的文件!"));
        m_file->setFocus();
        return;
    }
    // The old preview is dropped first, so a read that fails leaves no earlier rows and no earlier
    // written state behind.
    dropPreview();
    {
        // The braces limit the wait cursor to the read, so the normal cursor is back before the
        // results are drawn.
        WaitCursor wait;
        m_preview = MasterDataImport::previewFile(core::mainConnection(), kind(),
                                                  core::Session::current().organisation, path);
    }
    showPreview();
}

void Sys_ImportForm::showPreview(const QStringList& numbers)
{
    m_rows->clear();
    // The columns are the file line, the number given on writing, the file's own columns, and 错误
    // last so that it takes the stretch. A file with the columns 名称 and 规格 gives five columns.
    QStringList titles{QStringLiteral("行"), QStringLiteral("编号")};
    titles << m_preview.columns << QStringLiteral("错误");
    m_rows->setHorizontalHeaderLabels(titles);
    int refused = 0;
    for (qsizetype r = 0; r < m_preview.rows.size(); ++r) {
        const ImportRow& row = m_preview.rows[r];
        QList<QStandardItem*> items;
        items << new QStandardItem(QString::number(row.line));
        items.first()->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // numbers.value(r) gives an empty string past the end, so before a write the 编号 cells are
        // blank and the column is hidden.
        items << new QStandardItem(numbers.value(r));
        for (const QString& value : row.values)
            items << new QStandardItem(value);
        auto* error = new QStandardItem(row.error);
        items << error;
        // Any non-empty error marks the row as refused; the tooltip shows reasons that are too
        // long for the cell.
        if (!row.error.isEmpty()) {
            ++refused;
            for (QStandardItem* item : items)
                item->setBackground(kRefusedRow);
            error->setForeground(kRefusedText);
            error->setToolTip(row.error);
        }
        m_rows->appendRow(items);
    }
    if (QTableView* view = grid()) {
        // the numbers column shows once there are numbers to show
        view->setColumnHidden(1, numbers.isEmpty());
        view->resizeColumnsToContents();
        view->resizeRowsToContents();
        // the error column takes the width left (hiding a column loses the stretch)
        view->horizontalHeader()->setStretchLastSection(false);
        view->horizontalHeader()->setStretchLastSection(true);
    }

    const QString what = kindName(m_preview.kind);
    QString text;
    bool bad = false;
    // The cases are tried in order: a file error, then no data rows, then a finished write, then
    // refused rows, then all rows acceptable. For example, 10 rows with 2 refused give "共 10
    // 行物料资料, 其中 2 行不能导入".
    if (!m_preview.fileError.isEmpty()) {
        text = m_preview.fileError;
        bad = true;
    } else if (m_preview.rows.isEmpty()) {
        text = QStringLiteral("文件中没有数据行");
        bad = true;
    } else if (!numbers.isEmpty()) {
        // Only the first and last numbers are shown: three rows numbered M0101, M0102 and M0103
        // give "编号 M0101 至 M0103".
        text = QStringLiteral("已导入%1资料 %2 条, 编号 %3 至 %4")
                   .arg(what)
                   .arg(numbers.size())
                   .arg(numbers.first(), numbers.last());
    } else if (refused > 0) {
        text = QStringLiteral("共 %1 行%2资料, 其中 %3 行不能导入 (红色的行); 改正文件后再按\"预览\", "
                              "有任何一行不能导入时不会写入任何资料")
                   .arg(m_preview.rows.size())
                   .arg(what)
                   .arg(refused);
        bad = true;
    } else {
        text = QStringLiteral("共 %1 行%2资料, 全部可以导入; 按\"导入\"写入")
                   .arg(m_preview.rows.size())
                   .arg(what);
    }
    m_summary->setText(text);
    // Red marks only the failure cases; the summaries for a successful write and for an acceptable
    // preview stay in the normal colour.
    m_summary->setStyleSheet(bad ? QStringLiteral("color: rgb(176, 0, 0);") : QString());
    refreshCommands();
}

void Sys_ImportForm::importRows()
{
    // This repeats the command state, so a direct call cannot write twice or write a preview that
    // has refused rows.
    if (m_written || !m_preview.acceptable())
        return;
    if (!checkRight(QStringLiteral("新建")))
        return;
    db::Connection& connection = core::mainConnection();
    // Checked again against the database as it is now: another workstation may have entered
    // a client of the same name, or removed a category, since the preview.
    QList<QStringList> records{m_preview.columns};
    for (const ImportRow& row : m_preview.rows)
        records << row.values;
    ImportPreview current =
        MasterDataImport::previewRows(connection, m_preview.kind, m_preview.organisation, records);
    // previewRows numbers the lines from the records it is given, so the file line numbers are
    // copied back by position to keep the grid showing the lines of the file.
    for (qsizetype r = 0; r < current.rows.size() && r < m_preview.rows.size(); ++r)
        current.rows[r].line = m_preview.rows[r].line;
    // The new check replaces the preview, so the grid shows the current reasons and 导入 stays off;
    // only the first error is put in the message.
    if (!current.acceptable()) {
        m_preview = current;
        showPreview();
        core::showMessage(current.errors().value(0) + QStringLiteral(" (没有导入任何资料)"));
        return;
    }
    QString logError;
    QStringList numbers;
    {
        WaitCursor wait;
        // a failing statement rolls everything back and is reported by the command as a save
        // that did not complete; the preview stays for another try
        numbers = MasterDataImport::write(connection, current, &logError);
    }
    // This point is reached only when write returns, so m_written marks rows that have actually
    // been stored.
    m_written = true;
    showPreview(numbers);
    // A log error is reported on its own; the rows that were written stay written and the summary
    // still shows their numbers.
    if (!logError.isEmpty())
        core::showError(QString(), logError);
    // The message repeats the summary that showPreview(numbers) has just built.
    core::showMessage(m_summary->text() + QStringLiteral("!"));
    emit saved();
}

} // namespace admin
