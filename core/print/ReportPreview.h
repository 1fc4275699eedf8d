#pragma once

#include "core/print/Report.h"

#include <QWidget>
#include <memory>

class QLabel;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace print {

// The preview of a printed report: its pages one under the other, and the buttons to print
// them, to save them as a PDF file and to close. An empty report (its template missing)
// shows no page. The preview is a window of its own that deletes itself when closed.
class ReportPreview : public QWidget
{
    Q_OBJECT
public:
    explicit ReportPreview(std::unique_ptr<Report> report, QWidget* parent = nullptr);
    ~ReportPreview() override;

    const Report& report() const { return *m_report; }
    int pageCount() const { return int(m_pages.size()); }
    double zoom() const { return m_zoom; }
    void setZoom(double zoom);

    // 打印: the printer dialog, then the pages.
    void printPages();
    // 保存PDF: asks for the file through the message service; false when cancelled or failed.
    bool saveAsPdf();

private:
    void showPages();

    std::unique_ptr<Report> m_report;
    std::vector<Report::Page> m_pages;
    double m_zoom = 1.0;
    QScrollArea* m_scroll;
    QWidget* m_sheet;
    QVBoxLayout* m_sheetLayout;
    QLabel* m_status;
    QToolButton* m_print;
    QToolButton* m_save;
};

// Shows the report in a new preview window and returns it.
ReportPreview* showPreview(std::unique_ptr<Report> report, QWidget* parent = nullptr);

} // namespace print
