/*
 * Shows a report as a window of its own, with its pages one under another and a toolbar to print,
 * save as PDF, zoom and close. The constructor has the Report lay out its pages once and keeps
 * them. showPages turns each kept page into an image at the screen's DPI times the zoom, so
 * zooming only renders the pages again. Printing and saving work from the same Report and do
 * nothing when the layout produced no pages. showPreview creates the window on the parent's
 * top-level window and shows it.
 */
#include "core/print/ReportPreview.h"

#include "core/MessageService.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace print {

// A null report is replaced by a default-constructed Report, so m_report is never null and
// report() can dereference it; the child widgets are created without a parent and become owned
// once placed in layouts or the scroll area.
ReportPreview::ReportPreview(std::unique_ptr<Report> report, QWidget* parent)
    : QWidget(parent, Qt::Window), m_report(report ? std::move(report) : std::make_unique<Report>()),
      m_scroll(new QScrollArea), m_sheet(new QWidget), m_sheetLayout(new QVBoxLayout(m_sheet)),
      m_status(new QLabel)
{
    setObjectName(QStringLiteral("ReportPreview"));
    // Closing deletes the window, so the pointer showPreview returns must not be used after the
    // user closes it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("打印预览"));

    auto* toolBar = new QToolBar;
    toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // The theme icon falls back to the style's standard pixmap when the desktop theme has none;
    // each button's click runs action with this as the receiver.
    auto addButton = [&](const char* name, const QString& caption, const char* themeIcon,
                         QStyle::StandardPixmap icon, auto&& action) {
        auto* button = new QToolButton;
        button->setObjectName(QLatin1String(name));
        button->setText(caption);
        button->setIcon(QIcon::fromTheme(QLatin1String(themeIcon), style()->standardIcon(icon)));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        connect(button, &QToolButton::clicked, this, action);
        toolBar->addWidget(button);
        return button;
    };
    m_print = addButton("PrintButton", QStringLiteral("打印"), "document-print", QStyle::SP_FileIcon,
                        [this] { printPages(); });
    m_save = addButton("SavePdfButton", QStringLiteral("保存PDF"), "document-save-as",
                       QStyle::SP_DialogSaveButton, [this] { saveAsPdf(); });
    // Each click multiplies or divides by 1.25: from 1.0, seven zoom-ins give about 4.77, which
    // setZoom clamps to 4.0, and six zoom-outs give about 0.26, clamped to 0.3.
    addButton("ZoomInButton", QStringLiteral("放大"), "zoom-in", QStyle::SP_ArrowUp,
              [this] { setZoom(m_zoom * 1.25); });
    addButton("ZoomOutButton", QStringLiteral("缩小"), "zoom-out", QStyle::SP_ArrowDown,
              [this] { setZoom(m_zoom / 1.25); });
    addButton("CloseButton", QStringLiteral("关闭"), "window-close", QStyle::SP_DialogCloseButton,
              [this] { close(); });

    m_sheet->setObjectName(QStringLiteral("PreviewSheet"));
    m_sheet->setBackgroundRole(QPalette::Dark);
    m_sheet->setAutoFillBackground(true);
    m_sheetLayout->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_sheetLayout->setSpacing(12);
    m_sheetLayout->setContentsMargins(12, 12, 12, 12);
    // A resizable widget stretches the sheet to the viewport's width, so the centred alignment
    // keeps the pages in the middle.
    m_scroll->setWidget(m_sheet);
    m_scroll->setWidgetResizable(true);
    m_scroll->setBackgroundRole(QPalette::Dark);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar);
    layout->addWidget(m_scroll, 1);
    m_status->setObjectName(QStringLiteral("PageStatus"));
    m_status->setContentsMargins(6, 3, 6, 3);
    layout->addWidget(m_status);

    // The pages are laid out only here; the buttons are disabled for an empty layout, matching the
    // early returns in printPages and saveAsPdf.
    m_pages = m_report->layout();
    m_print->setEnabled(!m_pages.empty());
    m_save->setEnabled(!m_pages.empty());
    showPages();
    resize(960, 760);
}

ReportPreview::~ReportPreview() = default;

void ReportPreview::setZoom(double zoom)
{
    // Clamping to 0.3–4.0 bounds the rendered image size; a click past either limit still renders
    // all pages again.
    m_zoom = std::clamp(zoom, 0.3, 4.0);
    showPages();
}

void ReportPreview::showPages()
{
    // Deletes the labels of the previous zoom before adding new ones; on the first call the layout
    // is still empty.
    while (QLayoutItem* item = m_sheetLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // Before the window is shown screen() may be null, so the primary screen is tried and then 96
    // DPI is assumed; at 96 DPI and zoom 1.25 pages render at 120 DPI.
    const QScreen* screen = this->screen() ? this->screen() : QApplication::primaryScreen();
    const double dpi = (screen ? screen->logicalDotsPerInch() : 96.0) * m_zoom;
    const int count = int(m_pages.size());
    for (int i = 0; i < count; ++i) {
        auto* label = new QLabel;
        label->setObjectName(QStringLiteral("Page%1").arg(i + 1));
        // Page numbers passed to the report are 1-based, together with the total count.
        label->setPixmap(QPixmap::fromImage(m_report->renderPage(m_pages[size_t(i)], i + 1, count, dpi)));
        label->setFrameShape(QFrame::Box);
        m_sheetLayout->addWidget(label, 0, Qt::AlignHCenter);
    }
    m_status->setText(count == 0 ? QStringLiteral("没有可以打印的内容")
                                 : QStringLiteral("共 %1 页").arg(count));
}

void ReportPreview::printPages()
{
    if (m_pages.empty())
        return;
    // A full page places the origin at the paper's corner rather than at the printable area.
    QPrinter printer(QPrinter::HighResolution);
    printer.setFullPage(true);
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("打印"));
    // Cancelling the dialog returns silently; only a failed print shows a message.
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (!m_report->print(printer))
        core::showMessage(QStringLiteral("打印没有完成, 请检查打印机后再试!"));
}

bool ReportPreview::saveAsPdf()
{
    if (m_pages.empty())
        return false;
    // The suggestion is the report's file name without folder or extensions, for example "月报.xlsx"
    // gives "月报"; with no name, 报表 is used.
    QString suggested = QFileInfo(m_report->fileName()).completeBaseName();
    if (suggested.isEmpty())
        suggested = QStringLiteral("报表");
    QString path = core::MessageService::instance().saveFile(
        QStringLiteral("保存为PDF文件"), QDir::homePath(), QStringLiteral("PDF文件 (*.pdf)"),
        suggested + QStringLiteral(".pdf"));
    if (path.isEmpty())
        return false;
    // The check ignores case, so "a.PDF" stays as chosen and "a" becomes "a.pdf".
    if (!path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        path += QLatin1String(".pdf");
    if (!m_report->writePdf(path)) {
        core::showMessage(QStringLiteral("PDF文件没有保存成功, 请检查文件位置后再试!"));
        return false;
    }
    return true;
}

ReportPreview* showPreview(std::unique_ptr<Report> report, QWidget* parent)
{
    // Parenting to the top-level window keeps the preview tied to the main window rather than to a
    // child widget.
    auto* preview = new ReportPreview(std::move(report), parent ? parent->window() : nullptr);
    preview->show();
    preview->raise();
    return preview;
}

} // namespace print
