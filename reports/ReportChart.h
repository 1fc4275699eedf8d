#pragma once

#include "db/RowSet.h"

#include <QDate>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QToolButton;

class QChart;
class QChartView;

namespace reports {

class ResultTable;

// The rows a chart is drawn from, by field name: the rows the grid holds already, or the
// rows of one aggregate statement. Never the result read a second time row by row.
struct ChartRows
{
    int count = 0;
    std::function<int(const QString&)> indexOf; // -1 when the rows have no such field
    std::function<QVariant(int row, int field)> value;

    static ChartRows of(const ResultTable& table); // the table must outlive the rows
    static ChartRows of(db::RowSet rows);
};

enum class ChartKind
{
    Bars,        // a bar per category and series, side by side
    StackedBars, // the series of a category stacked in one bar
    Lines,       // a line per series along the categories
    Pie          // a slice per category, of the first series
};

enum class ChartDates
{
    None,       // the categories are the field's values as they come
    DayOrMonth, // dates by day; by month when they span more than two months
    Month,      // dates by month
};

// A value of a row: a field, or the difference of two (单据金额 less 已收金额).
struct ChartValue
{
    QString field;
    QString name; // the series' name in the legend
    QString minus = {};
};

// What a report draws beside its grid: the rows, how they are grouped into categories and
// series, and how the values of a group are put together.
struct ChartDescription
{
    QString title;
    ChartKind kind = ChartKind::Bars;
    // The category of a row: the first of these fields that holds a value.
    QStringList categoryFields;
    ChartDates dates = ChartDates::None;
    // One series per value of this field (then only the first value counts); empty: one
    // series per value.
    QString seriesField = {};
    QList<ChartValue> values;
    bool average = false; // a group's value is the mean of its rows, not their sum
    bool running = false; // each category adds its value to those before it: a balance
    int top = 0;          // only the largest categories; the rest together as 其他
    // Rows one after another that hold the same values in these fields are one: a payable's
    // amounts repeat on every line of its in-library note.
    QStringList onceBy = {};
    // The chart follows the row selected in the grid (a partner's detail, a material).
    bool followsSelection = false;
    // What the title names besides its own words: the partner or material drawn.
    std::function<QString()> subject = {};
    std::function<ChartRows()> rows;
};

// The chart's figures after grouping: a value per category in each series; NaN where a
// series has nothing for a category.
struct ChartData
{
    QStringList categories;
    struct Series
    {
        QString name;
        QList<double> values;
    };
    QList<Series> series;
    bool isEmpty() const { return categories.isEmpty(); }
};

ChartData aggregate(const ChartDescription& description, const ChartRows& rows);

// The chart beside a report's grid: the report's charts to choose from, the chart of the
// result shown, a button that saves it as a PNG picture and a box that adds it to the print.
class ChartPanel : public QWidget
{
    Q_OBJECT
public:
    explicit ChartPanel(QWidget* parent = nullptr);
    ~ChartPanel() override;

    void addChart(ChartDescription description);
    int chartCount() const { return int(m_charts.size()); }
    int currentChart() const { return m_current; }
    void setCurrentChart(int index);
    const ChartDescription& description(int index) const { return m_charts[index]; }
    bool followsSelection() const;

    // Draws the current chart from its rows. Throws db::Error, and the chart is empty then.
    void refresh();
    void clear();
    // Nothing drawn until the first 统计.
    bool isDrawn() const { return m_drawn; }

    const ChartData& data() const { return m_data; }
    QChart* chart() const { return m_chart; }
    QChartView* view() const { return m_view; }
    QComboBox* chooser() const { return m_chooser; }
    QCheckBox* printBox() const { return m_print; }
    QToolButton* saveButton() const { return m_save; }

    // The chart as a picture of the given size, for the print's page.
    QImage picture(const QSize& size) const;
    // Writes the chart as it is shown, at its size; false when it could not be written.
    bool savePng(const QString& path) const;
    // 导出图片: asks for the file through the message service.
    void exportPng();

signals:
    // The chooser picked another chart; the report draws it.
    void chartChosen();

private:
    void draw();

    QList<ChartDescription> m_charts;
    int m_current = -1;
    bool m_drawn = false;
    ChartData m_data;
    QComboBox* m_chooser;
    QChartView* m_view;
    QChart* m_chart;
    QToolButton* m_save;
    QCheckBox* m_print;
    QLabel* m_empty;
};

} // namespace reports
