/*
 * Turns report rows into chart data and draws it. ChartRows presents a ResultTable or a RowSet as
 * a count plus field-lookup and value callbacks. aggregate reads those rows against a
 * ChartDescription: it sums per category and series, folds dates into days or months, can keep
 * only the largest categories, and can turn values into running totals. ChartPanel keeps the
 * descriptions offered in its chooser; refresh calls the current one's rows callback, aggregates
 * the rows and redraws the QChart, while clear empties the data without reading. picture, savePng
 * and exportPng render the same chart to an image or a PNG file.
 */
#include "reports/ReportChart.h"

#include "core/MessageService.h"
#include "reports/ResultTable.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeAxis>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QMap>
#include <QPainter>
#include <QPieSeries>
#include <QPieSlice>
#include <QStackedBarSeries>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <numeric>

namespace reports {

namespace {

// NaN marks "no value", such as the mean of a category with no rows: bars draw it as 0, lines skip
// the point, and pies, totals and running sums skip it.
const double kNone = std::numeric_limits<double>::quiet_NaN();

// Null, invalid or whitespace-only values are all treated as blank.
bool blank(const QVariant& v)
{
    return v.isNull() || !v.isValid() || v.toString().trimmed().isEmpty();
}

// Sums and row counts of one series, by category.
struct Accumulator
{
    QList<double> sum;
    QList<int> rows;
    void add(int category, double value)
    {
        // Grows both lists with zeros up to the category, so any non-negative index can be added
        // to in any order.
        while (sum.size() <= category)
            sum << 0.0, rows << 0;
        sum[category] += value;
        rows[category] += 1;
    }
    double value(int category, bool average) const
    {
        // A category never added gives NaN for a mean and 0 for a sum.
        if (category >= sum.size() || rows[category] == 0)
            return average ? kNone : 0.0;
        return average ? sum[category] / rows[category] : sum[category];
    }
};

} // namespace

// Captures the table by reference: the callbacks are valid only while the table lives, and count
// is fixed when this is made.
ChartRows ChartRows::of(const ResultTable& table)
{
    ChartRows rows;
    rows.count = table.rowCount();
    rows.indexOf = [&table](const QString& field) { return table.fieldIndex(field); };
    rows.value = [&table](int row, int field) { return table.rows()[row].value(field); };
    return rows;
}

ChartRows ChartRows::of(db::RowSet set)
{
    // The set is moved into a shared pointer held by both callbacks, so the rows live as long as
    // any copy of this ChartRows.
    auto shared = std::make_shared<db::RowSet>(std::move(set));
    ChartRows rows;
    rows.count = shared->rowCount();
    rows.indexOf = [shared](const QString& field) { return shared->columnIndex(field); };
    rows.value = [shared](int row, int field) { return shared->value(row, field); };
    return rows;
}

ChartData aggregate(const ChartDescription& d, const ChartRows& rows)
{
    ChartData out;
    // With no rows, or no way to look up fields, the result is empty chart data.
    if (rows.count == 0 || !rows.indexOf)
        return out;
    QList<int> categoryAt;
    for (const QString& f : d.categoryFields)
        if (const int i = rows.indexOf(f); i >= 0)
            categoryAt << i;
    // Category fields the rows do not have are dropped; if none remain there is nothing to chart.
    if (categoryAt.isEmpty())
        return out;
    // With a series field, rows are split into series named by its value, and only the first chart
    // value is summed (see below).
    const int seriesAt = d.seriesField.isEmpty() ? -1 : rows.indexOf(d.seriesField);
    struct ValueAt
    {
        int field, minus;
    };
    QList<ValueAt> valueAt;
    for (const ChartValue& v : d.values)
        valueAt << ValueAt{rows.indexOf(v.field), v.minus.isEmpty() ? -1 : rows.indexOf(v.minus)};
    QList<int> onceAt;
    for (const QString& f : d.onceBy)
        if (const int i = rows.indexOf(f); i >= 0)
            onceAt << i;

    // Categories as they first come; dates by day first, folded into months below.
    QStringList labels;
    QHash<QString, int> categoryOf;
    QMap<QDate, int> dayOf;
    QList<QDate> dayOfCategory;
    QStringList seriesNames;
    QHash<QString, int> seriesOf;
    if (seriesAt < 0)
        for (const ChartValue& v : d.values)
            seriesNames << v.name;
    QList<Accumulator> acc(seriesNames.size());
    QVariantList previous;
    for (int r = 0; r < rows.count; ++r) {
        if (!onceAt.isEmpty()) {
            QVariantList key;
            for (int i : onceAt)
                key << rows.value(r, i);
            // Only adjacent repeats are skipped: onceBy keys A, A, B, A count the first, third and
            // fourth rows.
            if (r > 0 && key == previous)
                continue;
            previous = key;
        }
        QVariant category;
        // The category is the first non-blank of the category fields, taken in their listed order.
        for (int i : categoryAt)
            if (const QVariant v = rows.value(r, i); !blank(v)) {
                category = v;
                break;
            }
        int c = -1;
        if (d.dates != ChartDates::None) {
            const QDate day = db::Field(category).asDate();
            // When charting dates, a row whose category is not a valid date is left out entirely.
            if (!day.isValid())
                continue;
            c = dayOf.value(day, -1);
            if (c < 0) {
                c = int(dayOfCategory.size());
                dayOf.insert(day, c);
                dayOfCategory << day;
            }
        } else {
            // Blank categories are gathered under (无); labels keep the order in which they first
            // appear.
            const QString label = blank(category) ? QStringLiteral("(无)") : category.toString().trimmed();
            c = categoryOf.value(label, -1);
            if (c < 0) {
                c = int(labels.size());
                categoryOf.insert(label, c);
                labels << label;
            }
        }
        auto valueOf = [&](const ValueAt& v) {
            double x = v.field >= 0 ? rows.value(r, v.field).toDouble() : 0.0;
            if (v.minus >= 0)
                x -= rows.value(r, v.minus).toDouble();
            return x;
        };
        if (seriesAt >= 0) {
            if (valueAt.isEmpty())
                continue;
            const QVariant s = rows.value(r, seriesAt);
            const QString name = blank(s) ? QStringLiteral("(无)") : s.toString().trimmed();
            int i = seriesOf.value(name, -1);
            if (i < 0) {
                i = int(seriesNames.size());
                seriesOf.insert(name, i);
                seriesNames << name;
                acc.append(Accumulator());
            }
            // A new series name gets its own accumulator here, so acc always has one entry per
            // name in seriesNames.
            acc[i].add(c, valueOf(valueAt[0]));
        } else {
            for (int i = 0; i < valueAt.size(); ++i)
                acc[i].add(c, valueOf(valueAt[i]));
        }
    }

    // Dates: in their order, by day or by month, every day or month of the span listed (a
    // day without movements is a 0 on a line, not a day left out).
    QList<QList<int>> members; // the categories read that make each category shown
    if (d.dates != ChartDates::None && !dayOf.isEmpty()) {
        const QDate first = dayOf.firstKey(), last = dayOf.lastKey();
        // Example: with DayOrMonth, a span of 74 days is shown by month; a span of 40 days is
        // shown by day.
        const bool months =
            d.dates == ChartDates::Month || (d.dates == ChartDates::DayOrMonth && first.daysTo(last) > 62);
        QHash<QDate, int> bucketOf;
        if (months) {
            // Every month from first's month to last's is a bucket, so a month with no rows
            // between two that have them is still listed.
            for (QDate m(first.year(), first.month(), 1); m <= last; m = m.addMonths(1)) {
                bucketOf.insert(m, int(labels.size()));
                labels << m.toString(QStringLiteral("yyyy-MM"));
            }
        } else if (!d.average) {
            for (QDate day = first; day <= last; day = day.addDays(1)) {
                bucketOf.insert(day, int(labels.size()));
                labels << day.toString(QStringLiteral("yyyy-MM-dd"));
            }
        } else {
            // A mean has nothing to say for a day without rows: such days are left out.
            for (auto it = dayOf.cbegin(); it != dayOf.cend(); ++it) {
                bucketOf.insert(it.key(), int(labels.size()));
                labels << it.key().toString(QStringLiteral("yyyy-MM-dd"));
            }
        }
        // Each bucket lists the day categories that fall into it; an empty bucket sums to 0, and
        // as a mean gives NaN.
        members.resize(labels.size());
        for (int c = 0; c < dayOfCategory.size(); ++c) {
            const QDate day = dayOfCategory[c];
            members[bucketOf.value(months ? QDate(day.year(), day.month(), 1) : day)] << c;
        }
    } else {
        for (int c = 0; c < labels.size(); ++c)
            members << QList<int>{c};
    }

    QList<ChartData::Series> series;
    for (int s = 0; s < seriesNames.size(); ++s) {
        ChartData::Series one{seriesNames[s], {}};
        for (const QList<int>& parts : members) {
            double sum = 0;
            int n = 0;
            for (int c : parts)
                if (c < acc[s].sum.size())
                    sum += acc[s].sum[c], n += acc[s].rows[c];
            // Means are taken over all rows of the bucket's days together, not as a mean of daily
            // means.
            one.values << (d.average ? (n ? sum / n : kNone) : sum);
        }
        series << one;
    }

    // The largest categories by the sum of their series; the rest as one.
    if (d.top > 0 && labels.size() > d.top) {
        QList<int> order(labels.size());
        std::iota(order.begin(), order.end(), 0);
        auto total = [&](int c) {
            double t = 0;
            for (const ChartData::Series& s : series)
                if (!std::isnan(s.values[c]))
                    t += s.values[c];
            return t;
        };
        // Largest total first; the stable sort keeps first-come order among equal totals. Example:
        // top 3 of 5 labels shows 4 bars, the last one 其他 holding the sum of the other two.
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return total(a) > total(b); });
        QStringList kept;
        QList<ChartData::Series> cut;
        for (ChartData::Series& s : series) {
            ChartData::Series c{s.name, {}};
            double rest = 0;
            for (int i = 0; i < order.size(); ++i) {
                if (i < d.top)
                    c.values << s.values[order[i]];
                else if (!std::isnan(s.values[order[i]]))
                    rest += s.values[order[i]];
            }
            c.values << rest;
            cut << c;
        }
        for (int i = 0; i < d.top; ++i)
            kept << labels[order[i]];
        kept << QStringLiteral("其他");
        labels = kept;
        series = cut;
    }

    // Running totals skip NaN without resetting: 5, NaN, 3 becomes 5, NaN, 8.
    if (d.running)
        for (ChartData::Series& s : series) {
            double balance = 0;
            for (double& v : s.values)
                if (!std::isnan(v))
                    v = balance += v;
        }
    out.categories = labels;
    out.series = series;
    return out;
}

ChartPanel::ChartPanel(QWidget* parent)
    : QWidget(parent), m_chooser(new QComboBox(this)), m_view(new QChartView(this)), m_chart(new QChart),
      m_save(new QToolButton(this)), m_print(new QCheckBox(QStringLiteral("打印时附图表"), this)),
      m_empty(new QLabel(this))
{
    setObjectName(QStringLiteral("ChartPanel"));
    m_chooser->setObjectName(QStringLiteral("ChartChooser"));
    m_chooser->setAccessibleName(QStringLiteral("图表"));
    m_save->setObjectName(QStringLiteral("ChartSaveButton"));
    m_save->setText(QStringLiteral("导出图片"));
    m_save->setToolTip(QStringLiteral("把图表保存为PNG图片"));
    m_print->setObjectName(QStringLiteral("ChartPrintBox"));
    m_print->setToolTip(QStringLiteral("打印报表时在报表各页之后再打印一页图表"));
    m_view->setObjectName(QStringLiteral("ChartView"));
    m_view->setMinimumWidth(300);
    m_view->setAccessibleName(QStringLiteral("统计图表"));
    m_view->setRenderHint(QPainter::Antialiasing);
    // The view comes with a chart of its own, which it gives up, undeleted, for ours; ours it
    // owns and deletes with itself.
    QChart* made = m_view->chart();
    m_view->setChart(m_chart);
    delete made;
    m_chart->setAnimationOptions(QChart::NoAnimation);
    m_chart->legend()->setAlignment(Qt::AlignBottom);
    m_empty->setObjectName(QStringLiteral("ChartEmpty"));
    m_empty->setAlignment(Qt::AlignCenter);

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(QStringLiteral("图表:"), this);
    label->setBuddy(m_chooser);
    bar->addWidget(label);
    bar->addWidget(m_chooser, 1);
    bar->addWidget(m_save);
    bar->addWidget(m_print);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(bar);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_empty);
    m_empty->hide();

    connect(m_save, &QToolButton::clicked, this, [this] { exportPng(); });
    // Only a real change by the user emits chartChosen; setCurrentChart both updates m_current
    // first and blocks signals.
    connect(m_chooser, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index == m_current || index < 0)
            return;
        m_current = index;
        emit chartChosen();
    });
}

ChartPanel::~ChartPanel() = default;

void ChartPanel::addChart(ChartDescription description)
{
    m_chooser->addItem(description.title);
    m_charts << std::move(description);
    // The first chart added becomes the current one.
    if (m_current < 0)
        setCurrentChart(0);
}

void ChartPanel::setCurrentChart(int index)
{
    if (index < 0 || index >= m_charts.size())
        return;
    m_current = index;
    const QSignalBlocker quiet(m_chooser);
    m_chooser->setCurrentIndex(index);
}

bool ChartPanel::followsSelection() const
{
    return m_current >= 0 && m_charts[m_current].followsSelection;
}

void ChartPanel::clear()
{
    m_data = ChartData();
    draw();
}

// The data is reset first; if reading or aggregating throws, an empty chart is drawn and the
// exception passes on, with m_drawn left as it was.
void ChartPanel::refresh()
{
    m_data = ChartData();
    if (m_current >= 0) {
        const ChartDescription& d = m_charts[m_current];
        try {
            if (d.rows)
                m_data = aggregate(d, d.rows());
        } catch (...) {
            draw();
            throw;
        }
    }
    // From now on the empty message and the subject in the title appear.
    m_drawn = true;
    draw();
}

void ChartPanel::draw()
{
    // Series and axes are removed and deleted on every draw, so repeated draws do not pile them up
    // on the chart.
    m_chart->removeAllSeries();
    for (QAbstractAxis* axis : m_chart->axes())
        m_chart->removeAxis(axis), delete axis;
    const ChartDescription* d = m_current >= 0 ? &m_charts[m_current] : nullptr;
    // The chart speaks in the window's own fonts, which hold the Chinese characters.
    QFont titleFont = font();
    titleFont.setBold(true);
    m_chart->setTitleFont(titleFont);
    m_chart->legend()->setFont(font());
    QString title = d ? d->title : QString();
    // The subject is appended only once a refresh has run and only when it is non-empty.
    if (d && d->subject && m_drawn)
        if (const QString subject = d->subject(); !subject.isEmpty())
            title += QStringLiteral(": ") + subject;
    m_chart->setTitle(title);
    // Legends of many series stand beside the chart, where each name has room.
    m_chart->legend()->setAlignment(m_data.series.size() > 3 ? Qt::AlignRight : Qt::AlignBottom);
    // Before any refresh the placeholder stays blank rather than reporting missing data.
    m_empty->setText(m_drawn ? QStringLiteral("没有可以绘制的数据") : QString());
    m_empty->setVisible(m_data.isEmpty());
    if (!d || m_data.isEmpty())
        return;

    auto categoryAxis = [this] {
        auto* axis = new QBarCategoryAxis;
        axis->append(m_data.categories);
        axis->setLabelsFont(font());
        // More than eight labels are tilted so that they do not overlap.
        if (m_data.categories.size() > 8)
            axis->setLabelsAngle(-60);
        m_chart->addAxis(axis, Qt::AlignBottom);
        return axis;
    };
    auto valueAxis = [this] {
        auto* axis = new QValueAxis;
        axis->setLabelsFont(font());
        axis->setLabelFormat(QStringLiteral("%.0f"));
        m_chart->addAxis(axis, Qt::AlignLeft);
        return axis;
    };
    // Colours that stay apart however many series there are.
    static const QList<QColor> palette = {
        QColor(0x1f77b4), QColor(0xff7f0e), QColor(0x2ca02c), QColor(0xd62728), QColor(0x9467bd),
        QColor(0x8c564b), QColor(0xe377c2), QColor(0x7f7f7f), QColor(0xbcbd22), QColor(0x17becf)};
    // Colours repeat after ten series or slices.
    auto colour = [](int i) { return palette[i % palette.size()]; };
    switch (d->kind) {
    case ChartKind::Bars:
    case ChartKind::StackedBars: {
        QAbstractBarSeries* bars = d->kind == ChartKind::Bars
                                       ? static_cast<QAbstractBarSeries*>(new QBarSeries)
                                       : static_cast<QAbstractBarSeries*>(new QStackedBarSeries);
        for (const ChartData::Series& s : m_data.series) {
            auto* set = new QBarSet(s.name);
            // The colour follows the set's index, taken before it is appended.
            set->setColor(colour(bars->count()));
            set->setBorderColor(set->color());
            for (double v : s.values)
                set->append(std::isnan(v) ? 0.0 : v);
            bars->append(set);
        }
        m_chart->addSeries(bars);
        bars->attachAxis(categoryAxis());
        QValueAxis* values = valueAxis();
        bars->attachAxis(values);
        values->applyNiceNumbers();
        break;
    }
    case ChartKind::Lines: {
        // Dates on a time axis: a month of days as categories leaves no room for their labels.
        const bool months = d->dates != ChartDates::None && m_data.categories.first().size() == 7;
        QAbstractAxis* along = nullptr;
        if (d->dates != ChartDates::None) {
            auto* time = new QDateTimeAxis;
            time->setFormat(months ? QStringLiteral("yyyy-MM") : QStringLiteral("MM-dd"));
            // At most seven ticks; a single category gets two.
            time->setTickCount(std::min(int(m_data.categories.size()), 7) + (m_data.categories.size() == 1));
            time->setLabelsFont(font());
            m_chart->addAxis(time, Qt::AlignBottom);
            along = time;
        } else {
            along = categoryAxis();
        }
        // Without dates, x is the category index; with dates, it is the start of that day or month
        // in milliseconds.
        auto xOf = [&](int i) -> double {
            if (d->dates == ChartDates::None)
                return i;
            const QDate date = months ? QDate::fromString(m_data.categories[i], QStringLiteral("yyyy-MM"))
                                      : QDate::fromString(m_data.categories[i], QStringLiteral("yyyy-MM-dd"));
            return double(date.startOfDay().toMSecsSinceEpoch());
        };
        QValueAxis* values = valueAxis();
        // Starting both at 0 keeps 0 inside the value axis.
        double low = 0, high = 0;
        for (const ChartData::Series& s : m_data.series) {
            auto* line = new QLineSeries;
            line->setName(s.name);
            line->setColor(colour(int(m_chart->series().size())));
            line->setPointsVisible(true);
            for (int i = 0; i < s.values.size(); ++i)
                if (!std::isnan(s.values[i])) {
                    line->append(xOf(i), s.values[i]);
                    low = std::min(low, s.values[i]);
                    high = std::max(high, s.values[i]);
                }
            m_chart->addSeries(line);
            line->attachAxis(along);
            line->attachAxis(values);
        }
        if (auto* time = qobject_cast<QDateTimeAxis*>(along)) {
            // A single day or month is drawn in the middle of a day's (or month's) width.
            const QDateTime first = QDateTime::fromMSecsSinceEpoch(qint64(xOf(0)));
            const QDateTime last =
                QDateTime::fromMSecsSinceEpoch(qint64(xOf(int(m_data.categories.size()) - 1)));
            // Pads the axis by a day, or by 15 days for months, on each side.
            time->setRange(first.addDays(months ? -15 : -1), last.addDays(months ? 15 : 1));
        }
        // When every value is 0 the axis spans 0 to 1 instead of collapsing to a single point.
        values->setRange(low, high > low ? high : low + 1);
        values->applyNiceNumbers();
        break;
    }
    case ChartKind::Pie: {
        auto* pie = new QPieSeries;
        // A pie draws only the first series; NaN and non-positive values get no slice, and colours
        // follow the category's index.
        if (!m_data.series.isEmpty()) {
            const QList<double>& values = m_data.series.first().values;
            for (int i = 0; i < m_data.categories.size(); ++i)
                if (!std::isnan(values[i]) && values[i] > 0) {
                    QPieSlice* slice = pie->append(m_data.categories[i], values[i]);
                    slice->setColor(colour(i));
                    slice->setLabel(QStringLiteral("%1 %2").arg(m_data.categories[i]).arg(values[i]));
                    slice->setLabelFont(font());
                    slice->setLabelVisible(true);
                }
        }
        m_chart->addSeries(pie);
        break;
    }
    }
}

QImage ChartPanel::picture(const QSize& size) const
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    // A chart never shown has no size yet: it is laid out for the picture.
    if (m_chart->size().isEmpty())
        m_chart->resize(size);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Renders the chart's own scene area onto the whole white image.
    m_chart->scene()->render(&painter, QRectF(image.rect()), m_chart->sceneBoundingRect());
    return image;
}

bool ChartPanel::savePng(const QString& path) const
{
    // Grabs the view as it stands on screen; a view that has not been laid out yet saves nothing
    // and reports failure.
    if (m_view->size().isEmpty())
        return false;
    return m_view->grab().toImage().save(path, "PNG");
}

void ChartPanel::exportPng()
{
    // The chart's title, or 图表 when no chart is chosen, becomes the suggested file name.
    const QString title = m_current >= 0 ? m_charts[m_current].title : QStringLiteral("图表");
    QString path = core::MessageService::instance().saveFile(QStringLiteral("导出图表"), QDir::homePath(),
                                                             QStringLiteral("PNG图片 (*.png)"),
                                                             title + QStringLiteral(".png"));
    if (path.isEmpty())
        return;
    // A name typed without the extension still gets .png added.
    if (!path.endsWith(QLatin1String(".png"), Qt::CaseInsensitive))
        path += QStringLiteral(".png");
    if (!savePng(path))
        core::showMessage(QStringLiteral("图表没有保存成功, 请检查文件夹是否可以写入!"));
}

} // namespace reports
